#pragma once

// The classes window: the classes of the year in three cycle tabs, with their
// boys, girls and totals; creating, correcting and deleting a class; moving a
// class inside its cycle, the order being saved when the window is left.

#include "platform/windows/modal.h"

#include <QList>

#include <array>

class QFrame;
class QLabel;
class QTabWidget;
namespace platform {
class Grid;
class InputBox;
class PictureButton;
class Shape;
}  // namespace platform

class Form2 : public platform::Form {
    Q_OBJECT
public:
    explicit Form2(QWidget* parent = nullptr);
    ~Form2() override;

    // Fills the grid, key list and count labels of cycle c; row 0 becomes current.
    void charge_cycle(int c);
    // The class of the current row of Grid1(c) becomes the current class.
    void selectionne_classe(int c);

    // The class the commands act on: that of the current row of the visible
    // tab's grid, the row the user sees highlighted however it got there
    // (click, arrow keys, typing); 0 when the cycle has none.
    qint32 classe_en_cours() const;

protected:
    // No control box: the desktop's close leaves as "Quitter" does, or
    // closes the edit panel as its cancel picture does while it is open.
    void desktopClose() override;

private:
    void prepare_grilles_classes();
    void legendes_arabes();
    int cycle_visible() const;
    void clic_grille(int c);
    void double_clic_grille(int c);
    void change_onglet();

    // Edit panel.
    void ouvre_correction();
    void ouvre_creation();
    void charge_classe(qint32 num);
    int enregistre_classe();
    void valide_saisie();
    void annule_saisie();
    void supprime_classe();
    void cache_boutons_classes();
    void affiche_boutons_classes();
    void efface_saisie_classe();

    // Order.
    void descend_classe();
    void monte_classe();
    void echange_lignes(int c, int r, int s);
    bool sauve_ordres_modifies();
    void quitte();

    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    std::array<platform::PictureButton*, 4> Image3{};
    std::array<platform::PictureButton*, 4> Image1{};
    QTabWidget* SSTab1 = nullptr;
    std::array<platform::Grid*, 4> Grid1{};           // 1 to 3, each row carrying its class's Num (List1)
    std::array<std::array<QLabel*, 3>, 4> comptes{};  // per cycle: total, boys, girls

    QFrame* SSPanel1 = nullptr;
    QLabel* Label1_15 = nullptr;
    platform::InputBox* Text1 = nullptr;
    platform::InputBox* Text2 = nullptr;
    platform::InputBox* Text4 = nullptr;
    platform::Shape* Shape1 = nullptr;

    // The class and grid row a correction was opened on.
    qint32 classe_corrigee_ = 0;
    int ligne_corrigee_ = -1;
    bool creation_classe = false;
    int saisie_modifiee = 0;
    std::array<int, 4> ordre_modifie{};  // 1 to 3
};
