#pragma once

// The reinstatement window "Réintégration": every pupil of the year who left,
// in the order of the Arabic names; the user picks one, keeps his
// registration number or gives him a new one, and puts him back on the roll
// of his class. It closes itself once nobody is left to reinstate.

#include "platform/windows/modal.h"

#include <QList>

#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
namespace platform {
class Grid;
class InputBox;
class PictureButton;
}  // namespace platform

class Form22B : public platform::Form {
    Q_OBJECT
public:
    explicit Form22B(QWidget* parent = nullptr);
    ~Form22B() override;

    qint32 numero_propose() const { return numero_propose_; }
    // The pupil's row the grid highlights, -1 when none.
    int ligne_courante() const;
    // The pupils' Num, row for row (List1), as the grid carries them.
    QList<qint32> cles() const;

protected:
    // No control box: the desktop's close quits as Image3(1) does.
    void desktopClose() override;

private:
    void construit_panneau();
    void prepare_grille();
    void legendes_survol(int image, bool montre);

    void charge_liste_reintegration();
    // The panel's values from the current row.
    void montre_ligne();
    void ouvre_panneau();
    void ferme_panneau();
    void choix_numero();
    bool CTRL_Numero();
    void reintegre_eleve();

    qint32 numero_propose_ = 0;

    QLabel* Label3_0 = nullptr;
    std::array<platform::PictureButton*, 2> Image3{};
    QLabel* Label1_0 = nullptr;
    platform::Grid* Grid1 = nullptr;

    QWidget* Shape1 = nullptr;
    QFrame* SSPanel1 = nullptr;
    QLabel* Label1_6 = nullptr;   // surname
    QLabel* Label1_4 = nullptr;   // first name
    QLabel* Label1_12 = nullptr;  // birth date
    QLabel* Label1_14 = nullptr;  // the number kept
    QGroupBox* SSFrame1_0 = nullptr;
    std::array<QRadioButton*, 2> SSOption1{};
    platform::InputBox* Text1 = nullptr;
    std::array<platform::PictureButton*, 2> Image1{};
};
