#pragma once

// What the transfer window Form17A and the import window Import_W share: the
// selection panel, the title over its shadow with the quit picture at the top
// right, the destination list left of the panel, level with the origin list,
// the arrow from the one to the other, and the action under the grids on a
// panel whose colour says whether it is ready. Each window builds these parts
// in this order, with its own controls between them, and says where the
// destination list's classes come from.

#include "platform/windows/modal.h"

class PanneauSelection;
class QFrame;
class QLabel;
class QPushButton;
namespace platform {
class ListBox;
class PictureButton;
}  // namespace platform

class FenetrePassage : public platform::Form {
    Q_OBJECT
public:
    PanneauSelection* panneau() const { return panneau_; }
    qint32 classe_destination() const { return classe_destination_; }

protected:
    FenetrePassage(const QString& nom, const QColor& fond, QWidget* parent);
    ~FenetrePassage() override;

    // The panel, `haut` twips from the top, right of the destination list.
    void place_panneau(PanneauSelection* panneau, int haut);
    // The title, `largeurTitre` twips wide, in the middle of the window's top.
    void construit_titre(const QString& texte, int largeurTitre);
    // The rest, once the window's own controls over the panel are placed: the
    // destination list, the arrow from `hautFleche` twips down to the panel
    // (dashed for the import) and the action button, the window's size
    // following from its panel; then the window centred, its grids ready.
    void construit_bas(int hautFleche, bool pointillee, const QString& action);

    // Avance(3): the window's checks, its question, then the move.
    virtual void procede() = 0;
    // Avance(3) and the colour of SSPanel2: ready when pupils are chosen and a
    // destination is selected. At opening, not ready.
    void regle_action();
    void attend_choix();
    // After a move: the first class of both lists, its pupils loaded, nothing chosen.
    void recommence();

    // No control box: the desktop's close quits as Image1 does.
    void desktopClose() override;

    PanneauSelection* panneau_ = nullptr;
    platform::ListBox* combo1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3_1 = nullptr;
    QLabel* Label3_3 = nullptr;
    platform::PictureButton* Image1 = nullptr;
    QFrame* SSPanel2 = nullptr;
    QPushButton* Avance3 = nullptr;

    // The window's width in pixels, once the panel is placed.
    int largeur() const;

private:
    void construit_destination();
    void construit_fleche(int haut, bool pointillee);
    void construit_action(const QString& texte);
    void clic_destination();

    int hautPanneau_ = 0;
    qint32 classe_destination_ = 0;
};
