#pragma once

// The quick search: pupils of any year of INI found by the beginning of their
// names and their birth date. Every search switches the open year to the one
// chosen; the dossier of the pupil chosen opens on that year (read-only unless
// it is the newest); the year open before comes back when the window goes.

#include "platform/windows/modal.h"
#include "register/recherche_rapide.h"
#include "years/bascule_annee.h"

#include <array>
#include <map>
#include <vector>

class QFrame;
class QLabel;
namespace platform {
class ListBox;
class Grid;
class HoverGroup;
class InputBox;
class PictureButton;
}  // namespace platform

class Form4 : public platform::Form {
    Q_OBJECT
public:
    explicit Form4(QWidget* parent = nullptr);
    ~Form4() override;

    // -1 when a criterion is given; else "Aucun critère de recherche" and 0.
    // Either way the trimmed texts become the criteria (texte3 to texte5).
    int CTRL_Critere(int& inutilise);

protected:
    // No control box: the desktop's close quits as "Quitter" does.
    void desktopClose() override;

private:
    void construit_resultats();
    void construit_criteres();
    void legendes_arabes();

    void recherche();
    bool change_annee();
    void remplit(const std::vector<EleveTrouve>& trouves);
    void ligne_choisie();
    void zoom();
    void autre_choix();
    void quitte();

    AnneeEnPlace sauvee_;
    // The grid's rows carry the pupils' Num; by Num, the class handed over,
    // -1 for a pupil who left.
    std::map<qint32, qint32> classes_;

    QFrame* SSFrame1_1 = nullptr;
    QFrame* SSPanel1 = nullptr;
    std::array<QLabel*, 33> Label2{};
    std::array<QLabel*, 3> Label3{};
    std::array<platform::PictureButton*, 3> Image3{};
    std::array<platform::PictureButton*, 4> Image1{};  // 2 and 3
    std::array<platform::InputBox*, 3> Text3{};
    platform::ListBox* List3_0 = nullptr;
    std::map<int, int> nb_classes_;  // Nb_Classes of each year the list's entries carry
    platform::Grid* Grid1_1 = nullptr;
};
