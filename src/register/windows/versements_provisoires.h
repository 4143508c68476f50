#pragma once

// The dossier's payment half until the fees build it: the fee area with its
// headings, an empty payments grid and total, the four payment buttons (which
// say the function is not there yet), and the entry and receipt panels,
// hidden, with their captions and the receipt's signature boxes.

#include "shared/windows/panneau_versements.h"

#include <QRect>

#include <array>

class QLabel;
class QFrame;
class QLineEdit;
class QRadioButton;
namespace platform {
class Grid;
}

class VersementsProvisoires : public VoletVersements {
public:
    VersementsProvisoires(const PlaceVersements& place, const CrochetsDossier& crochets);

    void prepare_grille_versements() override;
    void charge_versements(qint32 eleve) override;
    void enregistre_versement() override;
    void legendes_arabes() override;
    QWidget* panneau_saisie() const override;
    platform::PictureButton* validation() const override { return Image3_7; }
    platform::PictureButton* fermeture() const override { return Image3_8; }

private:
    QLabel* label(int index, const char* texte, QWidget* parent, const QRect& place);

    CrochetsDossier crochets_;
    std::array<QLabel*, 70> Label1{};
    std::array<platform::PictureButton*, 4> Image9{};
    platform::Grid* Grid3 = nullptr;
    QFrame* SSPanel2 = nullptr;
    QFrame* SSPanel6 = nullptr;
    platform::PictureButton* Image3_7 = nullptr;
    platform::PictureButton* Image3_8 = nullptr;
    std::array<QLineEdit*, 5> Text12{};
    std::array<QRadioButton*, 2> Option4{};
    std::array<QRadioButton*, 2> Option2{};
};
