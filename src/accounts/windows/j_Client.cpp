/*
 * Lists the agents in an eight-column grid, where the user can zoom into an agent's account,
 * correct or delete an agent, filter the list, print it or leave. The constructor builds the
 * toolbar, the grid, a hidden filter panel and a hidden correction frame, then loads the list on
 * default criteria. Each row's key holds the agent's Num, and listing_ caches the agents read,
 * keyed by Num, so later lookups can skip the base. Opening the filter or the correction disables
 * the grid, hides five toolbar buttons and sets mode_, and retour_liste undoes all three. Row
 * changes write the selected agent into etat().agent_courant, which the account window shows.
 */
#include "accounts/windows/j_Client.h"

#include "accounts/windows/apparence.h"
#include "data/champs.h"
#include "data/garde.h"
#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/window_registry.h"
#include "platform/windows/colours.h"
#include "platform/windows/combo_box.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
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

// Layout, in twips.
constexpr int largeurFenetre = 12480;
constexpr int hauteurFenetre = 7920;
constexpr int gaucheGrille = 240;
// The top of the column headers: the grid starts one row below them, and both panels start 120
// twips above them.
constexpr int hautEntetes = 1500;
constexpr int hautGrille = hautEntetes + 285;
constexpr int hauteurGrille = 5880;
// One grid row is as tall as the headers, 285 twips.
constexpr int hauteurLigne = 285;

// A grid column: its header text and its width in twips, used for both the header labels and the
// grid's column widths.
struct Colonne {
    const char* titre;
    int largeur;
};
// The widths add up to 11520, so the headers, starting at 255, end at 11775.
const Colonne colonnes[8] = {{"N°", 600},   {"Nom", 2280},  {"Prénom", 2040}, {"Sexe", 600},
                             {"Tél", 1500}, {"Mail", 2340}, {"Statut", 1560}, {"Ach", 600}};

struct Outil {
    const char* legende;
    const char* image;
};
// The toolbar in click order: index i picks the action in construit_barre's switch. The last one,
// Quitter, stays visible when barre_agents hides the first five.
const Outil outils[6] = {{"ZOOM", "zoom_agent"}, {"Modifier", "corriger"},       {"Supprimer", "supprimer"},
                         {"Filtre", "filtre"},   {"Imprimer", "imprimer_liste"}, {"Quitter", "fermer"}};

// Shown in the combo as written, leading space included. The position of each is what the filter
// sends.
const char* const statuts[5] = {" Ensemble", " Enseignants", " Administatifs", " Pers. de service", " Autre"};

// The correction's boxes in the order Enter, Down and Up go through them.
struct Boite {
    const char* nom;
    const char* legende;
    // The field's stored width, passed to prepare_boite. It also sets the box's shown width in
    // construit_fiche.
    int largeur;
    Frappe frappe;
};
// Indices 0 and 1 go to Text3, and 2 to 6 go to Text1[3] to Text1[7], matching the box names. The
// sex options sit between index 2 and index 3.
const Boite boites[7] = {
    {"Text3_0", "Nom", ch::nom.largeur, Frappe::Capitales},
    {"Text3_1", "Prénom", ch::prenom.largeur, Frappe::Initiale},
    {"Text1_3", "Né(e) le", ch::naiss.largeur, Frappe::Date},
    {"Text1_4", "Téléphone", ch::tel.largeur, Frappe::Chiffres},
    {"Text1_5", "Mail", ch::Mail.largeur, Frappe::Libre},
    {"Text1_6", "Adresse", ch::Adr.largeur, Frappe::Initiale},
    {"Text1_7", "Localité", ch::ville.largeur, Frappe::Initiale},
};

// An option answers clicks on its circle and caption only.
void serre(QRadioButton* option)
{
    // The placement's height stays, and only the width follows the caption's size hint.
    option->resize(option->sizeHint().width(), option->height());
}

// A bold radio button, narrowed by serre and added to groupe under id; checkedId later gives that
// id back.
QRadioButton* option(const QString& nom, const char* texte, const QRect& place, QWidget* parent,
                     QButtonGroup* groupe, int id)
{
    auto* o = new QRadioButton(u8(texte), parent);
    o->setObjectName(nom);
    o->setGeometry(place);
    o->setFont(texte_gras());
    serre(o);
    groupe->addButton(o, id);
    return o;
}

// A bold titled group box, whose children are placed relative to it.
QGroupBox* cadre(const QString& nom, const char* titre, const QRect& place, QWidget* parent)
{
    auto* g = new QGroupBox(u8(titre), parent);
    g->setObjectName(nom);
    g->setGeometry(place);
    g->setFont(texte_gras());
    return g;
}

// A title on its dark shadow, as the old forms drew them.
QLabel* titre_ombre(const QString& nom, const char* texte, const QRect& place, QWidget* parent)
{
    // The shadow is created first, so the title created after it stacks above it. The shadow is
    // offset by 4 in each direction, and that offset is what shows beneath.
    auto* ombre = new QLabel(parent);
    ombre->setObjectName(nom + QStringLiteral("_ombre"));
    ombre->setGeometry(place.translated(4, 4));
    platform::setColours(ombre, QColor(), Qt::black);
    QLabel* t = legende(nom, u8(texte), place, parent, Qt::AlignCenter);
    t->setFrameShape(QFrame::Box);
    // Filled, so the shadow does not show through the title.
    t->setAutoFillBackground(true);
    t->setFont(platform::police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(t, Qt::white, bleuEntete);
    return t;
}

}  // namespace

j_Client::j_Client(QWidget* parent) : platform::Form(QStringLiteral("j_Client"), parent)
{
    // A title bar with no close button, so closing goes through Quitter or desktopClose.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(largeurFenetre, hauteurFenetre));
    platform::setColours(this, QColor(), fondFenetre);
    setMouseTracking(true);

    titre_ombre(QStringLiteral("SSPanel1"), "Agents", twipsRect(240, 240, 2400, 600), this);
    construit_barre();
    construit_grille();
    construit_filtre();
    construit_fiche();
    // Must follow construit_fiche, which creates the boxes this links.
    chaine_boites();

    // Loading.
    setWindowTitle(QStringLiteral(" "));
    platform::centre_fenetre(this);
    // Column widths and alignments are set before the first load fills the rows.
    prepare_grille_agents();
    Combo1->setCurrentIndex(0);
    // The first read uses default criteria, not the filter panel's fields.
    criteres_ = {};
    charge_liste_agents();
    Grid1->setFocus(Qt::OtherFocusReason);
}

j_Client::~j_Client() = default;

// ---- Layout -----------------------------------------------------------------

void j_Client::construit_barre()
{
    auto* survol = new platform::HoverGroup(this);
    for (int i = 0; i < 6; ++i) {
        // Buttons are 1560 twips apart from 3000. For example, i = 5 starts at 10800, with its
        // picture at 11220 and a caption 1440 wide.
        const int gauche = 3000 + i * 1560;
        PictureButton* b =
            bouton_legende(QStringLiteral("Crecettes_%1").arg(i), QStringLiteral("Label3_%1").arg(i),
                           u8(outils[i].legende), QString::fromUtf8(outils[i].image),
                           twipsRect(gauche + 420, 180, 600, 600), twipsRect(gauche, 810, 1440, 285), this);
        survol->add(b);
        Crecettes[size_t(i)] = b;
        // A click puts out the picture's light first.
        connect(b, &PictureButton::clicked, this, [this, b, i] {
            b->setHighlighted(false);
            // The cases follow the order of outils.
            switch (i) {
            case 0:
                zoom();
                break;
            case 1:
                modifie();
                break;
            case 2:
                supprime_agent();
                break;
            case 3:
                filtre();
                break;
            case 4:
                imprime();
                break;
            default:
                quitte();
                break;
            }
        });
    }
}

void j_Client::construit_grille()
{
    // The headers start 15 twips inside the grid's left edge.
    int x = gaucheGrille + 15;
    for (int c = 0; c < 8; ++c) {
        entete(QStringLiteral("Label1_%1").arg(c), u8(colonnes[c].titre),
               twipsRect(x, hautEntetes, colonnes[c].largeur, 285), this);
        x += colonnes[c].largeur;
    }
    Grid1 = new platform::Grid(QStringLiteral("Grid1"), this);
    // The width covers the columns, the inset and 300 twips for the scrollbar that is always
    // shown: 11775 - 240 + 300 = 11835.
    Grid1->setGeometry(twipsRect(gaucheGrille, hautGrille, x - gaucheGrille + 300, hauteurGrille));
    Grid1->setFont(platform::police(QStringLiteral("MS Sans Serif"), 8.25, true));
    Grid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Grid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Grid1->setCols(8);
    Grid1->setRowHeightTwips(hauteurLigne);
    // One empty row before any load. Loading nothing and deleting the last agent both come back to
    // this state.
    Grid1->setRows(1);
    // Each row change updates agent_courant through clic_grille.
    connect(Grid1, &platform::Grid::rowChanged, this, &j_Client::clic_grille);
    connect(Grid1, &platform::Grid::dblClick, this, &j_Client::zoom);
}

void j_Client::construit_filtre()
{
    // The panel stays hidden, from the end of construit_filtre until filtre shows it.
    SSPanel3 = panneau(QStringLiteral("SSPanel3"), twipsRect(7080, hautEntetes - 120, 5160, 5400), this);
    titre_ombre(QStringLiteral("Label4"), "Afficher ...", twipsRect(240, 180, 3240, 450), SSPanel3);
    const char* const noms[2] = {"Nom", "Prénom"};
    for (int i = 0; i < 2; ++i) {
        // The two name rows sit at 900 and 1380.
        const int haut = 900 + i * 480;
        legende(QStringLiteral("Label5_%1").arg(i), u8(noms[i]), twipsRect(240, haut, 1080, 375), SSPanel3);
        auto* t = new InputBox(QStringLiteral("Text2_%1").arg(i), SSPanel3);
        t->setGeometry(twipsRect(1380, haut, 3480, 375));
        t->setFont(texte_gras());
        limitTyping(t, 20);
        t->installEventFilter(this);
        Text2[size_t(i)] = t;
    }
    connect(Text2[0], &InputBox::enterPressed, this, [this] { Text2[1]->setFocus(Qt::TabFocusReason); });
    connect(Text2[0], &InputBox::downPressed, this, [this] { Text2[1]->setFocus(Qt::TabFocusReason); });
    connect(Text2[1], &InputBox::upPressed, this, [this] { Text2[0]->setFocus(Qt::TabFocusReason); });
    // Enter in the first-name box applies the filter, as the Afficher button does.
    connect(Text2[1], &InputBox::enterPressed, this, &j_Client::construit_filtre_agents);

    legende(QStringLiteral("Label5_2"), QStringLiteral("Statut"), twipsRect(240, 1860, 1080, 375), SSPanel3);
    Combo1 = new platform::ComboBox(QStringLiteral("Combo1"), SSPanel3);
    Combo1->setGeometry(twipsRect(1380, 1860, 3480, 375));
    Combo1->setFont(texte_gras());
    // Each status by its value in the criteria, "Tous" 0 first.
    int statut = 0;
    for (const char* s : statuts)
        Combo1->addItem(u8(s), statut++);

    const char* const sexes[3] = {"Ensemble", "Masculin", "Féminin"};
    const char* const archivages[3] = {"Ensemble", "Récents", "Archivés"};
    SSFrame2[0] = cadre(QStringLiteral("SSFrame2_0"), "Sexe", twipsRect(240, 2460, 2280, 1620), SSPanel3);
    SSFrame2[1] = cadre(QStringLiteral("SSFrame2_1"), "Archivage", twipsRect(2640, 2460, 2280, 1620), SSPanel3);
    // Ids 0 to 2 of each group are the criterion values sent by construit_filtre_agents.
    sexe_filtre_ = new QButtonGroup(this);
    archivage_filtre_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        SSOption3[size_t(i)] = option(QStringLiteral("SSOption3_%1").arg(i), sexes[i],
                                      twipsRect(180, 330 + i * 390, 1980, 330), SSFrame2[0], sexe_filtre_, i);
        SSOption4[size_t(i)] = option(QStringLiteral("SSOption4_%1").arg(i), archivages[i],
                                      twipsRect(180, 330 + i * 390, 1980, 330), SSFrame2[1], archivage_filtre_, i);
    }
    // "Ensemble" is checked in both groups, so each starts with an id of 0.
    SSOption3[0]->setChecked(true);
    SSOption4[0]->setChecked(true);

    Image2[0] = platform::makePictureButton(QStringLiteral("Image2_0"), QStringLiteral("valider"),
                                            twipsRect(1560, 4380, 720, 720), SSPanel3, QStringLiteral("Afficher"));
    Image2[1] = platform::makePictureButton(QStringLiteral("Image2_1"), QStringLiteral("fermer"),
                                            twipsRect(2880, 4380, 720, 720), SSPanel3, QStringLiteral("Fermer"));
    auto* survol = new platform::HoverGroup(SSPanel3);
    for (PictureButton* b : Image2) {
        survol->add(b);
        // Connected before the actions below, so the light goes out before the action runs.
        connect(b, &PictureButton::clicked, b, [b] { b->setHighlighted(false); });
    }
    connect(Image2[0], &PictureButton::clicked, this, &j_Client::construit_filtre_agents);
    // Fermer leaves the criteria and the list as they were.
    connect(Image2[1], &PictureButton::clicked, this, [this] { retour_liste(SSPanel3); });
    SSPanel3->hide();
}

void j_Client::construit_fiche()
{
    // The frame covers most of the window and stays hidden until modifie shows it.
    SSFrame1 = panneau(QStringLiteral("SSFrame1"), twipsRect(600, hautEntetes - 120, 11280, 5520), this);
    titre_ombre(QStringLiteral("SSPanel2_0"), "Correction", twipsRect(240, 180, 3000, 450), SSFrame1);
    Image1[0] =
        platform::makePictureButton(QStringLiteral("Image1_0"), QStringLiteral("enregistrer"),
                                    twipsRect(9480, 120, 600, 600), SSFrame1, QStringLiteral("Enregistrer"));
    Image1[1] = platform::makePictureButton(QStringLiteral("Image1_1"), QStringLiteral("fermer"),
                                            twipsRect(10320, 120, 600, 600), SSFrame1, QStringLiteral("Fermer"));
    auto* survol = new platform::HoverGroup(SSFrame1);
    for (PictureButton* b : Image1)
        survol->add(b);
    connect(Image1[0], &PictureButton::clicked, this, &j_Client::enregistre_fiche_agent);
    // Fermer drops what was typed, unsaved.
    connect(Image1[1], &PictureButton::clicked, this, [this] { retour_liste(SSFrame1); });

    // The left column: the boxes, with the sex after the birth date.
    for (int i = 0; i < 7; ++i) {
        const Boite& b = boites[i];
        // The first three boxes go at 960 + 480·i, then one row is skipped for the sex. For
        // example, i = 3 (Téléphone) lands at 960 + 4·480 = 2880, which leaves 2400 for the
        // options.
        const int haut = 960 + (i < 3 ? i : i + 1) * 480;
        legende(QStringLiteral("Label2_%1").arg(i), u8(b.legende), twipsRect(240, haut, 1320, 375), SSFrame1);
        auto* t = new InputBox(QString::fromLatin1(b.nom), SSFrame1);
        // Date boxes are 1440 twips wide. Other boxes go by stored width: over 20 gives 4800,
        // otherwise 3240.
        const int largeur = b.frappe == Frappe::Date ? 1440 : b.largeur > 20 ? 4800 : 3240;
        t->setGeometry(twipsRect(1620, haut, largeur, 375));
        t->setFont(texte_gras());
        prepare_boite(t, b.frappe, b.largeur);
        // Lets eventFilter select the box's text when the box gets focus.
        t->installEventFilter(this);
        // Text1 is indexed by i + 1, so Text1[3] is the birth date and Text1[0] to Text1[2] are
        // not set here.
        if (i < 2)
            Text3[size_t(i)] = t;
        else
            Text1[size_t(i + 1)] = t;
    }
    const int hautSexe = 960 + 3 * 480;
    legende(QStringLiteral("Label2_7"), QStringLiteral("Sexe"), twipsRect(240, hautSexe, 1320, 375), SSFrame1);
    // Ids 1 and 2 match the values of Agent::sexe.
    sexe_ = new QButtonGroup(this);
    Option1[1] =
        option(QStringLiteral("Option1_1"), "Masc.", twipsRect(1680, hautSexe, 1200, 375), SSFrame1, sexe_, 1);
    Option1[2] =
        option(QStringLiteral("Option1_2"), "Fém.", twipsRect(3000, hautSexe, 1200, 375), SSFrame1, sexe_, 2);

    // The right column.
    QGroupBox* qualite =
        cadre(QStringLiteral("Frame2"), "  Qualité . . .", twipsRect(6960, 960, 4080, 1500), SSFrame1);
    // Ids 0 to 3 are Agent::q.
    qualite_ = new QButtonGroup(this);
    const char* const qualites[4] = {"Enseignant", "Administratif", "De service", "Autre"};
    // Two per row. For example, i = 3 goes to x 2160, y 840.
    for (int i = 0; i < 4; ++i)
        Option2[size_t(i)] =
            option(QStringLiteral("Option2_%1").arg(i), qualites[i],
                   twipsRect(240 + (i % 2) * 1920, 360 + (i / 2) * 480, 1800, 330), qualite, qualite_, i);
    QGroupBox* archive =
        cadre(QStringLiteral("Frame4"), "  Archivé . . .", twipsRect(6960, 2700, 4080, 900), SSFrame1);
    // Id 1 (OUI) is checked when the agent's suppr flag is set.
    archive_ = new QButtonGroup(this);
    Option4[0] = option(QStringLiteral("Option4_0"), "NON", twipsRect(240, 390, 1200, 330), archive, archive_, 0);
    Option4[1] = option(QStringLiteral("Option4_1"), "OUI", twipsRect(2160, 390, 1200, 330), archive, archive_, 1);
    // Kept hidden: the correction writes back the stored vacation.
    QGroupBox* vacation =
        cadre(QStringLiteral("Frame3"), "  Vacation . . .", twipsRect(6960, 3840, 4080, 900), SSFrame1);
    // Ids 1 and 2 are the vacation values.
    vacation_ = new QButtonGroup(this);
    Option3[1] =
        option(QStringLiteral("Option3_1"), "Horaire", twipsRect(240, 390, 1320, 330), vacation, vacation_, 1);
    Option3[2] =
        option(QStringLiteral("Option3_2"), "Journée", twipsRect(1680, 390, 1320, 330), vacation, vacation_, 2);
    legende(QStringLiteral("Label6"), QStringLiteral("Taux"), twipsRect(3120, 390, 840, 330), vacation);
    vacation->hide();
    SSFrame1->hide();
}

// Enter and Down go to the next box, Up to the one before; Enter in the
// date box only where the date filter lets it through.
void j_Client::chaine_boites()
{
    // The same order as boites, taken from where construit_fiche stored each box.
    std::array<InputBox*, 7> ordre{Text3[0], Text3[1], Text1[3], Text1[4], Text1[5], Text1[6], Text1[7]};
    for (size_t i = 0; i < ordre.size(); ++i) {
        // The last box gets no Enter or Down link, and the first gets no Up link.
        if (i + 1 < ordre.size()) {
            for (auto signal : {&InputBox::enterPressed, &InputBox::downPressed})
                connect(ordre[i], signal, this, [next = ordre[i + 1]] { next->setFocus(Qt::TabFocusReason); });
            setTabOrder(ordre[i], ordre[i + 1]);
        }
        if (i > 0)
            connect(ordre[i], &InputBox::upPressed, this,
                    [prev = ordre[i - 1]] { prev->setFocus(Qt::TabFocusReason); });
    }
}

bool j_Client::eventFilter(QObject* watched, QEvent* event)
{
    auto* t = qobject_cast<InputBox*>(watched);
    // Only the correction frame's boxes react, so the filter boxes are left alone.
    if (t && event->type() == QEvent::FocusIn && SSFrame1->isAncestorOf(t)) {
        // Entering a box of the frame selects what it holds, so typing replaces it.
        QTimer::singleShot(0, t, [t] { t->selectAll(); });
    }
    // Never consumes the event: everything goes on to the form.
    return platform::Form::eventFilter(watched, event);
}

// ---- The listing ------------------------------------------------------------

void j_Client::prepare_grille_agents()
{
    for (int c = 0; c < 8; ++c) {
        Grid1->setColWidth(c, colonnes[c].largeur);
        // N°, Sexe and Ach are centred.
        Grid1->setColAlignment(c, c == 0 || c == 3 || c == 7 ? platform::Grid::Centre : platform::Grid::Left);
    }
}

void j_Client::charge_liste_agents()
{
    const platform::Result<std::vector<Agent>> agents = agents_selon_criteres(criteres_);
    // After a read error the grid and the cache are left as they were.
    if (!agents.ok()) {
        montre_erreur(agents.error());
        return;
    }
    // When nothing is found, the grid is cut back to one empty row and the cache is emptied before
    // the message.
    if (agents.value().empty()) {
        Grid1->clearContents();
        Grid1->setRows(1);
        listing_.clear();
        MsgBox(QStringLiteral("Aucun agent selon ces critères"), mb::Critical, QStringLiteral("ATTETION"));
        return;
    }
    remplit_grille(agents.value());
}

void j_Client::remplit_grille(const std::vector<Agent>& agents)
{
    // Repaints are held off during the fill and restored after it.
    Grid1->setUpdatesEnabled(false);
    Grid1->clearContents();
    listing_.clear();
    // One row for each agent. Both callers stop on an empty result, so this count is never 0.
    Grid1->setRows(int(agents.size()));
    int n = 0;
    for (const Agent& a : agents) {
        // Row n shows n + 1 as its running number, while the agent's Num goes into the row key.
        const QStringList cellules = cellules_agent(n + 1, a);
        for (int c = 0; c < 8; ++c)
            Grid1->setText(n, c, cellules.at(c));
        Grid1->setKey(n, a.Num);
        // The cache is refilled with exactly the agents listed.
        listing_[a.Num] = a;
        ++n;
    }
    Grid1->setUpdatesEnabled(true);
    Grid1->setEnabled(true);
    Grid1->setRow(0);
    // Called directly, so agent_courant follows the first row even without a rowChanged signal.
    clic_grille();
}

// The Num of each listed row, in grid order, read from the row keys.
QList<qint32> j_Client::List1() const
{
    return platform::keysAs<qint32>(Grid1->keys());
}

int j_Client::ligne_agent() const
{
    // -1 for the keyless empty row left when nothing is listed.
    return Grid1->currentKey().isNull() ? -1 : Grid1->row();
}

void j_Client::clic_grille()
{
    // The empty row left by the last deletion names no agent.
    if (const QVariant agent = Grid1->currentKey(); !agent.isNull())
        etat().agent_courant = agent.toInt();
}

void j_Client::barre_agents(bool entiere)
{
    // Only the first five buttons and their captions are changed; Quitter, index 5, always stays.
    for (int i = 0; i < 5; ++i) {
        Crecettes[size_t(i)]->setVisible(entiere);
        Crecettes[size_t(i)]->caption()->setVisible(entiere);
    }
}

// Closes the filter panel or the correction frame and restores list mode. The panel's fields keep
// what they hold.
void j_Client::retour_liste(QWidget* volet)
{
    Grid1->setEnabled(true);
    volet->hide();
    barre_agents(true);
    mode_ = Mode::Liste;
    Grid1->setFocus(Qt::OtherFocusReason);
}

// ---- The toolbar ---------------------------------------------------------------

void j_Client::zoom()
{
    // No agent to open on an empty list.
    const QVariant agent = Grid1->currentKey();
    if (agent.isNull())
        return;
    // Set here as well as by clic_grille, so the account opens on this row's agent.
    etat().agent_courant = agent.toInt();
    platform::showWindow(QStringLiteral("M_AGENTS"));
    // The listing is read again on its criteria; the grid stays as it is.
    if (const platform::Result<std::vector<Agent>> agents = agents_selon_criteres(criteres_); agents.ok()) {
        listing_.clear();
        for (const Agent& a : agents.value())
            listing_[a.Num] = a;
    }
}

void j_Client::modifie()
{
    // Nothing on the empty row, and nothing while an earlier year is open.
    if (ligne_agent() < 0 || refuse_annee_anterieure())
        return;
    efface_fiche_agent();
    // An agent that cannot be found (a read error is told) leaves the list untouched.
    if (!affiche_fiche_agent())
        return;
    Grid1->setEnabled(false);
    SSFrame1->show();
    SSFrame1->raise();
    barre_agents(false);
    mode_ = Mode::Correction;
    Text3[0]->setFocus(Qt::OtherFocusReason);
}

void j_Client::supprime_agent()
{
    const int ligne = ligne_agent();
    if (ligne < 0 || refuse_annee_anterieure())
        return;
    const qint32 n = Grid1->currentKey().toInt();
    etat().agent_courant = n;
    // Asks first whether anything forbids the deletion. A failed check is told and stops here.
    const platform::Result<RefusSuppressionAgent> refus = refus_suppression_agent(n);
    if (!refus.ok()) {
        montre_erreur(refus.error());
        return;
    }
    if (refus.value() != RefusSuppressionAgent::Aucun) {
        MsgBox(texte_refus_suppression(refus.value()), mb::Critical, QStringLiteral("ATTENTION"));
        return;
    }
    // The message names the displayed number, ligne + 1; for example, the third row gives "N° 3".
    if (MsgBox(QStringLiteral("Confirmer supression de la ligne N° ") + platform::Str(ligne + 1),
               mb::YesNo | mb::Question, QStringLiteral("Confirmation")) != mb::Yes)
        return;
    // The global function, qualified because this member has the same name.
    if (const platform::Status s = ::supprime_agent(etat().base_annee, n); !s.ok()) {
        montre_erreur(s.error());
        return;
    }
    listing_.erase(n);
    // The other rows keep their numbers.
    if (Grid1->keys().size() == 1) {
        Grid1->clearRow();
        Grid1->clearContents();
        Grid1->setRows(1);
        Grid1->setEnabled(false);
        return;
    }
    // Otherwise the row is removed, the first row is selected and agent_courant follows it.
    Grid1->removeItem(ligne);
    Grid1->setRow(0);
    clic_grille();
}

void j_Client::filtre()
{
    // The panel opens over the disabled grid with the values last typed.
    Grid1->setEnabled(false);
    SSPanel3->show();
    SSPanel3->raise();
    barre_agents(false);
    mode_ = Mode::Filtre;
    Text2[0]->setFocus(Qt::OtherFocusReason);
}

void j_Client::imprime()
{
    // The listed agents in grid order; nothing happens on an empty list.
    const QList<qint32> agents = List1();
    if (agents.isEmpty())
        return;
    // Every failure has been told.
    (void)imprime_liste_agents(agents);
}

void j_Client::quitte()
{
    unload();
}

void j_Client::desktopClose()
{
    // The desktop's close request goes the same way as Quitter.
    quitte();
}

// ---- The filter ------------------------------------------------------------------

void j_Client::construit_filtre_agents()
{
    CriteresAgents c;
    c.nom = Text2[0]->text().trimmed();
    c.prenom = Text2[1]->text().trimmed();
    // Clamped at 0, so a missing key (toInt gives 0) or no checked option (-1) becomes the first
    // choice.
    c.statut = std::max(0, Combo1->currentKey().toInt());
    c.sexe = std::max(0, sexe_filtre_->checkedId());
    c.archivage = std::max(0, archivage_filtre_->checkedId());
    const platform::Result<std::vector<Agent>> agents = agents_selon_criteres(c);
    if (!agents.ok()) {
        montre_erreur(agents.error());
        return;
    }
    // Nothing found: the panel stays open over the former list.
    if (agents.value().empty()) {
        MsgBox(QStringLiteral("Aucun enregistrement selon ces critères"), mb::Critical,
               QStringLiteral("ATTENTION"));
        return;
    }
    // Kept only once they found agents, so later reloads, as in zoom, use them.
    criteres_ = c;
    remplit_grille(agents.value());
    retour_liste(SSPanel3);
}

// ---- The correction ----------------------------------------------------------------

void j_Client::efface_fiche_agent()
{
    for (InputBox* t : {Text3[0], Text3[1], Text1[3], Text1[4], Text1[5], Text1[6], Text1[7]})
        t->clear();
}

bool j_Client::affiche_fiche_agent()
{
    // The agent is taken from the cache or read from the base; false when it is not found.
    const qint32 n = Grid1->currentKey().toInt();
    etat().agent_courant = n;
    const std::optional<Agent> a = trouve_agent(n);
    if (!a)
        return false;
    // Keeps the agent as read. enregistre_fiche_agent passes it to agent_corrige together with the
    // typed fields.
    fiche_ = *a;
    Text3[0]->setText(a->nom);
    Text3[1]->setText(a->prenom);
    Text1[3]->setText(a->naiss.value_or(QString()));
    Text1[4]->setText(a->tel);
    Text1[5]->setText(a->Mail);
    Text1[6]->setText(a->Adr);
    Text1[7]->setText(a->ville);
    // Any sexe other than 1 checks Fém.
    Option1[a->sexe == 1 ? 1 : 2]->setChecked(true);
    Option4[a->suppr ? 1 : 0]->setChecked(true);
    // Exclusivity is lifted so all four can be unchecked, then restored, so a q outside 0 to 3
    // shows none.
    qualite_->setExclusive(false);
    for (QRadioButton* o : Option2)
        o->setChecked(false);
    qualite_->setExclusive(true);
    if (a->q >= 0 && a->q < 4)
        Option2[size_t(a->q)]->setChecked(true);
    // Checked only for 1 or 2; otherwise the hidden group keeps its former choice.
    if (a->vacation == 1 || a->vacation == 2)
        Option3[size_t(a->vacation)]->setChecked(true);
    return true;
}

void j_Client::enregistre_fiche_agent()
{
    // Refused while an earlier year is open.
    if (refuse_annee_anterieure())
        return;
    // A date of its 10 characters must be a day; a shorter one stores none.
    InputBox* naissance = Text1[3];
    const QString date = naissance->text().trimmed();
    if (date.size() == 10 && CTRL_Date(date) == 1) {
        naissance->clear();
        naissance->setFocus(Qt::OtherFocusReason);
        return;
    }
    FicheAgent f;
    f.nom = Text3[0]->text();
    f.prenom = Text3[1]->text();
    f.naiss = naissance->text();
    f.tel = Text1[4]->text();
    f.Mail = Text1[5]->text();
    f.Adr = Text1[6]->text();
    f.ville = Text1[7]->text();
    // Fém. is stored whenever Masc. is not checked, including when neither is.
    f.sexe = Option1[1]->isChecked() ? 1 : 2;
    f.suppr = Option4[1]->isChecked();
    f.q = std::max(0, qualite_->checkedId());
    // Any vacation other than 2 is stored as 1.
    f.vacation = vacation_->checkedId() == 2 ? 2 : 1;
    const Agent a = agent_corrige(fiche_, f);
    if (const platform::Status s = corrige_agent(etat().base_annee, a); !s.ok()) {
        // The frame keeps what was typed.
        montre_erreur(s.error());
        return;
    }
    // Cached, so actualise_ligne_agent finds the new values without reading the base.
    listing_[a.Num] = a;
    Grid1->setEnabled(true);
    actualise_ligne_agent(a.Num);
    retour_liste(SSFrame1);
}

// The row is rewritten where it stands: neither sorted again nor dropped
// when the agent no longer meets the filter.
void j_Client::actualise_ligne_agent(qint32 Num)
{
    const int ligne = Grid1->rowOfKey(Num);
    // An agent with no row in the grid has nothing to rewrite.
    if (ligne < 0)
        return;
    // Columns 1 to 6 are blanked before the lookup, so a failed lookup leaves them empty rather
    // than stale.
    for (int c = 1; c <= 6; ++c)
        Grid1->setText(ligne, c, QString());
    const std::optional<Agent> a = trouve_agent(Num);
    if (!a)
        return;
    // Built with the row's own number, ligne + 1, and only columns 1 to 7 are written, so N° is
    // unchanged.
    const QStringList cellules = cellules_agent(ligne + 1, *a);
    for (int c = 1; c <= 7; ++c)
        Grid1->setText(ligne, c, cellules.at(c));
}

// The cache first, then the year's base. A read error is told and gives none, and so does an agent
// not found.
std::optional<Agent> j_Client::trouve_agent(qint32 Num)
{
    if (const auto i = listing_.find(Num); i != listing_.end())
        return i->second;
    const platform::Result<std::optional<Agent>> a = lit_agent(etat().base_annee, Num);
    if (!a.ok()) {
        montre_erreur(a.error());
        return std::nullopt;
    }
    return a.value();
}

bool j_Client::refuse_annee_anterieure()
{
    // Returns true only after telling why, so callers stop before any change.
    if (!annee_anterieure_ouverte())
        return false;
    MsgBox(texte_annee_anterieure());
    return true;
}

void j_Client::montre_erreur(const platform::Error& e)
{
    // The program's name serves as the title.
    MsgBox(texte_erreur(e), mb::Critical, platform::programName());
}
