/*
 * Builds and runs what the two movement dialogs share. The constructor lays a fixed-size panel,
 * its red frame and the caption Label2. A derived dialog adds its widgets with legende_boite,
 * boite, place_images and chaine_boites, and fills them from the cases_mouvement slots with
 * charge. chaine_boites and charge use Text1[1] to Text1[3] without checks, so those boxes must
 * exist first. confirme writes the date, amount, texte_objet() and "OK" to the slots and unloads.
 * annule, also reached by closing from the desktop, writes only "Annulé".
 */
#include "accounts/windows/DialogueMouvement.h"

#include "accounts/compte_agent.h"
#include "accounts/saisie_mouvement.h"
#include "accounts/windows/apparence.h"
#include "fees/moteur_versements.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/key_filters.h"
#include "shared/windows/entry_boxes.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QTimer>

using namespace comptes;
using platform::InputBox;
using platform::twipsRect;
namespace mb = platform::mb;

DialogueMouvement::DialogueMouvement(const QString& nom, int largeur, int hauteur, QWidget* parent)
    : platform::Form(nom, parent)
{
    // With CustomizeWindowHint and only the title hint, the title bar has no window buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(largeur, hauteur));
    setWindowTitle(QStringLiteral(" "));
    // Uses size() after setFixedSize, so the panel covers the whole dialog.
    SSPanel1 = panneau(QStringLiteral("SSPanel1"), QRect(QPoint(0, 0), size()), this);
    auto* cadre = new platform::Shape(QStringLiteral("Shape1"), platform::Shape::Rectangle, SSPanel1, Qt::red, 1);
    // Inset by 60 twips on each side, hence minus 120: a 4000-twip dialog gets a frame 3880 twips
    // wide.
    cadre->setGeometry(twipsRect(60, 60, largeur - 120, hauteur - 120));
    Label2 =
        legende(QStringLiteral("Label2"), QString(), twipsRect(240, 180, 2400, 375), SSPanel1, Qt::AlignCenter);
    Label2->setFont(texte_gras(12));
    platform::setColours(Label2, rougeFonce);
}

QLabel* DialogueMouvement::legende_boite(int index, const char* texte, const QRect& place)
{
    Label1[index] = legende(QStringLiteral("Label1_%1").arg(index), u8(texte), place, SSPanel1);
    return Label1[index];
}

InputBox* DialogueMouvement::boite(int index, const QRect& place)
{
    auto* t = new InputBox(QStringLiteral("Text1_%1").arg(index), SSPanel1);
    t->setGeometry(place);
    t->setFont(texte_gras());
    // Lets eventFilter see each box's FocusIn and select its text.
    t->installEventFilter(this);
    // index must be below 4, the size of Text1; the rest of the class reads slots 1 to 3.
    Text1[size_t(index)] = t;
    return t;
}

void DialogueMouvement::place_images(int gauche, int haut)
{
    Image1[2] =
        platform::makePictureButton(QStringLiteral("Image1_2"), QStringLiteral("valider"),
                                    twipsRect(gauche, haut, 615, 615), SSPanel1, QStringLiteral("Valider"));
    Image1[3] =
        platform::makePictureButton(QStringLiteral("Image1_3"), QStringLiteral("fermer"),
                                    twipsRect(gauche + 840, haut, 615, 615), SSPanel1, QStringLiteral("Annuler"));
    connect(Image1[2], &platform::PictureButton::clicked, this, &DialogueMouvement::confirme);
    connect(Image1[3], &platform::PictureButton::clicked, this, &DialogueMouvement::annule);
    auto* survol = new platform::HoverGroup(SSPanel1);
    survol->add(Image1[2]);
    survol->add(Image1[3]);
    // Without focus, a click on a picture leaves the focus in the box being typed, which confirme
    // depends on.
    for (platform::PictureButton* b : {Image1[2], Image1[3]})
        b->setFocusPolicy(Qt::NoFocus);
}

void DialogueMouvement::chaine_boites(const QList<QWidget*>& tabulation)
{
    InputBox* date = Text1[1];
    InputBox* montant = Text1[2];
    InputBox* troisieme = Text1[3];
    makeDateBox(date);
    limitTyping(date, 10);
    makeAmountBox(montant);
    // TabFocusReason makes Enter, Up and Down move focus like Tab, and the FocusIn selection
    // follows.
    const auto vers = [](QWidget* w) { return [w] { w->setFocus(Qt::TabFocusReason); }; };
    connect(date, &InputBox::enterPressed, this, vers(montant));
    connect(date, &InputBox::downPressed, this, vers(montant));
    connect(montant, &InputBox::enterPressed, this, vers(troisieme));
    connect(montant, &InputBox::downPressed, this, vers(troisieme));
    connect(montant, &InputBox::upPressed, this, vers(date));
    connect(troisieme, &InputBox::enterPressed, this, &DialogueMouvement::confirme);
    connect(troisieme, &InputBox::upPressed, this, vers(montant));
    // Chained pair by pair; a list of fewer than two widgets sets no order.
    for (int i = 1; i < tabulation.size(); ++i)
        setTabOrder(tabulation.at(i - 1), tabulation.at(i));
}

void DialogueMouvement::charge()
{
    platform::centre_fenetre(this);
    Text1[1]->setText(case_mouvement(cases::date).trimmed());
    Text1[2]->setText(case_mouvement(cases::montant).trimmed());
    Text1[3]->setText(case_mouvement(cases::objet).trimmed());
    // toInt gives 0 for a blank or unreadable slot, which makes mode_ new and sorte_ receipt.
    mode_ = case_mouvement(cases::mode).trimmed().toInt();
    sorte_ = case_mouvement(cases::sorte).trimmed().toInt();
    Text1[2]->setFocus(Qt::OtherFocusReason);
    Text1[2]->selectAll();
}

bool DialogueMouvement::eventFilter(QObject* watched, QEvent* event)
{
    auto* t = qobject_cast<InputBox*>(watched);
    if (t && event->type() == QEvent::FocusIn) {
        // Entering a box selects what it holds, so typing replaces it.
        QTimer::singleShot(0, t, [t] { t->setSelection(0, std::min<int>(20, int(t->text().size()))); });
    }
    // The filter never consumes the event; it always passes it on.
    return platform::Form::eventFilter(watched, event);
}

void DialogueMouvement::confirme()
{
    InputBox* date = Text1[1];
    // Checks run in this order: completeness, then the amount, then the date. Each refusal returns
    // with the boxes as typed.
    if (!CTRL_Saisie(date->text(), Text1[2]->text(), Text1[3]->text())) {
        platform::MsgBox(QStringLiteral("Saisie incomplète"), mb::Information, QStringLiteral("Attention"));
        return;
    }
    // Every box filled, but "12-5", "-" or "." is no amount: said so, not incomplete.
    if (!montant_lisible(Text1[2]->text())) {
        platform::MsgBox(texte_montant_incorrect(), mb::Information, QStringLiteral("Attention"));
        return;
    }
    // A click on the picture leaves the focus in the date box: its check runs
    // here as when the box is left. A day the calendar has not (29/02/2100)
    // is refused alike, since the movement's Date must be a real day.
    bool impossible = CTRL_Date(date->text()) == 1;
    // platform::beep sounds here only for date_stockee's refusal. Either refusal clears the date
    // box and puts the focus back in it.
    if (!impossible && !date_stockee(date->text().trimmed())) {
        platform::beep();
        impossible = true;
    }
    if (impossible) {
        date->clear();
        date->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The texts are written as typed, not trimmed; charge trims them when it reads them back.
    ecrit_case_mouvement(cases::date, date->text());
    ecrit_case_mouvement(cases::montant, Text1[2]->text());
    ecrit_case_mouvement(cases::objet, texte_objet());
    // The reponse slot tells confirming from cancelling: "OK" here, "Annulé" from annule.
    ecrit_case_mouvement(cases::reponse, QStringLiteral("OK"));
    unload();
}

void DialogueMouvement::annule()
{
    ecrit_case_mouvement(cases::reponse, QStringLiteral("Annulé"));
    unload();
}

void DialogueMouvement::desktopClose()
{
    // Closing from the desktop counts as a cancel, so it writes "Annulé" and leaves the other
    // slots untouched.
    annule();
}
