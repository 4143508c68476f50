/*
 * A window for typing new agents one after the other: eight boxes, the sex and category options
 * and three picture buttons make up the form, and each agent saved becomes a row of the grid
 * below, keyed by the record number that saving returns. A save raises two counts together: the
 * shared etat().nombre_saisies, which numbers the title and the grid's first column, and
 * agents_saisis_, which sizes the grid and gates the take-back and delete buttons. Taking back or
 * deleting reaches only the last row, through dernier_saisi, and oublie_dernier lowers both counts
 * again. The constructor builds the boxes before chaine_boites links them, and it loads the count
 * before the first title is shown.
 */
#include "accounts/windows/Form29.h"

#include "accounts/nouveaux_agents.h"
#include "accounts/windows/apparence.h"
#include "data/champs.h"
#include "data/garde.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/shape.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

using namespace comptes;
using platform::InputBox;
using platform::MsgBox;
using platform::PictureButton;
using platform::twipsRect;
namespace mb = platform::mb;
namespace ch = champs::Agents;

namespace {

// One entry box: its caption, the typing limit and kind handed to prepare_boite, and the index of
// its twin in the right column for the arrow keys.
struct Boite {
    const char* legende;
    int largeur;  // the box's limit
    Frappe frappe;
    int droite;  // the box that Right reaches (Left the other way), -1 none
};

// Text1(0) to Text1(7): the left column, then the right one.
const Boite boites[8] = {
    {"Nom", ch::nom.largeur, Frappe::Capitales, 4},
    {"Prénom", ch::prenom.largeur, Frappe::Initiale, 5},
    {"Né(e) le", ch::naiss.largeur, Frappe::Date, -1},
    {"A", ch::lieu.largeur, Frappe::Initiale, 6},
    {"Téléph.", ch::tel.largeur, Frappe::Libre, -1},
    {"Mail", ch::Mail.largeur, Frappe::Libre, -1},
    // Shorter here than the field: the list's correction takes the whole address.
    {"Adresse", 15, Frappe::Libre, -1},
    {"Ville", ch::ville.largeur, Frappe::Initiale, -1},
};

// A grid column: its header text and its width in twips, used both for the header label and for
// the grid column so that the two line up.
struct Colonne {
    const char* titre;
    int largeur;
};
// The widths add up to 9100 twips, to which construit_grille adds 300 for the grid's frame and
// scroll bar.
const Colonne colonnes[5] = {{"N°", 600}, {"Nom", 2400}, {"Prénom", 2400}, {"Né(e) le", 1300}, {"A", 2400}};

// Also sets the frame's width, with a 120-twip margin on each side (largeurFenetre - 240).
constexpr int largeurFenetre = 9840;

// An option answers clicks on its circle and caption only: it is as wide as they are.
void serre(QRadioButton* option)
{
    // Only the width shrinks to the hint; the height set by setGeometry stays.
    option->resize(option->sizeHint().width(), option->height());
}
// Top of the first row of boxes; rows follow every pasLignes, so they sit at 960, 1440, 1920 and
// 2400 twips.
constexpr int hautLignes = 960;
constexpr int pasLignes = 480;
// Top of the grid; its header labels sit 285 twips above, at 5040.
constexpr int hautGrille = 5325;

}  // namespace

Form29::Form29(QWidget* parent) : platform::Form(QStringLiteral("Form29"), parent)
{
    // Without a close button, the desktop's close reaches desktopClose and from there quitte.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(largeurFenetre, 7920));
    platform::setColours(this, QColor(), fondFenetre);
    setWindowTitle(QStringLiteral("---( NOUVEAUX  ---)"));

    SSFrame1 = panneau(QStringLiteral("SSFrame1"), twipsRect(120, 120, largeurFenetre - 240, 4800), this);
    // A black label of the title's size, 60 twips right of and below Label1[12]; it is created
    // first, so the title covers all of it but its right and lower edges.
    Label1[13] = new QLabel(SSFrame1);
    Label1[13]->setObjectName(QStringLiteral("Label1_13"));
    Label1[13]->setGeometry(twipsRect(2640, 240, 4560, 480));
    platform::setColours(Label1[13], QColor(), Qt::black);
    Label1[12] = legende(QStringLiteral("Label1_12"), QString(), twipsRect(2580, 180, 4560, 480), SSFrame1,
                         Qt::AlignCenter);
    Label1[12]->setFrameShape(QFrame::Box);
    Label1[12]->setFont(platform::police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label1[12], bleuEntete, Qt::white);

    Image1 = platform::makePictureButton(QStringLiteral("Image1"), QStringLiteral("fermer"),
                                         twipsRect(8820, 120, 600, 600), SSFrame1, QStringLiteral("Quitter"));
    // Leaving goes through quitte, which may offer to save what is typed.
    connect(Image1, &PictureButton::clicked, this, &Form29::quitte);

    // The order counts: chaine_boites and the loading step below use the Text1 boxes that
    // construit_boites fills.
    construit_boites();
    construit_options();
    construit_grille();
    chaine_boites();

    auto* survol = new platform::HoverGroup(SSFrame1);
    for (PictureButton* b : {Image1, SSCommand4, SSCommand1, SSCommand3})
        survol->add(b);

    // Loading.
    platform::centre_fenetre(this);
    vide_boites();
    EtatPartage& e = etat();
    // When the count cannot be read, the error is shown and numbering starts from 0, so the title
    // reads "Agent N° : 1".
    const platform::Result<int> actifs = compte_agents_actifs();
    if (!actifs.ok())
        MsgBox(texte_erreur(actifs.error()), mb::Critical, platform::programName());
    e.nombre_saisies = actifs.ok() ? actifs.value() : 0;
    montre_titre();
    // Take-back and delete stay hidden until an agent has been saved in this window.
    montre_boutons(false);
    Text1[0]->setFocus(Qt::OtherFocusReason);
}

Form29::~Form29() = default;

// ---- Layout -----------------------------------------------------------------

void Form29::construit_boites()
{
    // Boxes 0 to 3 fill the left column at x 240 and boxes 4 to 7 the right column at x 4440, row
    // i % 4; for i = 5, the top is 960 + 480 = 1440 and the box starts at 4440 + 1020 = 5460, 3840
    // wide.
    for (int i = 0; i < 8; ++i) {
        const Boite& b = boites[i];
        const bool gauche = i < 4;
        const int haut = hautLignes + (i % 4) * pasLignes;
        const int x = gauche ? 240 : 4440;
        legende(QStringLiteral("Label2_%1").arg(i), u8(b.legende), twipsRect(x, haut, 1020, 375), SSFrame1);
        // The date box is 1440 twips wide in either column; other boxes are 2880 wide on the left
        // and 3840 on the right.
        const int largeur = b.frappe == Frappe::Date ? 1440 : gauche ? 2880 : 3840;
        auto* t = new InputBox(QStringLiteral("Text1_%1").arg(i), SSFrame1);
        t->setGeometry(twipsRect(x + (gauche ? 1140 : 1020), haut, largeur, 375));
        t->setFont(texte_gras());
        prepare_boite(t, b.frappe, b.largeur);
        // The form watches each box for focus-in and the arrow keys; see eventFilter.
        t->installEventFilter(this);
        Text1[size_t(i)] = t;
    }
}

void Form29::construit_options()
{
    // Under the four rows of boxes: 960 + 4 × 480 + 120 = 3000 twips.
    const int haut = hautLignes + 4 * pasLignes + 120;
    legende(QStringLiteral("Label2_8"), QStringLiteral("Sexe"), twipsRect(240, haut, 1080, 375), SSFrame1);
    auto* cadre = new platform::Shape(QStringLiteral("Shape1"), platform::Shape::Rectangle, SSFrame1, Qt::red, 1);
    cadre->setGeometry(twipsRect(1320, haut - 45, 2820, 465));
    sexe_ = new QButtonGroup(this);
    // Slot 0 is empty so that button ids 1 and 2 are the sex values that agent_tape stores.
    const char* const sexes[3] = {nullptr, "Masc.", "Fém."};
    for (int i = 1; i <= 2; ++i) {
        Option1[size_t(i)] = new QRadioButton(u8(sexes[i]), SSFrame1);
        Option1[size_t(i)]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        Option1[size_t(i)]->setGeometry(twipsRect(1440 + (i - 1) * 1320, haut, 1200, 375));
        Option1[size_t(i)]->setFont(texte_gras());
        serre(Option1[size_t(i)]);
        sexe_->addButton(Option1[size_t(i)], i);
    }
    Option1[1]->setChecked(true);

    Frame2 = new QGroupBox(QStringLiteral("  Qualité . . ."), SSFrame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(4440, haut - 240, 4920, 1080));
    Frame2->setFont(texte_gras());
    qualite_ = new QButtonGroup(this);
    const char* const qualites[4] = {"Enseignant", "Administratif", "De service", "Autre"};
    for (int i = 0; i < 4; ++i) {
        Option2[size_t(i)] = new QRadioButton(u8(qualites[i]), Frame2);
        Option2[size_t(i)]->setObjectName(QStringLiteral("Option2_%1").arg(i));
        // Two options per row: i = 3 lands at x 180 + 2400 = 2580 and y 300 + 360 = 660 inside the
        // frame.
        Option2[size_t(i)]->setGeometry(twipsRect(180 + (i % 2) * 2400, 300 + (i / 2) * 360, 2280, 330));
        Option2[size_t(i)]->setFont(texte_gras());
        serre(Option2[size_t(i)]);
        // The button id is the category q, so qualite_->checkedId() gives q with no mapping.
        qualite_->addButton(Option2[size_t(i)], i);
    }
    Option2[0]->setChecked(true);

    // Kept hidden: every new agent is paid by the hour.
    Frame3 = new QGroupBox(QStringLiteral("  Vacation . . ."), SSFrame1);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(twipsRect(4440, haut + 900, 3600, 600));
    vacation_ = new QButtonGroup(this);
    const char* const vacations[3] = {nullptr, "Horaire", "Journée"};
    for (int i = 1; i <= 2; ++i) {
        Option3[size_t(i)] = new QRadioButton(u8(vacations[i]), Frame3);
        Option3[size_t(i)]->setObjectName(QStringLiteral("Option3_%1").arg(i));
        Option3[size_t(i)]->setGeometry(twipsRect(180 + (i - 1) * 1560, 240, 1440, 300));
        vacation_->addButton(Option3[size_t(i)], i);
    }
    // With the frame hidden and remplit_boites leaving this group alone, agent_tape stores
    // vacation 1.
    Option3[1]->setChecked(true);
    Frame3->hide();

    // The three buttons sit under the sex row, at 3720 twips.
    const int hautBoutons = haut + 720;
    SSCommand4 = platform::makePictureButton(QStringLiteral("SSCommand4"), QStringLiteral("supprimer"),
                                             twipsRect(1380, hautBoutons, 615, 615), SSFrame1,
                                             QStringLiteral("Supprimer le dernier agent saisi"));
    SSCommand1 = platform::makePictureButton(QStringLiteral("SSCommand1"), QStringLiteral("enregistrer"),
                                             twipsRect(2160, hautBoutons, 615, 615), SSFrame1,
                                             QStringLiteral("Enregistrer l'agent"));
    SSCommand3 = platform::makePictureButton(QStringLiteral("SSCommand3"), QStringLiteral("reprendre_agent"),
                                             twipsRect(2940, hautBoutons, 615, 615), SSFrame1,
                                             QStringLiteral("Reprendre le dernier agent saisi"));
    connect(SSCommand1, &PictureButton::clicked, this, &Form29::enregistre_agent);
    connect(SSCommand3, &PictureButton::clicked, this, &Form29::reprend_dernier);
    connect(SSCommand4, &PictureButton::clicked, this, &Form29::supprime_dernier);
}

void Form29::construit_grille()
{
    // Headers start 15 twips right of the grid's left edge (240) to clear its frame.
    int x = 255;
    for (int c = 0; c < 5; ++c) {
        entete(QStringLiteral("Label3_%1").arg(c), u8(colonnes[c].titre),
               twipsRect(x, hautGrille - 285, colonnes[c].largeur, 285), this);
        x += colonnes[c].largeur;
    }
    Grid1 = new platform::Grid(QStringLiteral("Grid1"), this);
    Grid1->setGeometry(twipsRect(240, hautGrille, 9100 + 300, 2400));
    Grid1->setFont(platform::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid1->setCols(5);
    Grid1->setRowHeightTwips(285);
    // One row to start; enregistre_agent fills row 0 for the first agent and adds rows only from
    // the second.
    Grid1->setRows(1);
    for (int c = 0; c < 5; ++c) {
        Grid1->setColWidth(c, colonnes[c].largeur);
        Grid1->setColAlignment(c, c == 0 ? platform::Grid::Centre : platform::Grid::Left);
    }
    // The two buttons act on the last agent entered: the highlight stays on
    // his row, however the keys move it.
    connect(Grid1, &platform::Grid::rowChanged, this, [this] {
        // Nothing is pinned before the first save, when agents_saisis_ is 0.
        if (agents_saisis_ > 0)
            Grid1->setRow(agents_saisis_ - 1);
    });
}

void Form29::chaine_boites()
{
    // Enter and Down move to the next box, Up to the previous one; box 7 has no next and box 0 no
    // previous; Tab follows 0 to 7, the left column then the right.
    for (int i = 0; i < 8; ++i) {
        InputBox* t = Text1[size_t(i)];
        if (i < 7) {
            connect(t, &InputBox::enterPressed, this,
                    [this, i] { Text1[size_t(i) + 1]->setFocus(Qt::TabFocusReason); });
            connect(t, &InputBox::downPressed, this,
                    [this, i] { Text1[size_t(i) + 1]->setFocus(Qt::TabFocusReason); });
        }
        if (i > 0)
            connect(t, &InputBox::upPressed, this,
                    [this, i] { Text1[size_t(i) - 1]->setFocus(Qt::TabFocusReason); });
        if (i > 0)
            setTabOrder(Text1[size_t(i) - 1], t);
    }
}

bool Form29::eventFilter(QObject* watched, QEvent* event)
{
    auto* t = qobject_cast<InputBox*>(watched);
    if (t && event->type() == QEvent::FocusIn) {
        // Entering a box selects what it holds, so typing replaces it.
        QTimer::singleShot(0, t, [t] { t->setSelection(0, std::min<int>(20, int(t->text().size()))); });
    } else if (t && event->type() == QEvent::KeyPress) {
        // Right at the end of a box reaches its twin in the right column, Left
        // at its start the left one; elsewhere they move the caret.
        const int k = static_cast<QKeyEvent*>(event)->key();
        // The twins from boites are 0 with 4, 1 with 5 and 3 with 6; boxes 2, 4, 5, 6 and 7 reach
        // no box through Right.
        for (int i = 0; i < 8; ++i) {
            const int droite = boites[i].droite;
            if (droite < 0)
                continue;
            if (k == Qt::Key_Right && t == Text1[size_t(i)] && !t->hasSelectedText() &&
                t->cursorPosition() == t->text().size()) {
                Text1[size_t(droite)]->setFocus(Qt::TabFocusReason);
                // Returning true eats the key, so the caret in the box left behind does not move.
                return true;
            }
            if (k == Qt::Key_Left && t == Text1[size_t(droite)] && !t->hasSelectedText() &&
                t->cursorPosition() == 0) {
                Text1[size_t(i)]->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
    }
    return platform::Form::eventFilter(watched, event);
}

// ---- The boxes ----------------------------------------------------------------

void Form29::vide_boites()
{
    // Only the boxes are cleared; sex and category keep their choice for the next agent.
    for (InputBox* t : Text1)
        t->clear();
}

void Form29::montre_titre()
{
    // Shows the number the next agent will get: with 12 entries counted, "(Agent N° : 13 )".
    Label1[12]->setText(QStringLiteral("(Agent N° : ") + platform::Str(etat().nombre_saisies + 1) +
                        QStringLiteral(" )"));
}

Agent Form29::agent_tape() const
{
    Agent a;
    a.nom = Text1[0]->text();
    a.prenom = Text1[1]->text();
    a.naiss = Text1[2]->text();
    a.lieu = Text1[3]->text();
    a.tel = Text1[4]->text();
    a.Mail = Text1[5]->text();
    a.Adr = Text1[6]->text();
    a.ville = Text1[7]->text();
    // Sex is 1 for Option1[1] checked, otherwise 2.
    a.sexe = Option1[1]->isChecked() ? 1 : 2;
    // checkedId() gives -1 when no button is checked; that is stored as category 0.
    a.q = std::max(0, qualite_->checkedId());
    a.vacation = Option3[1]->isChecked() ? 1 : 2;
    return a;
}

// Every box and both choices as the agent was stored, so that nothing typed
// is lost by taking him back.
void Form29::remplit_boites(const Agent& a)
{
    // A missing birth date goes into its box as empty text.
    const QString textes[8] = {a.nom, a.prenom, a.naiss.value_or(QString()), a.lieu, a.tel, a.Mail,
                               a.Adr, a.ville};
    for (int i = 0; i < 8; ++i)
        Text1[size_t(i)]->setText(textes[i]);
    // Any sex value other than 2 checks "Masc.".
    Option1[a.sexe == 2 ? 2 : 1]->setChecked(true);
    // A category outside 0 to 3 leaves the current choice checked.
    if (a.q >= 0 && a.q <= 3)
        Option2[size_t(a.q)]->setChecked(true);
}

void Form29::montre_boutons(bool visibles)
{
    SSCommand3->setVisible(visibles);
    SSCommand4->setVisible(visibles);
}

void Form29::clic_grille()
{
    // With no agent saved, nothing is highlighted and the buttons stay as they are.
    if (agents_saisis_ <= 0)
        return;
    Grid1->setRow(agents_saisis_ - 1);
    montre_boutons(true);
}

// ---- The actions ----------------------------------------------------------------

bool Form29::refuse_annee_anterieure()
{
    if (!annee_anterieure_ouverte())
        return false;
    MsgBox(texte_annee_anterieure());
    return true;
}

bool Form29::enregistre_agent()
{
    // An earlier year opens read-only; the message is shown and nothing is saved.
    if (refuse_annee_anterieure())
        return false;
    // Both the name and the first name must pass nom_saisi; the focus goes back to the name box.
    if (!nom_saisi(Text1[0]->text()) || !nom_saisi(Text1[1]->text())) {
        MsgBox(QStringLiteral("Saisie incomplète"), mb::Exclamation, platform::programName());
        Text1[0]->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // A click on the picture leaves the focus in the birth-date box: its
    // check runs here as when the box is left, so no impossible date is stored.
    InputBox* naissance = Text1[2];
    // An empty birth date is allowed; only a typed one goes through CTRL_Date.
    if (!naissance->text().trimmed().isEmpty() && CTRL_Date(naissance->text()) == 1) {
        naissance->clear();
        naissance->setFocus(Qt::OtherFocusReason);
        return false;
    }
    const Agent a = agent_tape();
    const platform::Result<qint32> num = enregistre_nouvel_agent(a);
    if (!num.ok()) {
        // Nothing stored: the boxes keep what was typed.
        MsgBox(texte_erreur(num.error()), mb::Critical, platform::programName());
        return false;
    }
    // The shared count and the window's count rise together only once the record is stored.
    const int n = ++etat().nombre_saisies;
    ++agents_saisis_;
    // Row 0 exists from construit_grille, so the grid grows from the second agent on: after the
    // third save there are 3 rows, and row 2 is filled.
    if (agents_saisis_ > 1)
        Grid1->setRows(agents_saisis_);
    const int ligne = agents_saisis_ - 1;
    // The row's key keeps the record number that dernier_saisi reads back.
    Grid1->setKey(ligne, num.value());
    Grid1->setText(ligne, 0, platform::Str(n));
    const QString cellules[4] = {a.nom, a.prenom, a.naiss.value_or(QString()), a.lieu};
    for (int c = 1; c <= 4; ++c)
        Grid1->setText(ligne, c, QLatin1Char(' ') + cellules[c - 1].trimmed());
    vide_boites();
    // Highlights the new last row and shows the take-back and delete buttons.
    clic_grille();
    montre_titre();
    Text1[0]->setFocus(Qt::OtherFocusReason);
    return true;
}

qint32 Form29::dernier_saisi() const
{
    // Callers check agents_saisis_ > 0 first, so the row index is never negative.
    return Grid1->key(agents_saisis_ - 1).toInt();
}

void Form29::oublie_dernier()
{
    --etat().nombre_saisies;
    --agents_saisis_;
    montre_titre();
    // With no agent left, the single row is cleared rather than removed, back to the state of
    // construit_grille, so the next save fills row 0 again.
    if (agents_saisis_ <= 0) {
        Grid1->clearRow();
        Grid1->clearContents();
        montre_boutons(false);
    } else {
        // Before the count fell the grid had one row per agent, so rows() - 1 is the removed
        // agent's row: with 3 rows, row 2 goes.
        Grid1->removeItem(Grid1->rows() - 1);
        clic_grille();
    }
}

void Form29::reprend_dernier()
{
    // Acts only when an agent has been saved here and the current year is open.
    if (agents_saisis_ <= 0 || refuse_annee_anterieure())
        return;
    if (MsgBox(QStringLiteral("Modification du dernier enregistrement"), mb::YesNo | mb::Question,
               QStringLiteral("Confirmation")) != mb::Yes)
        return;
    // Read first: when reading fails, the counts, grid and boxes stay untouched.
    const platform::Result<Agent> a = reprend_agent(dernier_saisi());
    if (!a.ok()) {
        MsgBox(texte_erreur(a.error()), mb::Critical, platform::programName());
        return;
    }
    // The counts and grid drop the agent before his data refills the boxes, so saving again gives
    // him a new row and number.
    oublie_dernier();
    vide_boites();
    remplit_boites(a.value());
    Text1[0]->setFocus(Qt::OtherFocusReason);
}

void Form29::supprime_dernier()
{
    if (agents_saisis_ <= 0 || refuse_annee_anterieure())
        return;
    if (MsgBox(QStringLiteral("Suppression du dernier enregistrement"), mb::YesNo | mb::Question,
               QStringLiteral("Confirmation")) != mb::Yes)
        return;
    // The counts and grid change only once the deletion succeeded.
    if (const platform::Status s = supprime_dernier_agent(dernier_saisi()); !s.ok()) {
        MsgBox(texte_erreur(s.error()), mb::Critical, platform::programName());
        return;
    }
    oublie_dernier();
}

void Form29::quitte()
{
    // The save offer appears only when both name boxes pass nom_saisi; otherwise the window closes
    // without asking.
    if (nom_saisi(Text1[0]->text()) && nom_saisi(Text1[1]->text()) &&
        MsgBox(QStringLiteral("Enregistrer Cet Agent ?"), mb::YesNo | mb::Question, platform::programName()) ==
            mb::Yes) {
        // A save that failed keeps the window open with what was typed; an
        // earlier year can never store it, so the window goes.
        if (!enregistre_agent() && !annee_anterieure_ouverte())
            return;
    }
    // Reached after a "No", after a save that succeeded, and in an earlier year whatever the save
    // gave.
    unload();
}

void Form29::desktopClose()
{
    // The desktop's close asks the same question as the exit picture.
    quitte();
}
