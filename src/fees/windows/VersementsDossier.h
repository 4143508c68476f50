#pragma once

// The dossier's payment half: the pupil's fee payments in a grid with their
// total, the four payment buttons, the entry panel and the receipt panel. It
// writes through the payment engine, as the fees window does, and reaches the
// dossier only through the hooks the dossier offers. In the read-only profile
// it lists the payments and their total, and nothing more.

#include "fees/recus.h"
#include "fees/windows/profils.h"
#include "shared/windows/panneau_versements.h"

#include <QList>

#include <array>

class ListeVersements;
class PanneauRecu;
class PanneauSaisie;
class QLabel;

class VersementsDossier : public VoletVersements {
public:
    VersementsDossier(const PlaceVersements& place, const CrochetsDossier& crochets,
                      const ProfilPanneau& profil = panneau_dossier());
    ~VersementsDossier() override;

    void prepare_grille_versements() override;
    void charge_versements(qint32 eleve) override;
    void enregistre_versement() override;
    void legendes_arabes() override;
    QWidget* panneau_saisie() const override;
    platform::PictureButton* validation() const override;
    platform::PictureButton* fermeture() const override;

    // The picture buttons Image9(0..3).
    void nouvelle_saisie();
    void saisie_correction();
    void supprime_versement();
    void imprime();

    qint32 eleve() const { return eleve_; }
    int ligne_versement() const;
    QList<qint64> List4() const;

private:
    void ouvre_saisie();
    SourceRecu source_recu(bool arabe) const;
    QString texte_dossier(const char* nom) const;

    const ProfilPanneau& profil_;
    CrochetsDossier crochets_;
    QWidget* fenetre_;
    qint32 eleve_ = 0;

    QLabel* Label1_69 = nullptr;
    ListeVersements* liste_ = nullptr;
    std::array<platform::PictureButton*, 4> Image9{};
    PanneauSaisie* SSPanel2 = nullptr;
    PanneauRecu* SSPanel6 = nullptr;
};

// Builds this panel into every dossier the program opens, in the profile the
// dossier asks for.
void enregistre_versements_dossier();
