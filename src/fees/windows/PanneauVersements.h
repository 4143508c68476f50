#pragma once

// A pupil's payments (or advances) panel, SSPanel1, with its entry panel
// SSPanel2: the pupil's receipts in a grid with their total, a new payment,
// a correction, a deletion, the receipt print, and the paid-instalment boxes
// that "Quitter" stores. The panel of the fees and advances windows: its
// profile (profils.h) gives the table, captions, boxes and behaviour, and the
// window that holds it refreshes its own figures through the hooks, so that
// this library never knows that window. Its list and its entry are those the
// dossier's payment panel places too.

#include "fees/moteur_versements.h"
#include "fees/recus.h"
#include "fees/windows/profils.h"

#include <QFrame>
#include <QList>

#include <array>
#include <functional>
#include <map>
#include <optional>

class ListeVersements;
class PanneauRecu;
class PanneauSaisie;
class QCheckBox;
class QLabel;
namespace platform {
class PictureButton;
}  // namespace platform

// What the panel asks of the window that holds it.
struct HotePanneau {
    // Before a new row is written: the window reads again what it shows
    // (recharge_classe_courante). False: it could not, and said so.
    std::function<bool()> recharge;
    // After a write: the pupil's figure from the sum of his rows (none: he
    // has none left), then the class's from its stored total.
    std::function<void(qint32 eleve, std::optional<platform::Money> somme)> montre_eleve;
    std::function<void()> montre_classe;
    // The panel has closed: the window's main panel is usable again.
    std::function<void()> ferme;
    // A receipt's names and class as the window lists them (the Latin names
    // of the pupil row for a French receipt, the class list's entry).
    std::function<void(SourceRecu& recu, bool arabe)> recu;
};

class PanneauVersements : public QFrame {
    Q_OBJECT
public:
    // Hidden until the window opens it for a pupil; placed in twips in `parent`.
    PanneauVersements(const ProfilPanneau& profil, HotePanneau hote, const QRect& place, QWidget* parent);

    const ProfilPanneau& profil() const { return profil_; }

    // Fills the panel for `eleve`, whose names are shown as the window shows them.
    void charge_versements(qint32 eleve, const QString& nom, const QString& prenom);
    // Shows the filled panel, over the window's main panel that the window disables.
    void ouvre();
    void legendes_arabes();

    // The procedures of the panel, as its pictures run them.
    void nouvelle_saisie();       // "Versem." (or "Nouveau")
    void saisie_correction();     // "Corriger" (or "Modifier")
    void enregistre_versement();  // OK of the entry; etat().retour 8 when refused
    void supprime_versement();    // "Supprimer"
    void quitte();                // "Quitter": stores the marks, closes
    void imprime();               // "Imprimer": the receipt panel
    bool sauve_echeances();       // false when the save failed (and was told)

    qint32 eleve() const { return eleve_; }
    int ligne_versement() const;
    bool nouveau_versement() const;
    QList<qint64> List4() const;
    bool saisie_ouverte() const;
    PanneauRecu* panneau_recu() const { return SSPanel6; }

private:
    void construit();
    void construit_echeances();
    void ok();
    void ferme();
    void signale(const platform::Error& erreur);
    SourceRecu source_recu(bool arabe) const;

    const ProfilPanneau& profil_;
    HotePanneau hote_;

    qint32 eleve_ = 0;
    Echeances chargees_{};  // the marks as loaded, which "Quitter" compares

    ListeVersements* liste_ = nullptr;  // Grid2, its headings and total
    PanneauSaisie* SSPanel2 = nullptr;
    PanneauRecu* SSPanel6 = nullptr;  // in the window, beside this panel
    std::map<int, QLabel*> Label1;
    std::map<int, platform::PictureButton*> Image3;
    std::array<QCheckBox*, 13> Check2{};  // 1 to 12
};
