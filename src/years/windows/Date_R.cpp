/*
 * The dialog that asks for the school-entry date of the new year: a day box and a month box, each
 * followed by a slash, then a framed label holding the year the caller left in etat().texte.
 * Validating hands both boxes and that year to verifie_date_rentree; a refusal names the box to
 * correct, and an acceptance writes the full date to etat().date_entree. Cancelling, by the second
 * button or by a close from the desktop, only sets etat().retour. Both paths unload the window,
 * and the caller reads the answer from the shared state. When etat().langue is 1, the title is in
 * Arabic and uses another font.
 */
#include "years/windows/Date_R.h"

#include "platform/msgbox.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/windows/entry_boxes.h"
#include "years/cloture.h"
#include "years/windows/bouton_image.h"

#include <QLabel>

using platform::InputBox;
using platform::PictureButton;
using platform::police;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

// A centred label with an object name and a place in twips; the callers set its colours, frame and
// font.
QLabel* etiquette(const QString& nom, const QString& texte, QWidget* parent, const QRect& place)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

Date_R::Date_R(QWidget* parent) : platform::Form(QStringLiteral("Date_R"), parent)
{
    setWindowTitle(QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(4800, 3240));
    const EtatPartage& e = etat();

    // The title over its dark shadow, a little lower and to the right.
    Label2 = etiquette(QStringLiteral("Label2"), QString(), this, twipsRect(300, 300, 4260, 540));
    // The shadow has the same colour for text and background, so it shows as a dark block. It is
    // created before Label1, so Label1, a later sibling, is drawn over it.
    platform::setColours(Label2, QColor(64, 64, 64), QColor(64, 64, 64));
    Label1 = etiquette(QStringLiteral("Label1"),
                       e.langue == 1 ? QStringLiteral("تـاريـخ  الـدخــول الـمـدرسـي")
                                     : QStringLiteral("Date de la Rentrée Scolaire"),
                       this, twipsRect(240, 240, 4260, 540));
    Label1->setFrameShape(QFrame::Box);
    platform::setColours(Label1, QColor(0, 0, 128), QColor(192, 220, 255));
    Label1->setFont(
        police(e.langue == 1 ? QStringLiteral("MS Sans Serif") : QStringLiteral("Comic Sans MS"), 12, true));

    const QFont chiffres = police(QStringLiteral("MS Sans Serif"), 12, true);
    const int haut = 1140;
    // These are the left edges of the day and month boxes. Each box is 660 twips wide, and its
    // slash fills the next 300 twips: the day box runs from 720 to 1380, its slash from 1380 to
    // 1680, the month box from 1680 to 2340, and its slash from 2340 to 2640, where the year label
    // starts.
    const int gauches[2] = {720, 1680};
    for (int i = 0; i < 2; ++i) {
        auto* b = new InputBox(QStringLiteral("Text1_") + QString::number(i), this);
        b->setGeometry(twipsRect(gauches[i], haut, 660, 480));
        b->setMaxLength(2);
        b->setAlignment(Qt::AlignCenter);
        b->setFont(chiffres);
        // Both boxes start with the text 09, so the date can be accepted unchanged.
        b->setText(QStringLiteral("09"));
        makeDigitBox(b);
        Text1[size_t(i)] = b;
        QLabel* barre = etiquette(QStringLiteral("Barre_") + QString::number(i), QStringLiteral("/"), this,
                                  twipsRect(gauches[i] + 660, haut, 300, 480));
        barre->setFont(chiffres);
    }
    Label3 = etiquette(QStringLiteral("Label3"), e.texte, this, twipsRect(2640, haut, 1320, 480));
    Label3->setFrameShape(QFrame::Box);
    Label3->setFont(chiffres);
    platform::setColours(Label3, QColor(0, 0, 0), QColor(255, 255, 192));
    // Pressing Enter in the day box moves the focus to the month box; nothing here connects Enter
    // in the month box.
    connect(Text1[0], &InputBox::enterPressed, this, [this] { Text1[1]->setFocus(Qt::TabFocusReason); });

    survol_ = new platform::HoverGroup(this);
    const struct {
        const char* image;
        const char* aide;
        int gauche;
    } boutons[2] = {{"valider", "Valider la date", 1080}, {"fermer", "Annuler", 2880}};
    for (int i = 0; i < 2; ++i)
        SSCommand1[size_t(i)] = bouton_image(QStringLiteral("SSCommand1_") + QString::number(i), boutons[i].image,
                                             boutons[i].aide, boutons[i].gauche, 2040, 840, 90, survol_, this);
    connect(SSCommand1[0], &PictureButton::clicked, this, &Date_R::accepte);
    connect(SSCommand1[1], &PictureButton::clicked, this, &Date_R::annule);
    setTabOrder(Text1[0], Text1[1]);
    platform::centre_fenetre(this);
}

void Date_R::showEvent(QShowEvent* event)
{
    platform::Form::showEvent(event);
    // The focus is set after the base class has handled the show, so each time the window appears,
    // typing starts in the day box.
    Text1[0]->setFocus(Qt::OtherFocusReason);
}

void Date_R::accepte()
{
    EtatPartage& e = etat();
    // The year is taken back from the label rather than from etat().texte. If the text is not a
    // number, QString::toInt gives 0.
    const QString annee = Label3->text().trimmed();
    const int boite = verifie_date_rentree(Text1[0]->text(), Text1[1]->text(), annee.toInt());
    // A non-negative result indexes Text1, so it is 0 for the day box or 1 for the month box, and
    // that box gets the focus. The window stays open until the date is accepted or cancelled.
    if (boite >= 0) {
        platform::MsgBox(QStringLiteral("Saisie incorrecte"), mb::Critical, QStringLiteral("ATTENTION"));
        Text1[size_t(boite)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // For example, a day of 15, a month of 09 and a year of 2024 give 15/09/2024.
    e.date_entree =
        Text1[0]->text().trimmed() + QLatin1Char('/') + Text1[1]->text().trimmed() + QLatin1Char('/') + annee;
    e.retour = 1;
    unload();
}

void Date_R::annule()
{
    // Retour 8 is the cancel answer; date_entree is left as it was.
    etat().retour = 8;
    unload();
}

void Date_R::desktopClose()
{
    annule();
}
