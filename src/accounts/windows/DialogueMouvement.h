#pragma once

// What the two movement entry dialogs share (MVM_FOND, MVM_F2): the panel in
// its red frame, the date and amount boxes, the third box (the object, or a
// salary's year), the confirm and exit pictures, the check on confirming and
// the hand-over through cases_mouvement. Neither dialog touches the database:
// the account that showed it stores what it hands back.

#include "platform/windows/modal.h"

#include <array>
#include <map>

class QFrame;
class QLabel;
namespace platform {
class InputBox;
class PictureButton;
}  // namespace platform

class DialogueMouvement : public platform::Form {
    Q_OBJECT
public:
    // The picture "OK" (Image1(2)): the date checked as when its box is left,
    // then CTRL_Saisie and the amount; refused, the dialog stays as typed.
    void confirme();
    // The picture "exit" (Image1(3)): element 10 "Annulé", the rest untouched.
    void annule();

protected:
    DialogueMouvement(const QString& nom, int largeur, int hauteur, QWidget* parent);

    // Filled from the slots: the boxes, the mode and the kind.
    void charge();
    // The text handed back in element 9.
    virtual QString texte_objet() const = 0;

    void desktopClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Places in twips inside the panel.
    QLabel* legende_boite(int index, const char* texte, const QRect& place);
    platform::InputBox* boite(int index, const QRect& place);
    void place_images(int gauche, int haut);
    // Enter, Up and Down between the boxes; the order of Tab after them.
    void chaine_boites(const QList<QWidget*>& tabulation);

    int mode_ = 0;   // element 1: 0 new, 1 correction
    int sorte_ = 0;  // element 2: 1 expense, 0 receipt

    QFrame* SSPanel1 = nullptr;
    QLabel* Label2 = nullptr;
    std::map<int, QLabel*> Label1;
    std::array<platform::InputBox*, 4> Text1{};  // 1 date, 2 amount, 3 object or year
    std::map<int, platform::PictureButton*> Image1;
};
