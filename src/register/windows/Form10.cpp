/*
 * Builds the window for printing pupil lists and gathers its choices for imprime_liste_eleves. The
 * constructor builds the controls, then loads them in a fixed order. It empties the title boxes,
 * writes today's date, clicks the first list kind and the first pupil choice, reads the classes
 * into List1 and sets the print language. The Arabic captions come last. Clicking an option
 * rewrites Text1 as the kind and the pupils chosen, with tag_ carrying the kind from one handler
 * to the other, and choosing a class copies its name into Text2. imprime reads every control into
 * a SaisieListe, checks for struck-off pupils when only those are asked for, and hands the choices
 * on.
 */
#include "register/windows/Form10.h"

#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/seams.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/list_box.h"
#include "register/windows/apparence.h"
#include "shared/etat.h"
#include "shared/listes.h"
#include "shared/messages.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QRadioButton>
#include <QTimer>

using namespace registre;
using platform::MsgBox;
namespace mb = platform::mb;

namespace {

const QColor peche(255, 224, 192);
const QColor fondPanneau(255, 240, 222);
const QColor rougeFonce(128, 0, 0);

// A caption in French and, for an Arabic interface, in Arabic.
struct Legende {
    const char* fr;
    const char* ar;
};
const Legende genres[4] = {
    {"Liste  abrégée", "قـائـمـة مـخـتـصـرة"},
    {"Liste  détaillée", "قـائـمـة مـفـصـلـة"},
    {"Liste  vièrge", "قـائـمـة فـارغـة"},
    {"Etat des règlements", "حـوصـلـة  الـنـفـقـات"},
};
const Legende eleves[3] = {
    {"Scolarisés", "متمدرسون"},
    {"Radiés", "منفصلون"},
    {"Ensemble", "الجميع"},
};
// The print languages, each by its code in `langue`: Arabic first.
const Legende langues[2] = {{" Arabe", "عـربـيـة"}, {" Français", "فـرنـسـيـة"}};
// The Arabic entry carries 1 and the French one -1. imprime treats only 1 as Arabic, and
// setCurrentKey(-1) picks French.
const int codesLangues[2] = {1, -1};

// Label1(i): its caption and place.
struct Etiquette {
    int index;
    Legende texte;
};
// The indexes are Label1's slots. etiquette builds only these four and returns null for any other.
const Etiquette etiquettes[4] = {
    {3, {"Intitulé de la liste", "عـنـوان  الـقـائـمـة"}},
    {2, {"Date ", "الـتاريـخ"}},
    {0, {"Imprimer liste  en ->", "لـغـة  الـطـباعـة"}},
    {4, {"Elèves", "الـنـوعـية"}},
};

// The window's width in twips; the boxes and frames are sized from it. Text1, for example, is 8400
// - 480 = 7920 twips wide, with 240 on each side.
constexpr int largeur = 8400;
// The most that can be typed in Text1 or Text2.
constexpr int longueurTitre = 75;

QLabel* etiquette(int index, const QRect& place, QWidget* parent)
{
    for (const Etiquette& e : etiquettes) {
        if (e.index == index) {
            QLabel* l = makeCaption(QStringLiteral("Label1_%1").arg(index), u8(e.texte.fr), parent, place,
                                    Qt::AlignCenter);
            l->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
            setColours(l, rougeFonce);
            return l;
        }
    }
    return nullptr;
}

// An option answers a click anywhere on it, not only on its circle and caption:
// the captions are short in their wide places.
class Option : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    // rect() is the whole button, so any point inside it counts as a hit.
    bool hitButton(const QPoint& p) const override { return rect().contains(p); }
};

QRadioButton* option(const QString& nom, const char* texte, const QRect& place, QWidget* parent)
{
    auto* b = new Option(u8(texte), parent);
    b->setObjectName(nom);
    b->setGeometry(place);
    b->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    return b;
}

}  // namespace

Form10::Form10(QWidget* parent) : platform::Form(QStringLiteral("Form10"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(largeur, 5040));
    setColours(this, QColor(), peche);
    construit();

    // Loading, in its order.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    Text1->clear();
    Text2->clear();
    // dd/MM/yyyy is 10 characters, the length eventFilter selects on entry.
    Text3->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    Option1[0]->setChecked(true);
    // No Option2 is checked yet, so this writes "Liste  abrégée  (--)" and sets tag_.
    // clic_eleves(0) then rewrites the title as "Liste  abrégée  (Scolarisés)". It has to come
    // second, because it reads tag_.
    clic_genre(0);
    Option2[0]->setChecked(true);
    clic_eleves(0);
    // Each entry carries its class's Num (the Part's List3).
    const platform::Status lues = charge_liste_classes(*List1, true);
    // A failed read is shown, and loading goes on with whatever List1 holds.
    if (!lues.ok())
        MsgBox(texte_erreur(lues.error()), mb::Critical, platform::programName());
    // The first class is selected only when there is one; otherwise imprime finds no key.
    if (List1->count() > 0)
        List1->setListIndex(0);
    // Key -1 selects the French entry.
    Combo1->setCurrentKey(-1);
    // After the title: in an Arabic interface the title keeps its French
    // captions until an option is clicked.
    legendes_arabes();
}

Form10::~Form10() = default;

void Form10::construit()
{
    Label1[3] = etiquette(3, twipsRect(240, 120, largeur - 480, 300), this);
    const auto titre = [this](const QString& nom, int haut) {
        InputBox* b = boite(nom, this, twipsRect(240, haut, largeur - 480, 375), 0, Qt::AlignCenter);
        b->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        limitTyping(b, longueurTitre);
        return b;
    };
    Text1 = titre(QStringLiteral("Text1"), 450);
    Text2 = titre(QStringLiteral("Text2"), 870);
    // Enter moves from Text1 to Text2; Text2 has no such jump.
    connect(Text1, &InputBox::enterPressed, this, [this] { Text2->setFocus(Qt::TabFocusReason); });

    List1 = new platform::ListBox(QStringLiteral("List1"), this);
    List1->setGeometry(twipsRect(240, 1440, 2400, 3420));
    List1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    // Choosing a row copies its text into Text2.
    connect(List1, &platform::ListBox::rowChosen, this, &Form10::clic_classe);

    // The pupils: on the roll, struck off, all.
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setGeometry(twipsRect(2820, 1440, 2400, 1740));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SSPanel1->setLineWidth(2);
    SSPanel1->setAutoFillBackground(true);
    setColours(SSPanel1, QColor(), fondPanneau);
    Label1[4] = etiquette(4, twipsRect(120, 90, 2160, 300), SSPanel1);
    auto* groupeEleves = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)] = option(QStringLiteral("Option2_%1").arg(i), eleves[i].fr,
                                    twipsRect(240, 450 + i * 390, 2040, 330), SSPanel1);
        groupeEleves->addButton(Option2[size_t(i)]);
        connect(Option2[size_t(i)], &QRadioButton::clicked, this, [this, i] { clic_eleves(i); });
    }

    Label1[2] = etiquette(2, twipsRect(2820, 3360, 780, 360), this);
    Text3 = boite(QStringLiteral("Text3"), this, twipsRect(3600, 3360, 1620, 360), 0, Qt::AlignCenter);
    makeDateBox(Text3);
    // The window watches Text3 so that entering it selects the date.
    Text3->installEventFilter(this);

    // The print's language and the list kind.
    frame3d2 = new QFrame(this);
    frame3d2->setObjectName(QStringLiteral("frame3d2"));
    frame3d2->setGeometry(twipsRect(5400, 1440, largeur - 5640, 2520));
    frame3d2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame3d2->setLineWidth(2);
    frame3d2->setAutoFillBackground(true);
    setColours(frame3d2, QColor(), fondPanneau);
    Label1[0] = etiquette(0, twipsRect(120, 90, largeur - 5880, 300), frame3d2);
    Combo1 = new platform::ComboBox(QStringLiteral("Combo1"), frame3d2);
    Combo1->setGeometry(twipsRect(360, 420, largeur - 6360, 345));
    Combo1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    for (int i = 0; i < 2; ++i)
        Combo1->addItem(u8(langues[i].fr), codesLangues[i]);
    auto* groupeGenres = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)] = option(QStringLiteral("Option1_%1").arg(i), genres[i].fr,
                                    twipsRect(240, 930 + i * 390, largeur - 6120, 330), frame3d2);
        groupeGenres->addButton(Option1[size_t(i)]);
        connect(Option1[size_t(i)], &QRadioButton::clicked, this, [this, i] { clic_genre(i); });
    }

    platform::makePictureButtonRow(QStringLiteral("Image1"), 4140, 720,
                                   {{u8("fermer"), u8("Quitter"), 7200, [this] { unload(); }},
                                    {u8("recu_imprimer"), u8("Imprimer la liste"), 5700, [this] { imprime(); }}},
                                   this);

    QWidget* ordre[] = {Text1, Text2,  List1,      Option2[0], Option2[1], Option2[2],
                        Text3, Combo1, Option1[0], Option1[1], Option1[2], Option1[3]};
    // Each control is chained after the one before it, from the titles through the class list and
    // options to the list kinds.
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

void Form10::legendes_arabes()
{
    if (etat().langue != 1)
        return;
    for (const Etiquette& e : etiquettes) {
        // construit has already built these four slots, so none of them is null here.
        QLabel* l = Label1[size_t(e.index)];
        l->setText(u8(e.texte.ar));
        l->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    }
    // Read from the right: the option's circle after its caption.
    for (int i = 0; i < 3; ++i) {
        Option2[size_t(i)]->setText(u8(eleves[i].ar));
        Option2[size_t(i)]->setLayoutDirection(Qt::RightToLeft);
    }
    for (int i = 0; i < 4; ++i) {
        Option1[size_t(i)]->setText(u8(genres[i].ar));
        Option1[size_t(i)]->setLayoutDirection(Qt::RightToLeft);
    }
    // Refilling the combo loses its selection. Key 1 then makes Arabic the print language in an
    // Arabic interface.
    Combo1->clear();
    for (int i = 0; i < 2; ++i)
        Combo1->addItem(u8(langues[i].ar), codesLangues[i]);
    Combo1->setLayoutDirection(Qt::RightToLeft);
    Combo1->setCurrentKey(1);
}

// ---- The title ---------------------------------------------------------------

void Form10::clic_genre(int index)
{
    // Stays "--" when no pupil option is checked yet, as on the first load.
    QString choisis = QStringLiteral("--");
    for (QRadioButton* o : Option2) {
        if (o->isChecked()) {
            choisis = o->text();
            break;
        }
    }
    // The option's current caption is used, so in an Arabic interface the Arabic caption goes into
    // the title.
    Text1->setText(Option1[size_t(index)]->text() + QStringLiteral("  (") + choisis + QLatin1Char(')'));
    // Keeps the kind for clic_eleves, which cannot read it from the group.
    tag_ = Option1[size_t(index)]->text();
}

void Form10::clic_eleves(int index)
{
    // Relies on tag_ from the last kind clicked; the constructor clicks a kind first.
    Text1->setText(tag_ + QStringLiteral("  (") + Option2[size_t(index)]->text() + QLatin1Char(')'));
}

void Form10::clic_classe()
{
    // Any text typed in Text2 is replaced each time a class is chosen.
    Text2->setText(List1->listText());
}

bool Form10::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the date selects its first 10 characters, so typing replaces it.
    if (watched == Text3 && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Text3,
                           [b = Text3] { b->setSelection(0, std::min<int>(10, int(b->text().size()))); });
    return platform::Form::eventFilter(watched, event);
}

// ---- The print ---------------------------------------------------------------

void Form10::imprime()
{
    const QVariant classe = List1->currentKey();
    // A null key means no class is selected.
    if (classe.isNull()) {
        MsgBox(QStringLiteral("Selection Omise"), mb::Critical, QStringLiteral("ATTENTION"));
        return;
    }
    SaisieListe s;
    s.classe = classe.toInt();
    // The group keeps exactly one option checked, and the checked one sets the kind. The default
    // Abregee stays only if none is checked.
    for (int i = 0; i < 4; ++i) {
        if (Option1[size_t(i)]->isChecked())
            s.genre = GenreListe(i);
    }
    for (int i = 0; i < 3; ++i) {
        if (Option2[size_t(i)]->isChecked())
            s.eleves = ElevesListe(i);
    }
    // Only key 1 prints in Arabic; the French key -1 does not.
    s.arabe = Combo1->currentKey().toInt() == 1;
    s.titre = Text1->text();
    s.ligne = Text2->text();
    s.date = Text3->text();

    // controle_radies: nobody of the class ever struck off, nothing to list.
    if (s.eleves == ElevesListe::Radies) {
        const platform::Result<bool> radies = classe_a_des_radies(s.classe);
        if (!radies.ok()) {
            MsgBox(texte_erreur(radies.error()), mb::Critical, platform::programName());
            return;
        }
        if (!radies.value()) {
            MsgBox(QStringLiteral("Aucun enregistrement selon ces critères"), mb::Critical,
                   platform::programName());
            return;
        }
    }
    // Every failure has been told; the window stays for another print.
    (void)imprime_liste_eleves(s);
}

void Form10::desktopClose()
{
    // Closing from the desktop unloads the window like the close picture.
    unload();
}
