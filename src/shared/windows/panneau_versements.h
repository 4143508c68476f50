#pragma once

// The payment half of the dossier window: the fee area of its main panel, the
// payment entry panel and the receipt panel. The dossier reaches it only at
// these points, and offers it the three procedures of its own that it calls,
// so that the panel can be built with the fees without the pupil register.
// The read-only dossier places the same panel in its read-only profile.

#include <QString>

#include <functional>
#include <memory>

class QWidget;
namespace platform {
class HoverGroup;
class PictureButton;
}  // namespace platform

// What the dossier offers the panel.
struct CrochetsDossier {
    // Repositions the dossier on the pupil shown, his list reloaded (before a new payment).
    std::function<void()> recharge_eleve_courant;
    // Hides the navigation bar but "Quiiter" and disables the main panel
    // (before the entry or the receipt panel opens).
    std::function<void()> cache_navigation;
    // Shows the navigation bar as the mode wants it and enables the main
    // panel (when those panels close).
    std::function<void()> affiche_navigation;
};

// Where the panel lays out its controls.
struct PlaceVersements {
    QWidget* zone = nullptr;     // the fee area, inside the main panel (its coordinates start at 0, 0)
    QWidget* fenetre = nullptr;  // the dossier window: the entry and receipt panels lie over it
    platform::HoverGroup* survol_principal = nullptr;  // puts out the payment buttons over the main panel
};

// What the window that places the panel may do with it.
enum class ProfilVolet {
    Dossier,  // the payments, their entry, correction, deletion and receipts
    Lecture,  // the payments and their total only: no button, no entry, no receipt
};

class VoletVersements {
public:
    virtual ~VoletVersements() = default;

    // The payments grid's columns, once, before any pupil is shown.
    virtual void prepare_grille_versements() = 0;
    // The grid, its total and the receipt numbers of the pupil `eleve`.
    virtual void charge_versements(qint32 eleve) = 0;
    // The save of the entry panel: retour 8 when refused (the panel stays
    // open), any other value lets the dossier close the panel.
    virtual void enregistre_versement() = 0;
    // The Arabic captions of the fee area and its panels (langue 1).
    virtual void legendes_arabes() = 0;

    // The entry panel SSPanel2 and its two pictures, which the dossier's
    // navigation serves: validation Image3(7), closing Image3(8). None in
    // the read-only profile.
    virtual QWidget* panneau_saisie() const = 0;
    virtual platform::PictureButton* validation() const = 0;
    virtual platform::PictureButton* fermeture() const = 0;
};

using FabriqueVersements =
    std::function<std::unique_ptr<VoletVersements>(const PlaceVersements&, const CrochetsDossier&, ProfilVolet)>;

// The panel the program builds into every dossier, in the profile the window
// asks for; none set, the dossier's fee area stays empty.
void definit_panneau_versements(FabriqueVersements fabrique);
const FabriqueVersements& panneau_versements();
