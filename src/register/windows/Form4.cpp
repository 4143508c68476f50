/*
 * Quick pupil search: a criteria panel takes a school year and any of surname, first name and
 * birth date, switches the open year database to that year, and lists the matching pupils in a
 * grid on the results frame beneath it, which stays disabled until a search finds someone.
 * Highlighting a row writes that pupil's number and class into the shared state, which the dossier
 * opened by ZOOM or a double click reads. The year open when the window was built is saved at
 * construction and restored by quitte, whichever way the window closes. The year list is filled
 * only after both the results frame and the panel exist.
 */
#include "register/windows/Form4.h"

#include "frame/connexion_annee.h"
#include "platform/msgbox.h"
#include "platform/seams.h"
#include "platform/window_registry.h"
#include "platform/windows/colours.h"
#include "platform/windows/grid.h"
#include "platform/windows/input_box.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/windows/apparence.h"
#include "shared/etat.h"
#include "shared/messages.h"
#include "shared/windows/entry_boxes.h"
#include "years/annees_ini.h"

#include <QFrame>
#include <QLabel>

using platform::makeCaption;
using platform::MsgBox;
using platform::PictureButton;
using platform::police;
using platform::twipsRect;
using registre::u8;
namespace mb = platform::mb;

namespace {

const QColor peche(255, 224, 192);

// One grid column: the Label2 index of its heading, the heading text, its width and its alignment;
// the nine widths add up to 11140, inside the grid's 11415.
struct Colonne {
    int label;  // Label2(i) above it; -1 for "N°"
    const char* titre;
    int largeur;
    int alignement;
};
constexpr std::array<Colonne, 9> colonnes{{
    {-1, "N°", 470, platform::Grid::Centre},
    {20, "Nom", 1780, platform::Grid::Left},
    {19, "Prénom", 1670, platform::Grid::Left},
    {18, "Né(e) le", 1210, platform::Grid::Centre},
    {17, "A", 1660, platform::Grid::Left},
    {15, "Classe", 950, platform::Grid::Centre},
    {24, "Règlem.", 1050, platform::Grid::Right},
    {7, "Avances", 1050, platform::Grid::Right},
    {6, "Radié le", 1300, platform::Grid::Centre},  // 1100 cut the date
}};

// Shared by the grid and its headings so that each heading lines up with its column.
constexpr int gaucheGrille = 240;

}  // namespace

Form4::Form4(QWidget* parent) : platform::Form(QStringLiteral("Form4"), parent)
{
    // With CustomizeWindowHint and only the title hint there is no close button, so leaving goes
    // through quitte.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(11910, 7290));
    platform::setColours(this, QColor(), peche);
    setMouseTracking(true);

    construit_resultats();
    construit_criteres();

    // Loading.
    platform::centre_fenetre(this);
    setWindowTitle(QStringLiteral("  Recherche rapide    "));
    for (platform::InputBox* b : Text3)
        b->clear();
    // Saved before any search switches years; quitte goes back to it.
    sauvee_ = annee_en_place();
    // If the years cannot be read, the list stays empty and change_annee beeps at every search.
    platform::Result<std::vector<AnneeListee>> annees = annees_listees();
    if (!annees.ok()) {
        MsgBox(texte_erreur(annees.error()), mb::Critical, QStringLiteral("***  Velmora  ***"));
    } else {
        for (const AnneeListee& a : annees.value()) {
            List3_0->addItem(a.libelle, a.annee);
            nb_classes_[a.annee] = a.nb_classes;
        }
    }
    // The last entry is preselected; change_annee tells the year setup whether the chosen entry is
    // that last one.
    if (List3_0->count() > 0)
        List3_0->setListIndex(List3_0->count() - 1);
    if (etat().langue == 1)
        legendes_arabes();
    Text3[0]->setFocus(Qt::OtherFocusReason);
}

Form4::~Form4() = default;

void Form4::construit_resultats()
{
    SSFrame1_1 = new QFrame(this);
    SSFrame1_1->setObjectName(QStringLiteral("SSFrame1_1"));
    SSFrame1_1->setGeometry(twipsRect(0, 0, 11910, 7290));
    SSFrame1_1->setFrameShape(QFrame::Box);
    SSFrame1_1->setMouseTracking(true);
    // Nothing to hand over before a search has found pupils.
    SSFrame1_1->setEnabled(false);

    Label2[32] = makeCaption(QStringLiteral("Label2_32"), QString(), SSFrame1_1, twipsRect(240, 240, 2280, 420),
                             Qt::AlignCenter);
    Label2[32]->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    platform::setColours(Label2[32], QColor(128, 0, 0));
    Label2[4] = makeCaption(QStringLiteral("Label2_4"), QStringLiteral("Recherche ciblée"), SSFrame1_1,
                            twipsRect(2640, 180, 4200, 540), Qt::AlignCenter);
    Label2[4]->setFont(police(QStringLiteral("Comic Sans MS"), 14, true));

    auto* survol = new platform::HoverGroup(SSFrame1_1);
    const struct {
        int i;
        const char* image;
        const char* legende;
        int gauche;
    } boutons[3] = {
        {2, "ouvrir_dossier", "ZOOM", 7080}, {0, "liste", "Autre Choix", 8640}, {1, "fermer", "Quitter", 10200}};
    // Image3 and Label3 are indexed by b.i, not by loop order. Each picture starts 420 to the
    // right of its caption, so the 600-wide picture is centred over the 1440-wide caption (420 +
    // 300 = 720).
    for (const auto& b : boutons) {
        PictureButton* image = platform::makePictureButton(QStringLiteral("Image3_%1").arg(b.i), u8(b.image),
                                                           twipsRect(b.gauche + 420, 120, 600, 600), SSFrame1_1);
        QLabel* legende = image->addCaption(QStringLiteral("Label3_%1").arg(b.i), u8(b.legende));
        legende->setGeometry(twipsRect(b.gauche, 780, 1440, 360));
        legende->setAlignment(Qt::AlignCenter);
        legende->setCursor(Qt::PointingHandCursor);
        legende->setFont(platform::captionFont());
        survol->add(image);
        Image3[size_t(b.i)] = image;
        Label3[size_t(b.i)] = legende;
    }
    connect(Image3[2], &PictureButton::clicked, this, &Form4::zoom);
    connect(Image3[0], &PictureButton::clicked, this, &Form4::autre_choix);
    connect(Image3[1], &PictureButton::clicked, this, &Form4::quitte);

    Grid1_1 = new platform::Grid(QStringLiteral("Grid1_1"), SSFrame1_1);
    Grid1_1->setGeometry(twipsRect(gaucheGrille, 1680, 11415, 5055));
    Grid1_1->setCols(int(colonnes.size()));
    for (int i = 0; i < int(colonnes.size()); ++i) {
        Grid1_1->setColWidth(i, colonnes[size_t(i)].largeur);
        Grid1_1->setColAlignment(i, colonnes[size_t(i)].alignement);
    }
    Grid1_1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75));
    // The grid stays empty until remplit fills it.
    Grid1_1->setRows(0);
    // The headings stand over the grid's columns as the grid draws them.
    const QRect entete = twipsRect(gaucheGrille, 1320, 0, 360);
    for (int i = 0; i < int(colonnes.size()); ++i) {
        const Colonne& c = colonnes[size_t(i)];
        const QString nom = c.label < 0 ? QStringLiteral("Label2_5") : QStringLiteral("Label2_%1").arg(c.label);
        // The position is read after the column widths are set, and adding the grid's frame width
        // places the heading exactly over its column.
        const QRect place(entete.x() + Grid1_1->frameWidth() + Grid1_1->columnViewportPosition(i), entete.y(),
                          Grid1_1->columnWidth(i), entete.height());
        QLabel* l = makeCaption(nom, u8(c.titre), SSFrame1_1, place, Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        platform::setColours(l, QColor(255, 255, 255), QColor(128, 0, 0));
        l->setAutoFillBackground(true);
        // The "N°" heading has no index of its own and is stored as Label2(5).
        Label2[size_t(c.label < 0 ? 5 : c.label)] = l;
    }
    // The pupil the shared state names is the highlighted one, however the row moved.
    connect(Grid1_1, &platform::Grid::rowChanged, this, &Form4::ligne_choisie);
    // The row's pupil is written to the shared state first, so the dossier opens on the pupil that
    // was clicked.
    connect(Grid1_1, &platform::Grid::dblClick, this, [this] {
        ligne_choisie();
        zoom();
    });
}

void Form4::construit_criteres()
{
    SSPanel1 = new QFrame(this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    // The panel is right-aligned with a 120 margin: 11910 − 5655 − 120 puts its left edge at 6135.
    SSPanel1->setGeometry(twipsRect(11910 - 5655 - 120, 1320, 5655, 3495));
    SSPanel1->setFrameShape(QFrame::Panel);
    SSPanel1->setFrameShadow(QFrame::Raised);
    SSPanel1->setLineWidth(3);
    SSPanel1->setAutoFillBackground(true);
    platform::setColours(SSPanel1, QColor(), QColor(224, 255, 255));
    SSPanel1->setMouseTracking(true);

    Label2[26] = makeCaption(QStringLiteral("Label2_26"), QStringLiteral("Critères de Recherche"), SSPanel1,
                             twipsRect(120, 120, 5415, 420), Qt::AlignCenter);
    Label2[26]->setFont(police(QStringLiteral("Comic Sans MS"), 12, true));
    platform::setColours(Label2[26], QColor(128, 0, 0));
    Label2[3] = makeCaption(QStringLiteral("Label2_3"), QStringLiteral("Année Scolaire"), SSPanel1,
                            twipsRect(120, 660, 2160, 360), Qt::AlignCenter);
    List3_0 = new platform::ListBox(QStringLiteral("List3_0"), SSPanel1);
    List3_0->setGeometry(twipsRect(120, 1020, 2160, 2340));
    List3_0->setFont(platform::captionFont());

    const struct {
        int label;
        const char* titre;
        int haut;
        int longueur;
    } boites[3] = {{13, "Nom", 780, 20}, {12, "Prénom", 1260, 20}, {11, "Né(e) le", 1740, 10}};
    for (int i = 0; i < 3; ++i) {
        Label2[size_t(boites[i].label)] =
            makeCaption(QStringLiteral("Label2_%1").arg(boites[i].label), u8(boites[i].titre), SSPanel1,
                        twipsRect(2400, boites[i].haut, 1020, 360));
        auto* b = new platform::InputBox(QStringLiteral("Text3_%1").arg(i), SSPanel1);
        b->setGeometry(twipsRect(3480, boites[i].haut, i == 2 ? 1320 : 2040, 360));
        b->setFont(platform::captionFont());
        b->setMaxLength(boites[i].longueur);
        Text3[size_t(i)] = b;
    }
    // The wrapper below captures the filter that makeDateBox installs, so it has to be read after
    // this call.
    makeDateBox(Text3[2]);
    // An empty date box lets Enter by without a search; a full date's Enter searches.
    const platform::InputBox::KeyFilter date = Text3[2]->keyFilter();
    // An Enter in an empty box is swallowed. Any other key first goes through the date filter; if
    // Enter comes out of it, the search runs. Enter is never handed back to the box.
    Text3[2]->setKeyFilter([this, date](const QString& texte, int& touche) {
        if (texte.trimmed().isEmpty() && touche == platform::key::Enter) {
            touche = 0;
            return touche;
        }
        const int passe = date(texte, touche);
        if (touche == platform::key::Enter) {
            touche = 0;
            recherche();
        }
        return passe == platform::key::Enter ? 0 : passe;
    });
    // Enter or Down moves from surname to first name and from first name to date, and Up moves
    // back. Enter in the date box is left to its filter.
    const auto suivante = [this](int i) { Text3[size_t(i)]->setFocus(Qt::TabFocusReason); };
    for (int i = 0; i < 2; ++i) {
        connect(Text3[size_t(i)], &platform::InputBox::enterPressed, this, [suivante, i] { suivante(i + 1); });
        connect(Text3[size_t(i)], &platform::InputBox::downPressed, this, [suivante, i] { suivante(i + 1); });
        connect(Text3[size_t(i + 1)], &platform::InputBox::upPressed, this, [suivante, i] { suivante(i); });
    }

    auto* survol = new platform::HoverGroup(SSPanel1);
    Image1[3] =
        platform::makePictureButton(QStringLiteral("Image1_3"), QStringLiteral("nav_recherche"),
                                    twipsRect(3000, 2520, 720, 720), SSPanel1, QStringLiteral("Rechercher"));
    Image1[2] = platform::makePictureButton(QStringLiteral("Image1_2"), QStringLiteral("fermer"),
                                            twipsRect(4440, 2520, 720, 720), SSPanel1, QStringLiteral("Quitter"));
    survol->add(Image1[3]);
    survol->add(Image1[2]);
    connect(Image1[3], &PictureButton::clicked, this, &Form4::recherche);
    connect(Image1[2], &PictureButton::clicked, this, &Form4::quitte);
    // The panel covers the results frame until a search succeeds.
    SSPanel1->raise();
}

// Replaces the criterion and column captions, by their Label2 index, with the Arabic texts, and
// right-aligns the three criterion labels.
void Form4::legendes_arabes()
{
    const struct {
        int i;
        const char* texte;
    } legendes[] = {
        {3, "الـسـنـة  الـدرسـيـة"},
        {26, "شـروط الـبـحـث"},
        {13, "اللـقـب"},
        {20, "اللـقـب"},
        {12, "الإسـم"},
        {19, "الإســم"},
        {11, "تاريخ الميلاد"},
        {18, "تاريخ الميلاد"},
        {4, "بـحـث  سـريـع"},
        {17, "مكان الميلاد"},
        {15, "الـقـسـم"},
        {24, "تـسـديـد"},
        {7, "تـسـبـيـق"},
        {6, "فـصـل"},
    };
    for (const auto& l : legendes) {
        Label2[size_t(l.i)]->setText(u8(l.texte));
    }
    for (int i : {11, 12, 13})
        Label2[size_t(i)]->setAlignment(registre::aDroite);
    // The ZOOM caption keeps its Latin text; only the fonts of all three captions change.
    Label3[2]->setText(QStringLiteral("ZOOM"));
    Label3[0]->setText(u8("تاريـخ آخر"));
    Label3[1]->setText(u8("مـغادرة"));
    for (QLabel* l : Label3)
        l->setFont(police(QStringLiteral("MS Sans Serif"), 12));
}

// Copies the trimmed criteria into the shared state fields texte3 to texte5, which recherche
// passes to the search. Returns -1 when at least one criterion is filled, and 0 after a warning
// when all three are empty. The argument is not read.
int Form4::CTRL_Critere(int& /*inutilise*/)
{
    EtatPartage& e = etat();
    e.texte3 = Text3[0]->text().trimmed();
    e.texte4 = Text3[1]->text().trimmed();
    e.texte5 = Text3[2]->text().trimmed();
    if (!(e.texte3 + e.texte4 + e.texte5).isEmpty())
        return -1;
    MsgBox(QStringLiteral("Aucun critère de recherche"), mb::Exclamation, QStringLiteral("ATTENTION"));
    return 0;
}

// Switches the open database to the year highlighted in List3_0, using the class count recorded
// for that year. It returns false with a beep when no year is highlighted, with a warning when the
// year's database is missing, and silently when bascule_annee reports Rouverte. On success it
// shows the year's label above the results.
bool Form4::change_annee()
{
    // The year the user chose, as its entry carries it.
    const QVariant choisie = List3_0->currentKey();
    if (choisie.isNull()) {
        platform::beep();
        return false;
    }
    const int annee = choisie.toInt();
    const QString libelle = libelle_annee_scolaire(annee);
    const AnneeEnPlace cible =
        annee_de_l_ini(annee, nb_classes_[annee], List3_0->key(List3_0->count() - 1) == choisie);
    switch (bascule_annee(cible)) {
    case Bascule::Inexistante:
        // Searching on regardless would list the year open before under this one's label.
        MsgBox(QStringLiteral("Base de données '%1' inexistante").arg(libelle), mb::Critical,
               QStringLiteral("ATTENTION"));
        return false;
    case Bascule::Rouverte:
        return false;
    case Bascule::Faite:
        break;
    }
    Label2[32]->setText(libelle);
    return true;
}

// The criteria are checked before the year is switched, so an empty search leaves the open year
// alone. The switch comes before cherche_eleves because the search reads etat().base_annee.
void Form4::recherche()
{
    int inutilise = 0;
    if (CTRL_Critere(inutilise) == 0)
        return;
    if (!change_annee())
        return;
    const EtatPartage& e = etat();
    const platform::Result<std::vector<EleveTrouve>> trouves =
        cherche_eleves(etat().base_annee, CriteresRecherche{e.texte3, e.texte4, e.texte5});
    if (!trouves.ok()) {
        MsgBox(texte_erreur(trouves.error()), mb::Critical, QStringLiteral("***  Velmora  ***"));
        return;
    }
    if (trouves.value().empty()) {
        // The rows of an earlier search belong to another search, maybe another year.
        remplit({});
        MsgBox(QStringLiteral("Aucun élève ne répond à ces critères"), mb::OKOnly);
        return;
    }
    remplit(trouves.value());
    // Row 0 is highlighted and ligne_choisie is also called directly, so the shared state names
    // that row's pupil whatever setRow signals.
    SSFrame1_1->setEnabled(true);
    SSFrame1_1->raise();
    SSPanel1->hide();
    Grid1_1->setRow(0);
    ligne_choisie();
}

// Clears the grid and classes_ together, so classes_ only holds the pupils listed now; rows are
// keyed by pupil number.
void Form4::remplit(const std::vector<EleveTrouve>& trouves)
{
    Grid1_1->setRows(0);
    classes_.clear();
    for (const EleveTrouve& t : trouves) {
        Grid1_1->addItem(t.cellules, t.num);
        classes_[t.num] = t.classe;
    }
}

// With no row highlighted, for example when the grid is empty, the shared pupil and class are left
// as they were.
void Form4::ligne_choisie()
{
    const QVariant eleve = Grid1_1->currentKey();
    if (eleve.isNull())
        return;
    EtatPartage& e = etat();
    e.eleve_courant = eleve.toInt();
    e.classe_courante = classes_[eleve.toInt()];
}

// Does nothing while the criteria panel is in front, because the frame is then disabled, or when
// no row is highlighted. A negative class opens "Maj_Bis", any other class "maj".
void Form4::zoom()
{
    if (!SSFrame1_1->isEnabled() || Grid1_1->currentKey().isNull())
        return;
    ligne_choisie();
    platform::showWindow(etat().classe_courante < 0 ? QStringLiteral("Maj_Bis") : QStringLiteral("maj"));
    // The dossier may have moved the shared pupil: the row says which one is chosen.
    ligne_choisie();
}

// The previous rows stay in the grid but the frame is disabled until the next search succeeds; the
// chosen year is kept.
void Form4::autre_choix()
{
    SSPanel1->show();
    SSPanel1->raise();
    SSFrame1_1->setEnabled(false);
    for (platform::InputBox* b : Text3)
        b->clear();
    Text3[0]->setFocus(Qt::OtherFocusReason);
}

// bascule_annee goes back to the year saved at construction. If that year's database is missing,
// the current database is closed and the saved year's fields are copied back into the shared state
// before it is reopened.
void Form4::quitte()
{
    // Back to the year open before, also when no search was made.
    if (bascule_annee(sauvee_, std::nullopt) == Bascule::Inexistante) {
        ferme_base_ou_quitte();
        EtatPartage& e = etat();
        e.annee_courante = sauvee_.annee_courante;
        e.annee_ouverte = sauvee_.annee_ouverte;
        e.nombre_classes = sauvee_.nombre_classes;
        e.fichier_annee = sauvee_.fichier_annee;
        ouvre_base_annee();
    }
    // The year's own count is the one the program had.
    etat().nombre_classes = sauvee_.nombre_classes;
    unload();
}

void Form4::desktopClose()
{
    quitte();
}
