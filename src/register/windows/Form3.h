#pragma once

// The inscription window: an opening panel asks the date of entry and the
// class of the batch; the pupils are then typed one after the other (Latin
// and Arabic boxes side by side), each saved at once and listed in the grid
// of the pupils entered since the window opened, from which a pupil just
// entered can be deleted again. The classes tab counts the pupils of each
// class before and since.

#include "platform/windows/modal.h"

#include <QList>
#include <QStringList>

#include <array>
#include <map>

class ChampsEleve;
class QFrame;
class QLabel;
class QTabWidget;
struct SaisieInscription;
struct RefusSaisie;
namespace platform {
class ComboBox;
class Grid;
class InputBox;
class ListBox;
class PictureButton;
}  // namespace platform

class Form3 : public platform::Form {
    Q_OBJECT
public:
    explicit Form3(QWidget* parent = nullptr);
    ~Form3() override;

protected:
    // No control box: the desktop's close unloads the window, as its
    // "Quitter" and the opening panel's cancel picture do.
    void desktopClose() override;

private:
    void construit_haut();
    void construit_panneau();
    void construit_eleve(QWidget* page);
    void construit_classes(QWidget* page);

    void charge_classes();
    void prepare_grilles();
    void nouvelle_saisie();
    void affiche_saisie();
    void affiche_liste();
    void legendes_arabes();

    void accepte_panneau();
    void choisit_classe_panneau();
    // The class of that Num highlighted in the classes tab.
    void classe_choisie(const QVariant& classe);

    // The save: the check, the write, then the grids and the next pupil.
    void valide_eleve();
    SaisieInscription saisie_tapee() const;
    void montre_refus(const RefusSaisie& refus);
    bool enregistre_inscription(const SaisieInscription& saisie);
    void ajoute_ligne_saisie(const SaisieInscription& saisie, qint32 num, qint32 classe);
    void supprime_saisie();
    void affiche_comptes(qint32 classe);
    void affiche_totaux();

    QLabel* Label3 = nullptr;
    std::array<platform::PictureButton*, 4> Image3{};  // 1 Nouveau, 2 Quitter, 3 Suppression
    platform::Grid* Grid1 = nullptr;
    std::array<QLabel*, 14> Label2{};

    QFrame* SSPanel1 = nullptr;
    platform::InputBox* Text3 = nullptr;
    platform::ListBox* List4 = nullptr;
    std::array<platform::PictureButton*, 2> Image4{};
    std::array<QLabel*, 20> Label1{};

    QTabWidget* SSTab1 = nullptr;
    ChampsEleve* fiche_ = nullptr;  // the pupil's boxes of the tab "Elève"
    platform::ComboBox* Combo2 = nullptr;
    std::array<platform::PictureButton*, 3> image1{};  // 0 save, 1 and 2 list mode
    platform::Grid* Grid2 = nullptr;

    // The class lists (Combo2, List4) and Grid2's rows carry each class's
    // Num (List2), Grid1's rows each pupil's (List1). By class Num: pupils on
    // the roll at opening, and entered since; by pupil, his class (List3).
    std::map<qint32, int> avant_, nouveaux_;
    std::map<qint32, qint32> classe_saisie_;
    int total_avant_ = 0;
};
