#pragma once

// The region window: the education directorate of Algiers (East, Centre,
// West), read from A_Region.TXT and saved when the window closes.

#include "platform/windows/modal.h"

#include <array>

class QFrame;
class QLabel;
class QRadioButton;
namespace platform {
class PictureButton;
}

class Form_R : public platform::Form {
    Q_OBJECT
public:
    explicit Form_R(QWidget* parent = nullptr);

    // The value of the selected option: its index plus 1.
    int choix() const;
    // Selects the option of a directorate and writes the heading from it.
    void choisit(int index);
    // Saves the chosen directorate when it changed.
    void sauve_region();

    QFrame* SSPanel1 = nullptr;
    QLabel* Label2_0 = nullptr;
    std::array<QRadioButton*, 3> SSOption1{};
    // A click on a French label selects its option.
    std::array<platform::PictureButton*, 3> Label1{};
    platform::PictureButton* Image1 = nullptr;

protected:
    // No control box: the desktop's close saves and closes as Image1 does.
    void desktopClose() override;

private:
    void enregistre_et_ferme();
    void colore(int index, const QColor& couleur);
};
