/*
 * Builds and runs the letter to a pupil's parents. The constructor lays out a panel from two
 * tables: paired French and Arabic captions, read-only name labels and input boxes. It then chains
 * the boxes and fills them from fiche_convocation, today's date and the stored signer lines.
 * legendes_arabes shows the Arabic captions and mirrors the panel when etat().langue is 1. The
 * print picture gathers every box into a SaisieConvocation and leaves the window open. Quitting,
 * by picture or by the desktop's close, first hands the signer lines to sauve_signataires and then
 * unloads.
 */
#include "register/windows/Form23A.h"

#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/convocation.h"
#include "register/windows/apparence.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>

using platform::InputBox;
using platform::makeCaption;
using platform::MsgBox;
using platform::police;
using platform::twipsRect;
using registre::aDroite;
using registre::u8;
namespace mb = platform::mb;

namespace {

const QColor peche(255, 224, 192);
const QColor fondPanneau(255, 240, 222);
const QColor rougeFonce(128, 0, 0);
const QColor bleuFonce(0, 0, 128);

// Width of SSPanel1 in twips. The window is 240 wider, so the panel's 120 margin shows on both
// sides.
constexpr int largeurPanneau = 9240;
// Shared left edge of the name labels, every Text1 box and the first language option. The
// captions, at 240 and 1440 wide, end just before it.
constexpr int gaucheBoites = 1740;

// A caption and its Arabic twin, at the same place until the Arabic layout
// mirrors the panel.
struct Legende {
    // Keys of the two captions in Fr and Lab, which need not match. "Destinataire" is Fr[4] while
    // its twin is Lab[5].
    int fr;
    int ar;
    const char* texte;
    const char* texteAr;
    int haut;
    // Most captions keep the left column. Only "Classe" overrides it: at 5100 and 1020 wide it
    // ends at 6120, just left of the class label at 6180.
    int gauche = 240;
    int largeur = 1440;
};
// Each entry yields two captions on the same rectangle. The Arabic one is hidden until
// legendes_arabes.
const Legende legendes[8] = {
    {0, 10, "Nom", "اللـقـب", 780},
    {1, 11, "Prénom", "الإسـم", 1200},
    {2, 12, "Classe", "الـقـسـم", 780, 5100, 1020},
    {4, 5, "Destinataire", "المرسل إليه", 1800},
    {5, 6, "Adresse", "الـعـنـوان", 2280},
    {6, 7, "Contenu", "الـمـضـمـون", 3240},
    {8, 8, "Date d'envoi", "الـتاريـخ", 4200},
    {7, 9, "Signé", "الـتـوقـيع", 4740},
};

// Text1(i): its place and the characters it takes.
struct Boite {
    // index is the slot in Text1 and longueur the character limit given to limitTyping.
    int index;
    int haut;
    int largeur;
    int longueur;
};
// Only slots 0, 1 and 4 to 9 get a box, so Text1(2) and Text1(3) stay null. The date box is 10
// characters, the length of dd/MM/yyyy.
const Boite boites[8] = {
    {4, 1800, 4200, 30}, {5, 2280, 7260, 75}, {6, 2700, 7260, 75}, {7, 3240, 7260, 75},
    {8, 3660, 7260, 75}, {9, 4200, 1500, 10}, {0, 4740, 7260, 75}, {1, 5160, 7260, 75},
};

}  // namespace

Form23A::Form23A(QWidget* parent) : platform::Form(QStringLiteral("Form23A"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The height is the 6600 of the panel plus its 120 margin above and below.
    setFixedSize(platform::twipsSize(largeurPanneau + 240, 6840));
    platform::setColours(this, QColor(), peche);
    // construit must run first, because chaine_boites connects and orders the boxes it creates.
    construit();
    chaine_boites();

    // Loading.
    const FicheConvocation f = fiche_convocation();
    // The names and class go to labels, not boxes: they are shown as stored and cannot be edited
    // here.
    Label3[0]->setText(f.nom);
    Label3[1]->setText(f.prenom);
    Text1[4]->setText(f.pere);
    Text1[5]->setText(f.adresse1);
    Text1[6]->setText(f.adresse2);
    Label3[2]->setText(f.denom);
    Text1[9]->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    setWindowTitle(QStringLiteral("  "));
    // Kept until quitting, when it is passed to sauve_signataires together with the lines then in
    // the boxes.
    lus_ = lit_signataires();
    Text1[0]->setText(lus_.ligne1);
    Text1[1]->setText(lus_.ligne2);
    platform::centre_fenetre(this);
    // Comes after all widgets exist, since the Arabic layout moves every direct child of the
    // panel.
    legendes_arabes();
    Text1[4]->setFocus(Qt::OtherFocusReason);
}

Form23A::~Form23A() = default;

void Form23A::construit()
{
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setGeometry(twipsRect(120, 120, largeurPanneau, 6600));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setAutoFillBackground(true);
    platform::setColours(SSPanel1, QColor(), fondPanneau);

    // The title spans the panel less 120 twips on each side.
    Label3[3] = makeCaption(QStringLiteral("Label3_3"), QStringLiteral("Convocation"), SSPanel1,
                            twipsRect(120, 120, largeurPanneau - 240, 540), Qt::AlignCenter);
    Label3[3]->setFont(police(QStringLiteral("Comic Sans MS"), 14, true));
    platform::setColours(Label3[3], rougeFonce);

    for (const Legende& l : legendes) {
        const QRect place = twipsRect(l.gauche, l.haut, l.largeur, 360);
        Fr[l.fr] = makeCaption(QStringLiteral("Fr_%1").arg(l.fr), u8(l.texte), SSPanel1, place);
        Lab[l.ar] = makeCaption(QStringLiteral("Lab_%1").arg(l.ar), u8(l.texteAr), SSPanel1, place, aDroite);
        Lab[l.ar]->hide();
    }
    // The pupil's names and class, as stored (Latin in both languages).
    const QRect places[3] = {twipsRect(gaucheBoites, 780, 3060, 360), twipsRect(gaucheBoites, 1200, 3060, 360),
                             twipsRect(6180, 780, 1500, 360)};
    // Three framed read-only labels, placed beside the Nom, Prénom and Classe captions.
    for (int i = 0; i < 3; ++i) {
        Label3[size_t(i)] = new QLabel(SSPanel1);
        Label3[size_t(i)]->setObjectName(QStringLiteral("Label3_%1").arg(i));
        Label3[size_t(i)]->setGeometry(places[i]);
        Label3[size_t(i)]->setFrameShape(QFrame::Box);
        Label3[size_t(i)]->setFont(platform::captionFont());
        Label3[size_t(i)]->setAlignment(Qt::AlignCenter);
        platform::setColours(Label3[size_t(i)], bleuFonce, QColor(255, 255, 225));
        Label3[size_t(i)]->setAutoFillBackground(true);
    }

    // The boxes are built in table order but stored by their own index, so Text1 follows the
    // Text1(i) numbering.
    for (const Boite& b : boites) {
        auto* t = new InputBox(QStringLiteral("Text1_%1").arg(b.index), SSPanel1);
        t->setGeometry(twipsRect(gaucheBoites, b.haut, b.largeur, 360));
        t->setFont(platform::captionFont());
        Text1[size_t(b.index)] = t;
    }
    makeDateBox(Text1[9]);
    Text1[9]->setAlignment(Qt::AlignCenter);
    // The signer lines go to SignData.TXT between double quotes, in Windows-1256.
    makeFileTextBox(Text1[0]);
    makeFileTextBox(Text1[1]);
    // Longer stored texts (a signer file edited by hand) show and stay whole.
    for (const Boite& b : boites)
        limitTyping(Text1[size_t(b.index)], b.longueur);

    // The group keeps the two options exclusive. Option1(0) is Arabic and is checked, and printing
    // passes its state as the language choice.
    auto* langue = new QButtonGroup(this);
    const char* const langues[2] = {"Arabe", "Français"};
    for (int i = 0; i < 2; ++i) {
        Option1[size_t(i)] = new QRadioButton(u8(langues[i]), SSPanel1);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // The options stand 1980 twips apart: the first at 1740, the second at 3720.
        Option1[size_t(i)]->setGeometry(twipsRect(gaucheBoites + i * 1980, 5880, 1860, 360));
        Option1[size_t(i)]->setFont(platform::captionFont());
        langue->addButton(Option1[size_t(i)], i);
    }
    Option1[0]->setChecked(true);

    platform::makePictureButtonRow(
        QStringLiteral("Image1"), 5700, 720,
        {{u8("recu_imprimer"), u8("Imprimer la convocation"), 7020, [this] { imprime_convocation(); }},
         {u8("fermer"), u8("Quitter"), 8160, [this] { quitte(); }}},
        SSPanel1);
}

void Form23A::chaine_boites()
{
    // Enter and Down go on to the date and stop there; Up comes back to the addressee.
    platform::chainBoxes({Text1[4], Text1[5], Text1[6], Text1[7], Text1[8], Text1[9]});
    // From the first signer line to the second, and no further either way.
    for (void (InputBox::*signal)() : {&InputBox::enterPressed, &InputBox::downPressed})
        connect(Text1[0], signal, this, [this] { Text1[1]->setFocus(Qt::TabFocusReason); });
    // Tab runs through the content boxes, then the signer lines, then the options. Tab from the
    // date therefore reaches the first signer line, which Enter does not.
    QWidget* ordre[] = {Text1[4], Text1[5], Text1[6], Text1[7],   Text1[8],
                        Text1[9], Text1[0], Text1[1], Option1[0], Option1[1]};
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

void Form23A::legendes_arabes()
{
    // Only langue 1 gives the Arabic layout; any other value keeps the French one built by
    // construit.
    if (etat().langue != 1)
        return;
    Label3[3]->setText(u8("اسـتـدعـاء"));
    Label3[3]->setFont(police(QStringLiteral("MS Sans Serif"), 14, true));
    Option1[0]->setText(u8("عـربـيـة"));
    Option1[1]->setText(u8("فـرنـسـيـة"));
    for (auto& [i, l] : Lab)
        l->show();
    // The addressee, address and content boxes are right-aligned. The date stays centred and the
    // signer lines keep their alignment.
    for (int i = 4; i <= 8; ++i)
        Text1[size_t(i)]->setAlignment(aDroite);
    for (auto& [i, l] : Fr)
        l->hide();
    // The panel read from the right: captions on the right, boxes and
    // options after them, the pictures on the left.
    for (QWidget* w : SSPanel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        QRect g = w->geometry();
        // Mirrors each child about the panel's width. With a 600-pixel panel, a widget spanning
        // 100 to 199 moves to 400 to 499.
        g.moveLeft(SSPanel1->width() - g.right() - 1);
        w->setGeometry(g);
    }
    // The option texts then stand on the left of their circles, matching the mirrored panel.
    for (QRadioButton* o : Option1)
        o->setLayoutDirection(Qt::RightToLeft);
}

void Form23A::imprime_convocation()
{
    SaisieConvocation s;
    // The names and class come from the labels, so they are printed exactly as they were loaded.
    s.nom = Label3[0]->text();
    s.prenom = Label3[1]->text();
    s.classe = Label3[2]->text();
    s.destinataire = Text1[4]->text();
    s.adresse1 = Text1[5]->text();
    s.adresse2 = Text1[6]->text();
    s.contenu1 = Text1[7]->text();
    s.contenu2 = Text1[8]->text();
    s.date_envoi = Text1[9]->text();
    s.signataire1 = Text1[0]->text();
    s.signataire2 = Text1[1]->text();
    // Every failure has been told; the window stays for another print.
    (void)::imprime_convocation(Option1[0]->isChecked(), s);
}

void Form23A::sauve_signataires()
{
    // Receives both the lines read at opening and those now typed.
    const platform::Status s = ::sauve_signataires(lus_, {Text1[0]->text(), Text1[1]->text()});
    // What was typed is lost when the window goes: always said.
    if (!s.ok())
        MsgBox(texte_erreur(s.error()), mb::Exclamation, platform::programName());
}

void Form23A::quitte()
{
    // Saving comes before unload so the boxes can still be read.
    sauve_signataires();
    unload();
}

void Form23A::desktopClose()
{
    // Closing from the desktop also saves the signer lines.
    quitte();
}
