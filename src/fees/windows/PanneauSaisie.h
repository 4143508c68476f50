#pragma once

// The entry of one payment, SSPanel2: its title, the receipt number, the
// date, amount and object boxes, the OK and cancel pictures; and the writes
// of the panel that holds it, through the payment engine, each answer of
// the engine shown as the profile says. The fees and advances panel and the
// dossier's payment panel place it; what they do around a write (refresh
// their figures, close, give the navigation back) stays theirs.

#include "fees/moteur_versements.h"
#include "fees/windows/profils.h"

#include <QFrame>

#include <array>
#include <functional>
#include <optional>

class ListeVersements;
class QLabel;
namespace platform {
class InputBox;
class PictureButton;
}  // namespace platform

class PanneauSaisie : public QFrame {
    Q_OBJECT
public:
    // Hidden, placed in `parent` as the profile's entry says.
    PanneauSaisie(const ProfilPanneau& profil, QWidget* parent);

    void legendes_arabes();
    platform::PictureButton* ok() const { return ok_; }
    platform::PictureButton* annule() const { return annule_; }
    platform::InputBox* boite(int i) const { return boites_[size_t(i)]; }
    bool nouveau() const { return nouveau_; }

    // A new payment: the next receipt number, today, the amount and object
    // empty. False when the number could not be read (said).
    bool prepare_nouveau();
    // The correction of the row chosen in `liste`: its number and date as
    // shown, its stored amount and object. False when it has none.
    bool prepare_correction(const ListeVersements& liste);
    // Over the panel that holds it.
    void montre();

    // The save of what is typed for `eleve`: the engine's check, `recharge`
    // before a new row (false: given up, as refused), the write. A refusal or
    // a failure is shown and leaves etat().retour 8 and the boxes as typed; a
    // row gone is said and the entry closes. Done: `ecrit`, the success box,
    // and the entry closes.
    Issue enregistre(qint32 eleve, const std::function<bool()>& recharge, const std::function<void()>& ecrit);
    // The deletion of receipt `recu` once the user confirms it (none when he
    // does not): a refusal, a row gone or a failure is shown; done, `ecrit`
    // runs, then the success box.
    std::optional<Issue> supprime(qint64 recu, const std::function<void()>& ecrit);

private:
    void montre_refus(const ReponseVersement& r);
    void signale(const platform::Error& erreur);
    bool titres_arabes() const;

    const ProfilPanneau& profil_;
    MoteurVersements moteur_;
    bool nouveau_ = false;
    QLabel* titre_ = nullptr;
    QLabel* numero_ = nullptr;
    std::array<QLabel*, 4> libelles_{};
    std::array<platform::InputBox*, 3> boites_{};
    platform::PictureButton* ok_ = nullptr;
    platform::PictureButton* annule_ = nullptr;
};
