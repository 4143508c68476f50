#pragma once

// The printed pupil lists of a class: the short, detailed or blank list or
// the statement of payments, in French or in Arabic, of the pupils on the
// roll, those struck off or all of them, under a title and a class line the
// user may change and a date. Prints as often as wanted.

#include "platform/windows/modal.h"
#include "register/listes_eleves.h"

#include <QStringList>

#include <array>

class QFrame;
class QLabel;
class QRadioButton;
namespace platform {
class ComboBox;
class InputBox;
class ListBox;
}  // namespace platform

class Form10 : public platform::Form {
    Q_OBJECT
public:
    explicit Form10(QWidget* parent = nullptr);
    ~Form10() override;

protected:
    // No control box: the desktop's close quits as the quit picture does.
    void desktopClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void construit();
    void legendes_arabes();
    void clic_genre(int index);
    void clic_eleves(int index);
    void clic_classe();
    void imprime();

    QString tag_;  // the Tag of Text1: the caption of the list kind last clicked

    std::array<QLabel*, 5> Label1{};
    platform::InputBox* Text1 = nullptr;
    platform::InputBox* Text2 = nullptr;
    platform::InputBox* Text3 = nullptr;
    platform::ListBox* List1 = nullptr;
    QFrame* SSPanel1 = nullptr;
    QFrame* frame3d2 = nullptr;
    platform::ComboBox* Combo1 = nullptr;
    std::array<QRadioButton*, 4> Option1{};
    std::array<QRadioButton*, 3> Option2{};
};
