/*
 * Builds the pupil-selection panel: a list of origin classes, a grid of the chosen class's pupils
 * (Grid2), a grid of the pupils picked (Grid3) and a column of move pictures between them. A
 * ProfilPanneau sets the column widths, where the two headings sit, whether a move-all button
 * exists and whether Arabic captions may replace the French ones; classes and pupils come only
 * from the SourceEleves it owns. The window first calls charge_liste_classes; choosing a class
 * then loads Grid2, and the moves copy rows with their keys between the grids. Every load or move
 * ends with the callback set through definit_regle_action, and the window reads keys, counts and
 * geometry through the accessors.
 */
#include "movements/windows/PanneauSelection.h"

#include "movements/windows/apparence.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QEvent>
#include <QLabel>

using platform::Grid;
using platform::MsgBox;
using platform::police;
using platform::twipsRect;
namespace mb = platform::mb;

QString IntitulePanneau::texte(bool arabe) const
{
    // Arabic only when asked for and present: profil_radiation and profil_import have no Arabic
    // text, so they always give the French one.
    return QString::fromUtf8(arabe && ar ? ar : fr);
}

const ProfilPanneau& profil_transfert()
{
    static const ProfilPanneau p{{"Label3_0", "Selection des élèves", "إخـتـيار  الـتـلامـيـذ"},
                                 false,
                                 {"Label3_2", "Origine", "القسم الاصلي"},
                                 false,
                                 true,
                                 true,
                                 {1200, 1200, 600}};
    return p;
}

const ProfilPanneau& profil_radiation()
{
    static const ProfilPanneau p{{"Label5_0", "Selection des élèves", nullptr},
                                 false,
                                 {"Label4_2", "Classe", nullptr},
                                 false,
                                 false,
                                 false,
                                 {1260, 1260, 570}};
    return p;
}

const ProfilPanneau& profil_import()
{
    // This profile has no Arabic texts, so texte(true) falls back to French for both headings.
    static const ProfilPanneau p{{"Label3_0", "Elèves à transférer", nullptr},
                                 true,
                                 {"Label3_2", "Origine", nullptr},
                                 true,
                                 false,
                                 true,
                                 {1080, 1300, 540}};
    return p;
}

namespace {

// Layout, in twips: the headings, then the grids, the lists as tall as the
// grids and their column headings together.
constexpr int hautEntetes = 315;
constexpr int hautGrilles = 630;
constexpr int hauteurLigne = 285;
// The grids start at 630 twips and are 4800 tall, which gives the panel its height of 5430 twips.
constexpr int hauteurGrilles = 4800;
constexpr int largeurListe = 1500;
constexpr int ecart = 90;
constexpr int largeurBoutons = 600;
constexpr int cote = 540;  // a move button
constexpr int cadre = 15;  // the grid's frame
constexpr int barreDefilement = 270;

using mouvements::bleuEntete;
using mouvements::creme;
using mouvements::rougeFonce;

int largeur_grille(const ProfilPanneau& p)
{
    // A grid is its three columns plus its frame on both sides and the always-shown vertical
    // scroll bar; for profil_transfert, 1200 + 1200 + 600 + 30 + 270 = 3300 twips.
    return p.largeurs[0] + p.largeurs[1] + p.largeurs[2] + 2 * cadre + barreDefilement;
}

// Left edges: the chosen pupils' grid, the buttons, the class's grid, the list.
struct Colonnes {
    int choisis, boutons, restants, liste, largeur;
};

Colonnes colonnes(const ProfilPanneau& p)
{
    // Worked for profil_transfert (g = 3300): buttons at 3390, the class's grid at 3390 + 600 + 90
    // = 4080, the list at 4080 + 3300 + 90 = 7470, and a total width of 7470 + 1500 = 8970 twips.
    const int g = largeur_grille(p);
    Colonnes c{};
    c.choisis = 0;
    c.boutons = g + ecart;
    c.restants = c.boutons + largeurBoutons + ecart;
    c.liste = c.restants + g + ecart;
    c.largeur = c.liste + largeurListe;
    return c;
}

struct Colonne {
    const char* fr;
    const char* ar;
    int alignement;
};
// The column order matches charge_eleves_classe, which writes the first name in column 0, the
// surname in 1 and the registration number in 2.
const Colonne colonnesGrille[3] = {
    {"Prénom", "الإســم", Grid::Right},
    {"Nom", "اللـقـب", Grid::Right},
    {"N° insc", "ر التسجيل", Grid::Centre},
};
// Label2(index) over column c of the chosen pupils' grid, and of the class's.
const int entetesChoisis[3] = {13, 15, 16};
const int entetesRestants[3] = {17, 18, 19};

struct Bouton {
    const char* nom;
    const char* image;
    const char* aide;
    const char* aide_ar;
};
const Bouton boutonTout{"SSCommand1", "choisir_tout", "Choisir tous les élèves", "إخـتـيار  الـكـل"};
const Bouton boutonUn{"Command3D7", "choisir_un", "Choisir l'élève", "إخـتـيار  الـتـلـمـيـذ"};
const Bouton boutonRetour{"Command3D5", "rendre_un", "Rendre l'élève", "إلـغـاء  الإخـتـيار"};
const Bouton boutonRetourTout{"SSCommand2", "rendre_tout", "Rendre tous les élèves", "إلـغـاء  الـكـل"};

QLabel* etiquette(const QString& nom, const QString& texte, const QRect& place, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setGeometry(place);
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    return l;
}

void vide_grille(Grid* g)
{
    // The grid keeps one blank row with no key rather than none, which is why the moves test
    // rows() == 1 before removing a row.
    g->clearRow();
    g->clearContents();
    g->setRows(1);
}

// The pupil's row, his key with it.
void copie_ligne(const Grid* de, int ligne, Grid* vers, int dans)
{
    for (int c = 0; c < 3; ++c)
        vers->setText(dans, c, de->text(ligne, c));
    // Only copies: the source row is left for the caller to remove.
    vers->setKey(dans, de->key(ligne));
}

// A grid's rows can be chosen only while it lists pupils.
void selection_si(Grid* g, bool eleves)
{
    // NoSelection while the grid is empty keeps its blank row from being highlighted and taken as
    // a pupil.
    g->setSelectionMode(eleves ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}

}  // namespace

PanneauSelection::PanneauSelection(const ProfilPanneau& profil, std::unique_ptr<SourceEleves> source,
                                   QWidget* parent)
    : QFrame(parent), profil_(profil), source_(std::move(source))
{
    setObjectName(QStringLiteral("PanneauSelection"));
    // Laid out right to left on purpose: Qt must not mirror it again.
    setLayoutDirection(Qt::LeftToRight);
    const Colonnes c = colonnes(profil_);
    // Sized from the same colonnes() computation construit uses, so the panel fits exactly the
    // list's right edge and the bottom of the grids.
    resize(platform::twipsSize(c.largeur, hautGrilles + hauteurGrilles));
    construit();
}

PanneauSelection::~PanneauSelection() = default;

void PanneauSelection::construit()
{
    const Colonnes c = colonnes(profil_);
    const int g = largeur_grille(profil_);

    // Headings over the grids and the list.
    QRect titre = profil_.titre_sur_choisis_seulement ? twipsRect(c.choisis, 0, g, hauteurLigne)
                                                      : twipsRect(c.choisis, 0, c.restants + g, hauteurLigne);
    titre_ = etiquette(QString::fromLatin1(profil_.titre.nom), profil_.titre.texte(false), titre, this);
    // The origin heading covers the class's grid and the list, or the list alone, and always runs
    // to the panel's right edge.
    const int gaucheOrigine = profil_.origine_sur_restants ? c.restants : c.liste;
    origine_ = etiquette(QString::fromLatin1(profil_.origine.nom), profil_.origine.texte(false),
                         twipsRect(gaucheOrigine, 0, c.largeur - gaucheOrigine, hauteurLigne), this);
    for (QLabel* l : {titre_, origine_}) {
        l->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        platform::setColours(l, rougeFonce, creme);
    }
    const auto entetes = [&](const int(&indexes)[3], int gauche) {
        // Starting one frame width in, the headings line up with the columns inside the grid; x
        // then moves right by each column's width, and each label is kept in Label2 under its
        // index.
        int x = gauche + cadre;
        for (int k = 0; k < 3; ++k) {
            QLabel* l =
                etiquette(QStringLiteral("Label2_%1").arg(indexes[k]), QString::fromUtf8(colonnesGrille[k].fr),
                          twipsRect(x, hautEntetes, profil_.largeurs[size_t(k)], hauteurLigne), this);
            l->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, true));
            platform::setColours(l, Qt::white, bleuEntete);
            Label2[indexes[k]] = l;
            x += profil_.largeurs[size_t(k)];
        }
    };
    entetes(entetesChoisis, c.choisis);
    entetes(entetesRestants, c.restants);

    // The origin list and the two grids.
    List1 = new platform::ListBox(QStringLiteral("List1"), this);
    // From the headings' row down to the grids' bottom: 630 + 4800 - 315 = 5115 twips, so the list
    // ends level with both grids.
    List1->setGeometry(twipsRect(c.liste, hautEntetes, largeurListe, hautGrilles + hauteurGrilles - hautEntetes));
    List1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
    connect(List1, &platform::ListBox::rowChosen, this, &PanneauSelection::charge_eleves_classe);

    const auto grille = [&](const QString& nom, int gauche) {
        auto* grid = new Grid(nom, this);
        grid->setGeometry(twipsRect(gauche, hautGrilles, g, hauteurGrilles));
        grid->setFont(police(QStringLiteral("MS Sans Serif"), 9.75, true));
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        grid->setCols(3);
        grid->setRowHeightTwips(300);
        grid->setRows(1);
        // Both grids start empty, so neither can be selected until pupils are loaded or moved into
        // it.
        selection_si(grid, false);
        return grid;
    };
    Grid3 = grille(QStringLiteral("Grid3"), c.choisis);
    Grid2 = grille(QStringLiteral("Grid2"), c.restants);
    // A double click moves a row the same way as the single-move pictures do.
    connect(Grid2, &Grid::dblClick, this, &PanneauSelection::choisit_un);
    connect(Grid3, &Grid::dblClick, this, &PanneauSelection::rend_un);

    // The move buttons, in a column between the grids, from top to bottom.
    std::vector<std::pair<const Bouton*, platform::PictureButton**>> boutons;
    if (profil_.deplacer_tout)
        boutons.push_back({&boutonTout, &SSCommand1});
    boutons.push_back({&boutonUn, &Command3D7});
    boutons.push_back({&boutonRetour, &Command3D5});
    boutons.push_back({&boutonRetourTout, &SSCommand2});
    const int pas = cote + 300;
    // Each step is a 540 twip button plus a 300 twip gap; the + 300 drops the gap after the last
    // button, so with four buttons (4800 - 3360 + 300) / 2 = 870 and the first one sits at 1500,
    // and with three at 1920.
    int haut = hautGrilles + (hauteurGrilles - int(boutons.size()) * pas + 300) / 2;
    auto* survol = new platform::HoverGroup(this);
    for (const auto& [b, membre] : boutons) {
        *membre = platform::makePictureButton(QString::fromLatin1(b->nom), QString::fromLatin1(b->image),
                                              twipsRect(c.boutons + (largeurBoutons - cote) / 2, haut, cote, cote),
                                              this, QString::fromUtf8(b->aide));
        survol->add(*membre);
        haut += pas;
    }
    if (SSCommand1)
        connect(SSCommand1, &platform::PictureButton::clicked, this, &PanneauSelection::choisit_tout);
    connect(Command3D7, &platform::PictureButton::clicked, this, &PanneauSelection::choisit_un);
    connect(Command3D5, &platform::PictureButton::clicked, this, &PanneauSelection::rend_un);
    connect(SSCommand2, &platform::PictureButton::clicked, this, &PanneauSelection::rend_tout);
}

void PanneauSelection::prepare_grilles()
{
    for (Grid* g : {Grid2, Grid3}) {
        for (int c = 0; c < 3; ++c) {
            // The same profile widths as the headings, so each heading stays over its column.
            g->setColWidth(c, profil_.largeurs[size_t(c)]);
            g->setColAlignment(c, colonnesGrille[c].alignement);
        }
    }
}

void PanneauSelection::legendes_arabes()
{
    // Only when the profile allows it and the language is Arabic (langue 1); otherwise the French
    // captions from construit stay.
    if (!profil_.entetes_arabes || etat().langue != 1)
        return;
    titre_->setText(profil_.titre.texte(true));
    origine_->setText(profil_.origine.texte(true));
    for (int k = 0; k < 3; ++k) {
        for (const int i : {entetesChoisis[k], entetesRestants[k]}) {
            Label2[i]->setText(QString::fromUtf8(colonnesGrille[k].ar));
            Label2[i]->setFont(police(QStringLiteral("MS Sans Serif"), 8.25, true));
        }
    }
    const std::pair<const Bouton*, platform::PictureButton*> boutons[] = {{&boutonTout, SSCommand1},
                                                                          {&boutonUn, Command3D7},
                                                                          {&boutonRetour, Command3D5},
                                                                          {&boutonRetourTout, SSCommand2}};
    for (const auto& [b, bouton] : boutons) {
        // SSCommand1 is null in profiles without a move-all button.
        if (bouton)
            bouton->setToolTip(QString::fromUtf8(b->aide_ar));
    }
}

bool PanneauSelection::charge_liste_classes()
{
    // Everything is reset before reading, so a failed read leaves an empty list, empty grids,
    // classe_origine_ at 0 and returns false.
    List1->clear();
    classes_.clear();
    vide();
    classe_origine_ = 0;
    platform::Result<std::vector<ClasseSource>> lues = source_->classes();
    if (!lues.ok()) {
        MsgBox(texte_erreur(lues.error()), mb::Critical, platform::programName());
        return false;
    }
    classes_ = std::move(lues.value());
    for (const ClasseSource& c : classes_)
        List1->addItem(c.nom, c.num);
    // Arabic class names read from the right.
    List1->setLayoutDirection(etat().langue == 1 ? Qt::RightToLeft : Qt::LeftToRight);
    List1->clearSelection();
    // No class is chosen after loading, so the grids stay empty until the user picks one.
    List1->setCurrentRow(-1);
    return true;
}

void PanneauSelection::vide()
{
    vide_grille(Grid2);
    vide_grille(Grid3);
    selection_si(Grid2, false);
    selection_si(Grid3, false);
}

void PanneauSelection::charge_eleves_classe()
{
    // Emptied first, so every early return below leaves both grids empty and unselectable;
    // choosing another class also drops the pupils already chosen.
    vide();
    const QVariant origine = List1->currentKey();
    // A null key gives 0 here, and the panel stays empty.
    classe_origine_ = origine.toInt();
    if (origine.isNull())
        return;
    platform::Result<std::vector<EleveSource>> lus = source_->eleves(classe_origine_);
    if (!lus.ok()) {
        // A real failure of the engine: the panel stays empty and says why.
        MsgBox(texte_erreur(lus.error()), mb::Critical, platform::programName());
        return;
    }
    const bool arabe = etat().langue == 1;
    // An empty class is told in a box and the callback is not called, as on a failed read.
    if (lus.value().empty()) {
        MsgBox(arabe ? QString::fromUtf8(" قـسـم  فـارغ ") : QStringLiteral("Classe vide"), mb::Critical,
               QStringLiteral("**  ") + platform::programName() + QStringLiteral("  **"));
        return;
    }
    int n = 0;
    for (const EleveSource& e : lus.value()) {
        ++n;
        // The first pupil goes into the grid's existing blank row; the grid grows one row at a
        // time after that.
        if (Grid2->rows() < n)
            Grid2->setRows(n);
        const CellulesEleve cellules = cellules_eleve(e, arabe);
        Grid2->setText(n - 1, 0, cellules.prenom);
        Grid2->setText(n - 1, 1, cellules.nom);
        Grid2->setText(n - 1, 2, cellules.insc);
        Grid2->setKey(n - 1, e.cle);
    }
    selection_si(Grid2, true);
    regle();
}

void PanneauSelection::choisit_origine(int index)
{
    List1->setListIndex(index);
}

void PanneauSelection::definit_regle_action(std::function<void()> regle)
{
    regle_ = std::move(regle);
}

void PanneauSelection::regle()
{
    if (regle_)
        regle_();
}

// ---- Moves ------------------------------------------------------------------

int PanneauSelection::ligne_choisie() const
{
    // The blank row of an empty grid has no key, so it counts as no row chosen.
    return Grid2->currentKey().isNull() ? -1 : Grid2->row();
}

QList<qint32> PanneauSelection::cles_choisies() const
{
    return platform::keysAs<qint32>(Grid3->keys());
}

QList<qint32> PanneauSelection::cles_restantes() const
{
    return platform::keysAs<qint32>(Grid2->keys());
}

int PanneauSelection::nombre_choisis() const
{
    return int(Grid3->keys().size());
}

int PanneauSelection::nombre_restants() const
{
    return int(Grid2->keys().size());
}

void PanneauSelection::choisit_un()
{
    const int r = ligne_choisie();
    if (r < 0)
        return;
    // The pupil is appended after the last chosen one: with 2 already chosen he goes into row 2,
    // the grid growing to 3 rows if needed; the first one fills the blank row.
    const int dernier = nombre_choisis();
    if (Grid3->rows() < dernier + 1)
        Grid3->setRows(dernier + 1);
    copie_ligne(Grid2, r, Grid3, dernier);
    // The grid's last row is blanked rather than removed, since a grid always keeps one row.
    if (Grid2->rows() == 1)
        vide_grille(Grid2);
    else
        Grid2->removeItem(r);
    // The pupil who moved up into his place is the next one taken; none
    // after the last row.
    selection_si(Grid2, nombre_restants() > 0);
    // Taking row 2 of 5 leaves 4 rows, and row 2, now the next pupil, is highlighted; taking row 4
    // of 5 leaves r = 4, not below 4, so nothing is highlighted.
    if (r < nombre_restants())
        Grid2->setRow(r);
    else
        Grid2->clearRow();
    selection_si(Grid3, true);
    Grid3->setRow(dernier);
    regle();
}

void PanneauSelection::rend_un()
{
    // The blank row of an empty grid has a null key and is ignored.
    const int r = Grid3->row();
    if (r < 0 || Grid3->currentKey().isNull())
        return;
    const int fin = nombre_restants();
    if (Grid2->rows() < fin + 1)
        Grid2->setRows(fin + 1);
    // Back at the end of the class's grid, not at his former place.
    copie_ligne(Grid3, r, Grid2, fin);
    if (Grid3->rows() == 1)
        vide_grille(Grid3);
    else
        Grid3->removeItem(r);
    selection_si(Grid3, nombre_choisis() > 0);
    if (nombre_choisis() > 0)
        Grid3->setRow(qMin(r, nombre_choisis() - 1));
    // The pupil back is the current row of the class's grid: the next move of
    // one pupil takes him, as it takes whatever row is highlighted there.
    selection_si(Grid2, true);
    Grid2->setRow(nombre_restants() - 1);
    regle();
}

void PanneauSelection::choisit_tout()
{
    const int restants = nombre_restants();
    if (restants == 0)
        return;
    // Rows are appended to Grid3 in their order in Grid2, after any already chosen; Grid2 is
    // emptied afterwards in one step.
    for (int i = 0; i < restants; ++i) {
        const int dans = nombre_choisis();
        if (Grid3->rows() < dans + 1)
            Grid3->setRows(dans + 1);
        copie_ligne(Grid2, i, Grid3, dans);
    }
    vide_grille(Grid2);
    selection_si(Grid2, false);
    selection_si(Grid3, true);
    Grid3->setRow(nombre_choisis() - 1);
    regle();
}

void PanneauSelection::rend_tout()
{
    // Everyone back in matricule order: the class is read again.
    if (nombre_choisis() > 0)
        charge_eleves_classe();
}

// ---- What the window reads ----------------------------------------------------

int PanneauSelection::index_origine() const
{
    return List1->listIndex();
}

QString PanneauSelection::nom_origine() const
{
    return List1->listText();
}

QList<QLabel*> PanneauSelection::entetes_colonnes() const
{
    QList<QLabel*> l;
    // Gathers the column-heading labels of both grids, as stored by construit.
    for (const auto& [index, label] : Label2)
        l.append(label);
    return l;
}

QRect PanneauSelection::place_liste() const
{
    return List1->geometry();
}

QRect PanneauSelection::place_grille_choisis() const
{
    return Grid3->geometry();
}

QRect PanneauSelection::place_grille_restants() const
{
    return Grid2->geometry();
}
