#pragma once

// The pupil picker: every pupil recorded in the class classe_courante, on the
// roll or struck off, with his fee and advance totals. It answers through its
// Tag and hides itself: the chosen pupil's number with its leading blank, or
// "0" when the user cancels. Shown only through choisit_eleve.

#include "platform/windows/modal.h"

#include <array>

class QLabel;
namespace platform {
class ListBox;
class Grid;
}  // namespace platform

class Form24A : public platform::Form {
    Q_OBJECT
public:
    explicit Form24A(QWidget* parent = nullptr);
    ~Form24A() override;

    const QString& Tag() const { return tag_; }

    // Shows the picker modally, leaves its Tag in texte2 and unloads it.
    static void ouvre();

protected:
    // No control box: the desktop's close cancels.
    void desktopClose() override;

private:
    void prepare_grille_eleves();
    void remplit_grille_eleves();
    void ok();
    void annule();

    QString tag_;

    QLabel* Label3 = nullptr;
    std::array<QLabel*, 12> Label12{};  // 0, 1, 2 and 11
    platform::Grid* Grid1 = nullptr;    // its rows carry the pupils' Num (List3)
};
