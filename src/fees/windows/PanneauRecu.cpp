/*
 * Builds and drives the receipt panel shared by the fees, dossier and advances windows. The
 * constructor lays the widgets out in twips and leaves the panel hidden. charge resets the options
 * and fills the date and the signer block from the shared state, and ouvre shows the panel.
 * imprime picks the language and the number of copies, asks the holding window's Source for the
 * receipt, and lays the typed signer block over it. ferme writes the signer block back to the
 * shared state, so the next charge brings it back, and then runs the window's close callback.
 */
#include "fees/windows/PanneauRecu.h"

#include "fees/windows/controles.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/option_button.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/windows/entry_boxes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>

using platform::police;
using platform::twipsRect;
using namespace controles;

// The fields in order: language choice, copies captions, frame, Arabic captions, characters
// selected, Arabic header, document name. This one has a language choice and copies in a frame,
// with 25 characters selected. Its copies captions have no Arabic text, so legende keeps them
// French.
const ProfilRecu& recu_frais()
{
    static const ProfilRecu p{
        true, {{"(1) exemplaire", nullptr}, {"(2) exemplaires", nullptr}}, true, false, 25, true, "Reçu",
    };
    return p;
}

// Unlike the fees profile, it has Arabic copies captions, captions that turn Arabic, 70 characters
// selected and an always-Arabic receipt header.
const ProfilRecu& recu_dossier()
{
    static const ProfilRecu p{
        true, {{"(1) exemplaire", "نسخة واحدة 1"}, {"(2) exemplaires", "نسختين 2"}}, true, true, 70, false, "Reçu",
    };
    return p;
}

// No language choice: the copies options take the languages' place one over the other, and imprime
// always takes the Arabic path.
const ProfilRecu& recu_avances()
{
    static const ProfilRecu p{
        false,
        {{"Un (1) exemplaire", nullptr}, {"Deux (2) exemplaires", nullptr}},
        false,
        false,
        25,
        false,
        "Reçu d'avance",
    };
    return p;
}

namespace {

// A label's key in Label1 and its French and Arabic captions.
struct Libelle {
    int index;
    Legende texte;
};
const Libelle titres[2] = {{39, {"Imprimer ce reçu en  . . .", "طباعة الوصل في "}},
                           {45, {"Signé par  . . .", "التوقيع"}}};
// The signer boxes' labels: Text12(0) to (3); (4) is the second observation
// line. The observation's label takes an index that the panels beside it leave free.
const Libelle libelles[4] = {{40, {"Date", "تاريخ"}},
                             {42, {"Qualité", "الوظيفة"}},
                             {43, {"Nom", "الإسم"}},
                             {46, {"Observation", "ملاحظة"}}};
// Index 0 is the Arabic option, which imprime and charge rely on: Option4[0] checked means the
// Arabic receipt.
const Legende langues[2] = {{"Arabe", "عربية"}, {"Français", "فرنسية"}};
const int longueurs[5] = {10, 25, 25, 79, 79};

// Layout inside the panel, in twips.
constexpr int gauche = 240;
// The boxes' rows start at y 2040 and step 450 down; each label sits on the same row, 30 lower.
constexpr int gaucheBoites = 1560;
constexpr int hautBoites = 2040;
constexpr int pasBoites = 450;

// Falls back to the French text when the Arabic one is null, so a profile's copies without Arabic
// captions stay French in the Arabic interface.
QString legende(const Legende& l, bool arabe)
{
    return l.texte(arabe && l.ar);
}

}  // namespace

// The profile is kept by reference and must outlive the panel; the three static profiles do.
PanneauRecu::PanneauRecu(const ProfilRecu& profil, Source source, std::function<void()> ferme, const QRect& place,
                         QWidget* parent)
    : QFrame(parent), profil_(profil), source_(std::move(source)), ferme_(std::move(ferme))
{
    setObjectName(QStringLiteral("SSPanel6"));
    setGeometry(place);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    setAutoFillBackground(true);
    setMouseTracking(true);
    platform::setColours(this, QColor(), fondPanneau);
    construit();
    hide();
}

void PanneauRecu::construit()
{
    const QFont gras = police(QStringLiteral("MS Sans Serif"), 8.25, true);
    const QFont titre = police(QStringLiteral("MS Sans Serif"), 9.75, true);
    const QFont boite = police(QStringLiteral("MS Sans Serif"), 9.75, true);

    Label1[39] = etiquette(QStringLiteral("Label1_39"), QString(), twipsRect(gauche, 150, 5400, 330), this);
    Label1[39]->setFont(titre);
    platform::setColours(Label1[39], rougeFonce);

    // Two groups of options: each keeps its own choice.
    auto* langue = new QButtonGroup(this);
    // Built even when the profile hides them, so charge and legendes_arabes always find both
    // entries.
    for (int i = 0; i < 2; ++i) {
        Option4[size_t(i)] = new platform::OptionButton(this);
        Option4[size_t(i)]->setObjectName(QStringLiteral("Option4_%1").arg(i));
        Option4[size_t(i)]->setGeometry(twipsRect(720 + i * 2040, 540, 1800, 330));
        Option4[size_t(i)]->setFont(gras);
        Option4[size_t(i)]->setVisible(profil_.choix_langue);
        langue->addButton(Option4[size_t(i)], i);
    }
    if (profil_.cadre_copies) {
        auto* cadre = new QFrame(this);
        cadre->setObjectName(QStringLiteral("Frame2"));
        cadre->setFrameStyle(QFrame::Box | QFrame::Sunken);
        cadre->setGeometry(twipsRect(600, 960, 5040, 450));
        // Sent behind the copies options, which are created after it and would otherwise be
        // covered.
        cadre->lower();
    }
    // Beside each other under the languages, or one over the other in their place.
    auto* copies = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        Option2[size_t(i)] = new platform::OptionButton(this);
        Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        // With the language choice: x 720 and 3120, at y 1020. Without it: x 720, at y 540 and
        // 960, where the language options would stand.
        Option2[size_t(i)]->setGeometry(profil_.choix_langue ? twipsRect(720 + i * 2400, 1020, 2280, 330)
                                                             : twipsRect(720, 540 + i * 420, 3000, 330));
        Option2[size_t(i)]->setFont(gras);
        copies->addButton(Option2[size_t(i)], i);
    }

    Label1[45] = etiquette(QStringLiteral("Label1_45"), QString(), twipsRect(gauche, 1560, 5400, 330), this);
    Label1[45]->setFont(titre);
    platform::setColours(Label1[45], rougeFonce);

    // Labels for the first four boxes only; the fifth box, the second observation line, has none.
    for (int i = 0; i < 4; ++i) {
        Label1[libelles[i].index] = etiquette(QStringLiteral("Label1_%1").arg(libelles[i].index), QString(),
                                              twipsRect(gauche, hautBoites + i * pasBoites + 30, 1260, 300), this);
        Label1[libelles[i].index]->setFont(gras);
    }
    const int largeurs[5] = {1500, 3600, 3600, 4680, 4680};
    for (int i = 0; i < 5; ++i) {
        auto* b = new platform::InputBox(QStringLiteral("Text12_%1").arg(i), this);
        b->setGeometry(twipsRect(gaucheBoites, hautBoites + i * pasBoites, largeurs[i], 345));
        b->setFont(boite);
        b->setMaxLength(longueurs[i]);
        // Lets eventFilter select the first characters when this box gains focus.
        b->installEventFilter(this);
        Text12[size_t(i)] = b;
    }
    makeDateBox(Text12[0]);
    // A wrong signing date is emptied; the user may go on elsewhere.
    QPointer<platform::InputBox> date(Text12[0]);
    // The QPointer lets the hook do nothing once the box is gone. An empty box is left alone, and
    // the hook always returns true, so leaving is never blocked.
    Text12[0]->setLeaveHook([date] {
        if (date && !date->text().trimmed().isEmpty() && CTRL_Date(date->text()) == 1)
            date->clear();
        return true;
    });
    // The signer block goes to Dir_Data.TXT between double quotes, in Windows-1256.
    for (int i = 1; i < 5; ++i)
        makeFileTextBox(Text12[size_t(i)]);
    makeCapitalsBox(Text12[1], true);
    makeCapitalsBox(Text12[2], true);
    // The order in which the five boxes are chained.
    platform::chainBoxes({Text12[0], Text12[1], Text12[2], Text12[3], Text12[4]});

    auto* survol = new platform::HoverGroup(this);
    // Both pictures are 540 wide: the print one at x 1560 + 4800 − 1380 = 4980, the close one at
    // 5700, with 180 between them.
    Image4[0] = platform::makePictureButton(QStringLiteral("Image4_0"), QStringLiteral("imprimer"),
                                            twipsRect(gaucheBoites + 4800 - 1380, 540, 540, 540), this,
                                            QStringLiteral("Imprimer"));
    Image4[1] = platform::makePictureButton(QStringLiteral("Image4_1"), QStringLiteral("fermer"),
                                            twipsRect(gaucheBoites + 4800 - 660, 540, 540, 540), this,
                                            QStringLiteral("Fermer"));
    for (platform::PictureButton* p : Image4)
        survol->add(p);
    connect(Image4[0], &platform::PictureButton::clicked, this, &PanneauRecu::imprime);
    connect(Image4[1], &platform::PictureButton::clicked, this, &PanneauRecu::ferme);

    // French captions at build time; legendes_arabes may replace them later.
    for (const Libelle& l : titres)
        Label1[l.index]->setText(l.texte.texte(false));
    for (const Libelle& l : libelles)
        Label1[l.index]->setText(l.texte.texte(false));
    for (int i = 0; i < 2; ++i) {
        Option4[size_t(i)]->setText(langues[i].texte(false));
        Option2[size_t(i)]->setText(legende(profil_.copies[i], false));
    }
}

// Only when the profile allows it and the interface language is 1. The headings and options take
// the 9.75 font, while the signer labels only change text and keep their 8.25 font.
void PanneauRecu::legendes_arabes()
{
    if (!profil_.legendes_arabes || etat().langue != 1)
        return;
    const QFont arabe = police(QStringLiteral("MS Sans Serif"), 9.75, true);
    for (const Libelle& l : titres) {
        Label1[l.index]->setText(l.texte.texte(true));
        Label1[l.index]->setFont(arabe);
    }
    for (const Libelle& l : libelles) {
        Label1[l.index]->setText(l.texte.texte(true));
    }
    for (int i = 0; i < 2; ++i) {
        Option4[size_t(i)]->setText(langues[i].texte(true));
        Option4[size_t(i)]->setFont(arabe);
        Option2[size_t(i)]->setText(legende(profil_.copies[i], true));
        Option2[size_t(i)]->setFont(arabe);
    }
}

// Both groups go back to their first option: the Arabic language and one copy.
void PanneauRecu::charge()
{
    const EtatPartage& e = etat();
    Option4[0]->setChecked(true);
    Option2[0]->setChecked(true);
    Text12[0]->setText(platform::today().toString(QStringLiteral("dd/MM/yyyy")));
    Text12[1]->setText(e.signe_qualite);
    Text12[2]->setText(e.signe_nom);
    Text12[3]->setText(e.observation1);
    Text12[4]->setText(e.observation2);
}

void PanneauRecu::ouvre()
{
    show();
    raise();
    // Focusing the date box sends a FocusIn, so eventFilter selects its first characters.
    Text12[0]->setFocus(Qt::OtherFocusReason);
}

// The selection is deferred to after the focus event has been handled. For a 10-character date and
// selection_entree 25, characters 0 to 9 are selected. The event is always passed on, never
// consumed.
bool PanneauRecu::eventFilter(QObject* watched, QEvent* event)
{
    // Entering a box selects its first characters only.
    if (event->type() == QEvent::FocusIn) {
        for (platform::InputBox* b : Text12) {
            if (watched != b)
                continue;
            QPointer<platform::InputBox> box(b);
            const int n = profil_.selection_entree;
            QTimer::singleShot(0, b, [box, n] {
                if (box && box->hasFocus())
                    box->setSelection(0, std::min<int>(n, int(box->text().size())));
            });
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Without a source the receipt starts empty. The signer fields are taken as typed, untrimmed, and
// the document name comes from the profile.
SourceRecu PanneauRecu::source(bool arabe) const
{
    SourceRecu s = source_ ? source_(arabe) : SourceRecu{};
    s.date_signature = Text12[0]->text();
    s.qualite = Text12[1]->text();
    s.signataire = Text12[2]->text();
    s.observation1 = Text12[3]->text();
    s.observation2 = Text12[4]->text();
    s.document = QString::fromUtf8(profil_.document);
    return s;
}

// With no language choice the Arabic receipt is always printed.
void PanneauRecu::imprime()
{
    if (!profil_.choix_langue || Option4[0]->isChecked())
        imprime_recu_arabe();
    else
        imprime_recu_francais();
}

// Option2[1] checked asks for two copies; the print's result is not used.
void PanneauRecu::imprime_recu_francais()
{
    (void)imprime_recu(false, Option2[1]->isChecked(), source(false));
}

// The header argument is 1 when the profile wants an Arabic header, otherwise 0.
void PanneauRecu::imprime_recu_arabe()
{
    (void)imprime_recu(true, Option2[1]->isChecked(), source(true), profil_.entete_arabe ? 1 : 0);
}

// The date is not kept: charge always puts today's date back. The panel is hidden before the
// callback runs, so the callback sees it closed.
void PanneauRecu::ferme()
{
    EtatPartage& e = etat();
    e.signe_qualite = Text12[1]->text().trimmed();
    e.signe_nom = Text12[2]->text().trimmed();
    e.observation1 = Text12[3]->text().trimmed();
    e.observation2 = Text12[4]->text().trimmed();
    hide();
    if (ferme_)
        ferme_();
}
