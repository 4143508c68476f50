/*
 * Builds the first-initialisation dialog: a year box with the following year echoed beside it, and
 * three group boxes of two-digit class-count boxes, one column per cycle, each with a total label
 * kept current as the boxes change. The constructor builds the year row first, then the cycle
 * frames, then proposes a year from today's date. valide checks the year, then reads the three
 * total labels to require at least one class. It gathers every box into a NombresClasses in
 * on-screen order and creates the year before saving the parameters. abandonne ends the whole
 * program after a Yes.
 */
#include "years/windows/F_Init.h"
#include "platform/program_name.h"

#include "frame/parametres.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/seams.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"
#include "years/premiere_init.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

#include <algorithm>

using platform::InputBox;
using platform::MsgBox;
using platform::PictureButton;
using platform::police;
using platform::twipsRect;
namespace mb = platform::mb;

namespace {

// Twips between two count rows: row i starts at 720 + i × 480, so row 2 starts at 1680.
const int rangee = 480;       // from one count row to the next
const int hautRangees = 720;  // first count row inside a frame
// One height for the total label in every frame, below the deepest column: the primary column's
// boxed Presco row starts at 3180 and ends at 3740.
const int hautTotal = 4020;

// Bordered by default; the column headers and the welcome line pass false.
QLabel* etiquette(const QString& objet, const QString& texte, QWidget* parent, const QRect& place,
                  bool bordure = true)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(objet);
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    if (bordure)
        l->setFrameShape(QFrame::Box);
    l->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    return l;
}

// The year box takes 5 characters and the count boxes 2.
InputBox* boite(const QString& objet, QWidget* parent, const QRect& place, int longueur)
{
    auto* b = new InputBox(objet, parent);
    b->setGeometry(place);
    b->setMaxLength(longueur);
    b->setAlignment(Qt::AlignCenter);
    b->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    makeDigitBox(b);
    return b;
}

// A count row: its caption and its box, at row `i` of a frame.
InputBox* rangee_compte(const QString& objet, const QString& legende, QWidget* cadre, int i)
{
    // Row 3, for example, starts at 720 + 3 × 480 = 2160 twips.
    const int haut = hautRangees + i * rangee;
    etiquette(QStringLiteral("Label_") + objet, legende, cadre, twipsRect(120, haut, 1680, 380));
    return boite(objet, cadre, twipsRect(1920, haut, 840, 380), 2);
}

// The last level of a column stands apart, in a box of its own.
InputBox* rangee_encadree(const QString& objet, const QString& legende, QWidget* cadre, int haut)
{
    // The frame sits at x 60 and its box at 1860 inside it, so the box lands at 1920, under the
    // plain rows' boxes. The label at 60 lands at 120, under their labels.
    auto* encadre = new QFrame(cadre);
    encadre->setObjectName(QStringLiteral("Cadre_") + objet);
    encadre->setFrameShape(QFrame::Box);
    encadre->setGeometry(twipsRect(60, haut, 2840, 560));
    etiquette(QStringLiteral("Label_") + objet, legende, encadre, twipsRect(60, 90, 1680, 380));
    return boite(objet, encadre, twipsRect(1860, 90, 840, 380), 2);
}

// The number a box or label shows; an empty one counts 0.
template <class Controle>
int valeur(const Controle* c)
{
    // Used for both the input boxes and the total labels; the value is cut to an int.
    return int(platform::Val(c->text()));
}

}  // namespace

F_Init::F_Init(QWidget* parent) : platform::Form(QStringLiteral("F_Init"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(9360, 6720));

    // construit_cycles chains the tab order from Text3 and adds both Image4 buttons to its hover
    // group, so the year row must exist first.
    construit_annee();
    construit_cycles();

    setWindowTitle(QStringLiteral("Première initialisation"));
    platform::centre_fenetre(this);
    platform::beep();
    // Set after the textChanged connection, so annee_changee runs at once and the next year
    // appears beside the proposal.
    Text3->setText(platform::Str(annee_proposee(platform::today())));
}

void F_Init::construit_annee()
{
    auto* Shape1 =
        new platform::Shape(QStringLiteral("Shape1"), platform::Shape::RoundedRectangle, this, QColor(128, 0, 0));
    Shape1->setGeometry(twipsRect(120, 120, 9120, 1680));

    // Only slots 0, 4, 20 and 21 of Label5 are filled.
    Label5[4] = etiquette(QStringLiteral("Label5_4"), QStringLiteral("Bienvenue dans l'initialisation"), this,
                          twipsRect(240, 200, 6240, 460), false);
    Label5[4]->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label5[4], QColor(128, 0, 0));

    Label5[0] = etiquette(QStringLiteral("Label5_0"), QStringLiteral("  Année Scolaire initiale"), this,
                          twipsRect(360, 900, 3000, 420));
    Text3 = boite(QStringLiteral("Text3"), this, twipsRect(3480, 900, 1080, 420), 5);
    Label5[21] = etiquette(QStringLiteral("Label5_21"), QStringLiteral("/"), this, twipsRect(4620, 900, 300, 420));
    Label5[20] = etiquette(QStringLiteral("Label5_20"), QString(), this, twipsRect(4980, 900, 1080, 420));
    Label5[20]->setFont(Text3->font());
    connect(Text3, &QLineEdit::textChanged, this, &F_Init::annee_changee);

    // Both picture buttons share a top of 420 and a size of 1020 twips; only the left edge
    // differs.
    const auto bouton = [this](int i, const QString& image, const QString& aide, int gauche) {
        auto* b = new PictureButton(QStringLiteral("Image4_") + QString::number(i), this);
        b->setGeometry(twipsRect(gauche, 420, 1020, 1020));
        b->setMargin(platform::twipsToPixels(90));
        b->setSource(image);
        b->setToolTip(aide);
        b->setCursor(Qt::PointingHandCursor);
        Image4[size_t(i)] = b;
    };
    bouton(0, QStringLiteral("nouveau"), QStringLiteral("Créer l'année scolaire"), 6840);
    bouton(1, QStringLiteral("fermer"), QStringLiteral("Abandonner l'initialisation"), 8040);
    connect(Image4[0], &PictureButton::clicked, this, &F_Init::valide);
    connect(Image4[1], &PictureButton::clicked, this, &F_Init::abandonne);
}

void F_Init::construit_cycles()
{
    // Left to right: primary, middle, secondary; SSFrame1's numbers are the old form's.
    const struct {
        int index;
        const char* titre;
        const char* entete;
        int gauche;
    } cadres[3] = {
        {2, "Ens. Primaire", "classes", 120}, {0, "Moyen", " classes", 3200}, {1, "Secondaire", " classes", 6280}};
    for (const auto& c : cadres) {
        auto* cadre = new QGroupBox(QString::fromUtf8(c.titre), this);
        cadre->setObjectName(QStringLiteral("SSFrame1_") + QString::number(c.index));
        cadre->setGeometry(twipsRect(c.gauche, 1920, 2960, 4680));
        cadre->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        etiquette(QStringLiteral("Entete_") + QString::number(c.index), QString::fromUtf8(c.entete), cadre,
                  twipsRect(1920, 300, 840, 320), false);
        SSFrame1[size_t(c.index)] = cadre;
    }

    // TextP[1] is "5 ème P" on row 0 and TextP[5] is "1 ère P" on row 4. Presco follows in its own
    // frame at 720 + 5 × 480 + 60 = 3180.
    static const char* const primaire[5] = {" 5 ème P ", " 4 ème P ", " 3 ème P ", " 2 ème P ", "1 ère P"};
    for (int i = 1; i <= 5; ++i)
        TextP[size_t(i)] = rangee_compte(QStringLiteral("TextP_") + QString::number(i),
                                         QString::fromUtf8(primaire[i - 1]), SSFrame1[2], i - 1);
    TextP[6] = rangee_encadree(QStringLiteral("TextP_6"), QStringLiteral("Presco"), SSFrame1[2],
                               hautRangees + 5 * rangee + 60);

    static const char* const moyen[4] = {" 4 ème M ", " 3 ème M ", " 2 ème M ", " 1 ère M"};
    // The loop runs 4 down to 1, but row 4 − i puts Text1[4] ("4 ème M") on the top row.
    for (int i = 4; i >= 1; --i)
        Text1[size_t(i)] = rangee_compte(QStringLiteral("Text1_") + QString::number(i),
                                         QString::fromUtf8(moyen[4 - i]), SSFrame1[0], 4 - i);

    static const char* const secondaire[3] = {" 3 ème S ", " 2 ème S ", " 1 ère S "};
    // Same descending pattern: Text2[3] is on top, and Text2[0] ("Autre niveau") is boxed at 720 +
    // 3 × 480 + 60 = 2220.
    for (int i = 3; i >= 1; --i)
        Text2[size_t(i)] = rangee_compte(QStringLiteral("Text2_") + QString::number(i),
                                         QString::fromUtf8(secondaire[3 - i]), SSFrame1[1], 3 - i);
    Text2[0] = rangee_encadree(QStringLiteral("Text2_0"), QStringLiteral(" Autre niveau"), SSFrame1[1],
                               hautRangees + 3 * rangee + 60);

    // Maps a cycle number to its frame slot: cycle 1 to frame 2 (primary), 2 to frame 0, 3 to
    // frame 1. Entry 0 is never read.
    const int cadreDuCycle[4] = {0, 2, 0, 1};
    for (int cycle = 1; cycle <= 3; ++cycle) {
        QLabel* total = etiquette(QStringLiteral("TT_") + QString::number(cycle), QString(),
                                  SSFrame1[size_t(cadreDuCycle[cycle])], twipsRect(1920, hautTotal, 840, 420));
        total->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
        platform::setColours(total, QColor(255, 0, 0), QColor(255, 255, 192));
        TT[size_t(cycle)] = total;
    }

    // Each list is one column from top to bottom, the order used for chaining and tab order.
    const QList<InputBox*> colonnes[3] = {
        {TextP[1], TextP[2], TextP[3], TextP[4], TextP[5], TextP[6]},
        {Text1[4], Text1[3], Text1[2], Text1[1]},
        {Text2[3], Text2[2], Text2[1], Text2[0]},
    };
    // Tab order runs from the year box down the primary column, then the middle one, then the
    // secondary one.
    QWidget* precedent = Text3;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        const QList<InputBox*>& colonne = colonnes[cycle - 1];
        platform::chainBoxes(QList<QWidget*>(colonne.begin(), colonne.end()));
        for (InputBox* b : colonne) {
            // Any edit in a column recomputes only that column's total; cycle is captured by
            // value.
            connect(b, &QLineEdit::textChanged, this, [this, cycle] { affiche_total_cycle(cycle); });
            // Lets eventFilter see this box's arrow keys before the box handles them.
            b->installEventFilter(this);
            setTabOrder(precedent, b);
            precedent = b;
        }
    }

    survol_ = new platform::HoverGroup(SSFrame1[0]);
    survol_->watch(SSFrame1[1]);
    survol_->watch(SSFrame1[2]);
    survol_->add(Image4[0]);
    survol_->add(Image4[1]);
}

void F_Init::showEvent(QShowEvent* event)
{
    platform::Form::showEvent(event);
    // The year box takes focus each time the window is shown.
    Text3->setFocus(Qt::OtherFocusReason);
}

bool F_Init::eventFilter(QObject* watched, QEvent* event)
{
    // Only Left and Right with no modifier act; the keypad flag is ignored, so keypad arrows count
    // too.
    if (event->type() == QEvent::KeyPress) {
        const auto* touche = static_cast<QKeyEvent*>(event);
        const bool gauche = touche->key() == Qt::Key_Left;
        if ((gauche || touche->key() == Qt::Key_Right) &&
            (touche->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            // Left and Right go from column to column, never along the two digits.
            QWidget* cible = nullptr;
            // From any primary box, Right goes to the top middle box, Text1[4]. From a middle box,
            // Left goes to TextP[1] and Right to Text2[3]. From a secondary box, Left goes back to
            // Text1[4]. TextP and Text1 skip their unused slot 0; Text2 uses slot 0.
            if (std::find(TextP.begin() + 1, TextP.end(), watched) != TextP.end())
                cible = gauche ? nullptr : Text1[4];
            else if (std::find(Text1.begin() + 1, Text1.end(), watched) != Text1.end())
                cible = gauche ? TextP[1] : Text2[3];
            else if (std::find(Text2.begin(), Text2.end(), watched) != Text2.end())
                cible = gauche ? Text1[4] : nullptr;
            // Left from the primary column, Right from the secondary one, and every other key fall
            // through to the base filter.
            if (cible) {
                cible->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return platform::Form::eventFilter(watched, event);
}

void F_Init::annee_changee()
{
    // For example "2023" shows "2024"; a value not above 0 clears the label.
    const qint64 annee = qint64(platform::Val(Text3->text()));
    Label5[20]->setText(annee > 0 ? platform::Str(annee + 1) : QString());
}

void F_Init::affiche_total_cycle(int cycle)
{
    // For example primary boxes 3, 2 and the rest empty give 5; a zero total leaves the label
    // blank.
    int total = 0;
    if (cycle == 1) {
        for (int i = 1; i <= 6; ++i)
            total += valeur(TextP[size_t(i)]);
    } else if (cycle == 2) {
        for (int i = 1; i <= 4; ++i)
            total += valeur(Text1[size_t(i)]);
    } else {
        for (int i = 0; i <= 3; ++i)
            total += valeur(Text2[size_t(i)]);
    }
    TT[size_t(cycle)]->setText(total > 0 ? platform::Str(total) : QString());
}

void F_Init::valide()
{
    EtatPartage& e = etat();
    // The year is checked before the classes, and focus returns to the first failing box.
    if (!annee_initiale_valide(Text3->text())) {
        MsgBox(QStringLiteral("Année scolaire incorrecte"), mb::Critical, QStringLiteral("ATTENTION"));
        Text3->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Reads the total labels rather than the boxes, so the per-box total updates must have run; a
    // blank label reads 0. Focus then goes to "1 ère P".
    e.nombre_classes = valeur(TT[2]) + valeur(TT[3]) + valeur(TT[1]);
    if (e.nombre_classes == 0) {
        MsgBox(QStringLiteral("Nombre de classes indispensable"), mb::Critical, QStringLiteral("ATTENTION"));
        TextP[5]->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Arrays follow the screen from top to bottom: primaire is TextP[1..6] with Presco last, moyen
    // is Text1[4..1], and secondaire is Text2[3..1] followed by Text2[0].
    NombresClasses nombres;
    for (int i = 1; i <= 6; ++i)
        nombres.primaire[size_t(i - 1)] = valeur(TextP[size_t(i)]);
    for (int i = 4; i >= 1; --i)
        nombres.moyen[size_t(4 - i)] = valeur(Text1[size_t(i)]);
    for (int i = 3; i >= 1; --i)
        nombres.secondaire[size_t(3 - i)] = valeur(Text2[size_t(i)]);
    nombres.secondaire[3] = valeur(Text2[0]);

    // A failure leaves no year behind: the window stays, to try again or abandon.
    if (platform::Status s = cree_premiere_annee(valeur(Text3), nombres); !s.ok()) {
        MsgBox(texte_erreur(s.error()), mb::Critical, QStringLiteral("***  Velmora  ***"));
        return;
    }
    // Once the year exists, a failed parameter save only warns and the window still closes.
    if (platform::Status s = sauve_parametres(); !s.ok())
        MsgBox(texte_erreur(s.error()), mb::Exclamation, platform::programName());
    unload();
}

void F_Init::abandonne()
{
    // Any answer but Yes leaves the window open.
    if (MsgBox(QStringLiteral("Confirmer abandon de l'initialisation"), mb::YesNo | mb::Question,
               QStringLiteral("ATTENTION")) == mb::Yes)
        platform::endProgram();
}

void F_Init::desktopClose()
{
    abandonne();
}
