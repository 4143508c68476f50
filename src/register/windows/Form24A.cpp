/*
 * The pupil picker. ouvre creates the window, shows it modally, copies its Tag into etat().texte2
 * and unloads it. The constructor sets up the class label and a four-column grid, places the
 * headings over the columns, then fills one row per pupil of classe_courante, keyed by his Num.
 * Choosing, by picture or double-click, and cancelling only set tag_ and hide the window. ouvre
 * reads the Tag once showModal returns.
 */
#include "register/windows/Form24A.h"

#include "platform/msgbox.h"
#include "platform/number_text.h"
#include "platform/program_name.h"
#include "platform/windows/colours.h"
#include "platform/windows/grid.h"
#include "platform/windows/list_box.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "register/choix_eleve.h"
#include "register/windows/apparence.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QLabel>

#include <algorithm>

using platform::makeCaption;
using platform::MsgBox;
using platform::police;
using platform::twipsRect;
using registre::u8;
namespace mb = platform::mb;

namespace {

struct Colonne {
    // Index into Label12. The second column's heading is Label12(11), hence the gap in the array.
    int label;  // Label12(i) above it
    const char* titre;
    int largeur;
    int alignement;
};
// Widths are in twips; the two amount columns are right-aligned.
constexpr std::array<Colonne, 4> colonnes{{
    {0, "NOM", 2280, platform::Grid::Left},
    {11, "Prénom", 2260, platform::Grid::Left},
    {1, "Versem", 1060, platform::Grid::Right},
    {2, "Avance", 1060, platform::Grid::Right},
}};

constexpr int gaucheGrille = 240;
const QColor peche(255, 224, 192);
const QColor rougeFonce(128, 0, 0);

}  // namespace

void Form24A::ouvre()
{
    auto* fenetre = new Form24A;
    platform::showModal(fenetre);
    // The Tag is read before unload, while the window still exists.
    etat().texte2 = fenetre->Tag();
    fenetre->unload();
}

Form24A::Form24A(QWidget* parent) : platform::Form(QStringLiteral("Form24A"), parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(platform::twipsSize(7560, 6540));
    platform::setColours(this, QColor(), peche);
    setMouseTracking(true);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(gaucheGrille, 180, 2280, 450));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFrameShape(QFrame::Box);
    Label3->setFont(police(QStringLiteral("MS Sans Serif"), 12, true));
    platform::setColours(Label3, rougeFonce, QColor(224, 255, 255));
    Label3->setAutoFillBackground(true);

    Grid1 = new platform::Grid(QStringLiteral("Grid1"), this);
    Grid1->setGeometry(twipsRect(gaucheGrille, 1140, 6990, 4380));
    Grid1->setFont(police(QStringLiteral("MS Sans Serif"), 9.75));
    Grid1->setCols(int(colonnes.size()));
    // One empty row until the pupils come.
    Grid1->setRows(1);
    // A double-click chooses the row just as the choose picture does.
    connect(Grid1, &platform::Grid::dblClick, this, &Form24A::ok);

    platform::makePictureButtonRow(QStringLiteral("Image1"), 5700, 600,
                                   {{u8("valider"), u8("Choisir cet élève"), 4860, [this] { ok(); }},
                                    {u8("fermer"), u8("Annuler"), 6180, [this] { annule(); }}},
                                   this);

    // Loading.
    platform::centre_fenetre(this);
    EtatPartage& e = etat();
    setWindowTitle(e.langue == 1 ? u8(" بـحـث ") : QStringLiteral(" Recherche "));
    prepare_grille_eleves();
    // When the class name cannot be read, the label stays empty and no message is shown.
    const platform::Result<QString> classe = nom_classe_choix(e.classe_courante);
    if (classe.ok())
        Label3->setText(classe.value());
    // Filling comes after prepare_grille_eleves, so the column widths and headings are already
    // set.
    remplit_grille_eleves();
    // Selecting row 0 makes a choice without any click fall on the first pupil.
    Grid1->setRow(0);
    Grid1->setFocus(Qt::OtherFocusReason);
}

Form24A::~Form24A() = default;

void Form24A::prepare_grille_eleves()
{
    // The headings stand over the columns as the grid draws them, in French in both languages.
    const QRect entete = twipsRect(gaucheGrille, 780, 0, 360);
    // Each heading takes its column's left edge and width as the grid lays them out. For the
    // Versem column, the heading starts past the NOM and Prénom columns, offset by the grid frame.
    // Only x, y and height of entete are used.
    for (int i = 0; i < int(colonnes.size()); ++i) {
        const Colonne& c = colonnes[size_t(i)];
        Grid1->setColWidth(i, c.largeur);
        Grid1->setColAlignment(i, c.alignement);
        const QRect place(entete.x() + Grid1->frameWidth() + Grid1->columnViewportPosition(i), entete.y(),
                          Grid1->columnWidth(i), entete.height());
        QLabel* l =
            makeCaption(QStringLiteral("Label12_%1").arg(c.label), u8(c.titre), this, place, Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        platform::setColours(l, QColor(255, 255, 255), rougeFonce);
        l->setAutoFillBackground(true);
        Label12[size_t(c.label)] = l;
    }
}

void Form24A::remplit_grille_eleves()
{
    const platform::Result<std::vector<LigneChoixEleve>> lignes = lignes_choix_eleve(etat().classe_courante);
    // On a read failure the grid keeps its single empty row, so choosing gives "0".
    if (!lignes.ok()) {
        MsgBox(texte_erreur(lignes.error()), mb::Critical, platform::programName());
        return;
    }
    // An empty class is reported and leaves the empty row too.
    if (lignes.value().empty()) {
        MsgBox(QStringLiteral("Classe vide"), mb::OKOnly);
        return;
    }
    int compteur = 0;
    for (const LigneChoixEleve& l : lignes.value()) {
        ++compteur;
        // The grid grows one row at a time. The first pupil reuses the row created in the
        // constructor.
        if (Grid1->rows() < compteur)
            Grid1->setRows(compteur);
        const int r = compteur - 1;
        Grid1->setText(r, 1, QLatin1Char(' ') + l.prenom);
        Grid1->setText(r, 0, QLatin1Char(' ') + l.nom);
        Grid1->setText(r, 2, l.versem);
        Grid1->setText(r, 3, l.avance);
        // The Num stored here is what ok turns into the Tag.
        Grid1->setKey(r, l.Num);
    }
}

void Form24A::ok()
{
    // Without a click the first row is the one chosen.
    const QVariant eleve = Grid1->key(std::max(Grid1->row(), 0));
    // The single empty row of an empty class holds no pupil: no pupil chosen.
    tag_ = eleve.isNull() ? QStringLiteral("0") : platform::Str(eleve.toLongLong());
    // Hiding is the answer; the caller reads tag_ afterwards.
    hide();
}

void Form24A::annule()
{
    // "0" tells the caller that no pupil was chosen.
    tag_ = QStringLiteral("0");
    hide();
}

void Form24A::desktopClose()
{
    // The desktop's close is a cancel.
    annule();
}
