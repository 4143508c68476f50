#pragma once

// The window of the school fees (or, by its profile, of the advances): the
// classes that have pupils on the roll with their counts, totals and
// averages; the pupils of the chosen class with their totals; the
// recapitulation by cycle and the order of the pupils, in panels over the
// disabled main panel. It writes nothing.

#include "fees/situation.h"
#include "fees/windows/profils.h"
#include "platform/money.h"
#include "platform/windows/modal.h"

#include <QList>
#include <QStringList>

#include <array>
#include <map>
#include <optional>
#include <vector>

class PanneauVersements;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;
namespace platform {
class ComboBox;
class Grid;
class InputBox;
class PictureButton;
}  // namespace platform

class Sit_Soc : public platform::Form {
    Q_OBJECT
public:
    explicit Sit_Soc(const ProfilSituation& profil, QWidget* parent = nullptr);
    ~Sit_Soc() override;

    const ProfilSituation& profil() const { return profil_; }

    // The procedures of the window, as the payments panel calls them.
    void charge_grille_classes();
    void charge_eleves_classe();
    void totalise_grille_eleves();
    void totalise_grille_classes();
    void recapitule_cycles();

    // The chosen class: its row in the classes grid (-1 when none), its
    // Num and Cycle (0 when none).
    int classe_choisie() const;
    qint32 numero_classe() const { return numero_classe_; }
    int cycle_classe() const { return cycle_classe_; }
    int tri_par_montant() const { return tri_par_montant_; }
    // The pupil row the grid highlights (-1 when none) and the pupil a row
    // shows (0 when none).
    int ligne_eleve() const;
    qint32 eleve_de_ligne(int ligne) const;
    // The pupils listed, in the grid's order.
    const std::vector<Eleve>& requete_classe() const { return requete_classe_; }

    // A pupil's or the chosen class's new total, shown at once.
    void montre_total_eleve(int ligne, platform::Money total);
    void montre_ligne_classe(int ligne, const LigneClasse& classe);

    // Before a new payment: the chosen class's pupils and row read again;
    // the grids keep what they show. False when the reading failed (told).
    bool recharge_classe_courante();
    PanneauVersements* panneau_versements() const { return SSPanel1; }

protected:
    // No control box: the desktop's close leaves as "Quitter" does.
    void desktopClose() override;

private:
    void construit_panneau_principal();
    void construit_recapitulatif();
    void construit_classement();
    void prepare_grilles();
    void ouverture();
    void legendes_arabes();

    // The pupils of the class chosen in the classes grid (row r), loaded at
    // every choice.
    void clic_classe(int r);
    void zoom();
    void imprime_classe();
    void imprime_moyennes();
    void montre_recapitulatif();
    void ferme_recapitulatif();
    void montre_classement();
    void applique_classement();
    void ouvre_panneau(QFrame* panneau);
    void ferme_panneau(QFrame* panneau);
    void vide_grille_eleves();
    // After a payment written: the pupil's cell from the sum of his rows, the
    // total under the pupils, then the class's row from its stored total.
    void actualise_eleve(qint32 eleve, std::optional<platform::Money> somme);
    void actualise_classe();
    void signale(const platform::Error& erreur);

    const ProfilSituation& profil_;

    // The class lists: names as the lists give them, and numbers with their
    // leading blank, entry for entry. The grids' rows carry their class's
    // and pupil's Num (List1) themselves.
    QStringList List2;
    QStringList List3;
    // The class's name as the lists give it.
    QString nom_classe(qint32 Num) const;
    // The pupil's Latin names, as the hidden Grid4 keeps them.
    QString nom_latin(qint32 eleve, int colonne) const;

    // The exact values behind the cells: the classes by their rows' Num, the
    // pupils' totals by Num.
    std::vector<LigneClasse> classes_;
    LigneClasse* classe_de(qint32 Num);
    std::map<qint32, platform::Money> montants_eleves_;
    std::vector<Eleve> requete_classe_;

    qint32 numero_classe_ = 0;
    int cycle_classe_ = 0;
    int tri_par_montant_ = 0;

    QFrame* SSPanel3 = nullptr;  // the main panel
    QFrame* SSPanel4 = nullptr;  // recapitulation
    QFrame* SSPanel5 = nullptr;  // order
    PanneauVersements* SSPanel1 = nullptr;
    platform::Grid* Grid1 = nullptr;
    platform::Grid* Grid3 = nullptr;
    platform::Grid* Grid4 = nullptr;
    std::map<int, QLabel*> Label1;
    std::map<int, platform::PictureButton*> Image1;
    std::map<int, platform::PictureButton*> Image3;
    std::array<QLabel*, 4> TT{};  // 1 to 3
    std::array<QRadioButton*, 2> Option1{};
    QLabel* Label4 = nullptr;
    platform::ComboBox* Combo1 = nullptr;
    QLineEdit* Text2 = nullptr;
    platform::InputBox* Text3 = nullptr;
};
