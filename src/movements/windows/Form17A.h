#pragma once

// The transfer window "Passages": the user picks the origin class and some of
// its pupils in the selection panel, the destination in the list at the left,
// confirms, and the pupils move with their counts and totals in one
// transaction. It stays open for the next transfer until its quit picture.

#include "platform/windows/modal.h"

class PanneauSelection;
class QFrame;
class QLabel;
class QPushButton;
namespace platform {
class ListBox;
class PictureButton;
}  // namespace platform

class Form17A : public platform::Form {
    Q_OBJECT
public:
    explicit Form17A(QWidget* parent = nullptr);
    ~Form17A() override;

    PanneauSelection* panneau() const { return panneau_; }
    qint32 classe_destination() const { return classe_destination_; }

protected:
    // No control box: the desktop's close quits as Image1 does.
    void desktopClose() override;

private:
    void legendes_arabes();
    void clic_destination();
    // Avance(3) and the colour of SSPanel2: ready when pupils are chosen and a
    // destination is selected.
    void regle_action();
    void procede();
    void transfere();

    qint32 classe_destination_ = 0;

    PanneauSelection* panneau_ = nullptr;
    platform::ListBox* combo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3_1 = nullptr;
    QLabel* Label3_3 = nullptr;
    platform::PictureButton* Image1 = nullptr;
    QFrame* SSPanel2 = nullptr;
    QPushButton* Avance3 = nullptr;
};
