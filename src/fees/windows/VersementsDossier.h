#pragma once

// The dossier's payment half: the pupil's fee payments in a grid with their
// total, the four payment buttons, the entry panel and the receipt panel. It
// writes through the payment engine, as the fees window does, and reaches the
// dossier only through the hooks the dossier offers.

#include "fees/moteur_versements.h"
#include "fees/recus.h"
#include "fees/windows/profils.h"
#include "shared/windows/panneau_versements.h"

#include <QList>

#include <array>
#include <map>
#include <vector>

class PanneauRecu;
class QFrame;
class QLabel;
namespace platform {
class Grid;
class InputBox;
}  // namespace platform

class VersementsDossier : public VoletVersements {
public:
    VersementsDossier(const PlaceVersements& place, const CrochetsDossier& crochets);
    ~VersementsDossier() override;

    void prepare_grille_versements() override;
    void charge_versements(qint32 eleve) override;
    void enregistre_versement() override;
    void legendes_arabes() override;
    QWidget* panneau_saisie() const override;
    platform::PictureButton* validation() const override { return Image3_7; }
    platform::PictureButton* fermeture() const override { return Image3_8; }

    // The picture buttons Image9(0..3).
    void nouvelle_saisie();
    void saisie_correction();
    void supprime_versement();
    void imprime();

    qint32 eleve() const { return eleve_; }
    int ligne_versement() const { return ligne_versement_; }
    const QList<qint64>& List4() const { return List4_; }

private:
    void clic_ligne();
    void montre_refus(const ReponseVersement& r);
    SourceRecu source_recu(bool arabe) const;
    QString texte_dossier(const char* nom) const;

    const ProfilPanneau& profil_;
    CrochetsDossier crochets_;
    QWidget* fenetre_;
    MoteurVersements moteur_;

    qint32 eleve_ = 0;
    int ligne_versement_ = 0;
    bool nouveau_versement_ = false;
    QList<qint64> List4_;
    std::vector<LigneVersement> lignes_;

    std::map<int, QLabel*> Label1;
    std::array<platform::PictureButton*, 4> Image9{};
    platform::Grid* Grid3 = nullptr;
    QFrame* SSPanel2 = nullptr;
    std::array<platform::InputBox*, 3> Text11{};
    platform::PictureButton* Image3_7 = nullptr;
    platform::PictureButton* Image3_8 = nullptr;
    PanneauRecu* SSPanel6 = nullptr;
};

// Builds this panel into every dossier the program opens.
void enregistre_versements_dossier();
