/*
 * Lays out one pupil's payment list inside a parent widget and fills it from the year's base. The
 * constructor places the four headings side by side, the grid under them and the total box under
 * the amounts column, all in twips from the profile's list place. charge clears the grid, the
 * total and lignes_ together, then reads the payments and gives each grid row its receipt number
 * as key. ligne, versement_choisi and cellule all work from the grid's current key and row, and
 * versement_choisi finds the stored payment in lignes_ by that key, so lignes_ must stay in step
 * with the grid.
 */
#include "fees/windows/ListeVersements.h"

#include "fees/windows/controles.h"
#include "platform/msgbox.h"
#include "platform/program_name.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/twips.h"
#include "shared/etat.h"
#include "shared/messages.h"

#include <QEvent>
#include <QLabel>

using platform::police;
using platform::twipsRect;

namespace {

// A column's width in twips and its platform::Grid alignment.
struct Colonne {
    int largeur;
    int alignement;
};
// Receipt number, date, amount, object.
const Colonne colonnes[4] = {
    {720, platform::Grid::Centre},
    {1100, platform::Grid::Centre},
    {1130, platform::Grid::Right},
    {1300, platform::Grid::Left},
};
// The frame's thickness on each side: counted twice in the grid's width, and once as the first
// heading's offset from the list's left edge.
constexpr int cadre = 15;
// Counted in the width because the grid's vertical scroll bar is always shown.
constexpr int barreDefilement = 270;
// The headings' height; the grid's top sits this far below the list's top.
constexpr int hautEntete = 285;

}  // namespace

// Worked out from the constants: 2 × 15 + 270 + (720 + 1100 + 1130 + 1300) = 30 + 270 + 4250 =
// 4550 twips.
int ListeVersements::largeur_twips()
{
    int largeur = 2 * cadre + barreDefilement;
    for (const Colonne& c : colonnes)
        largeur += c.largeur;
    return largeur;
}

// entetes_ is keyed by the profile's heading index rather than the column number, so
// legendes_arabes finds each heading by the same index. The total box starts at gauche + 15 + 720
// + 1100 = gauche + 1835 and is 1130 wide, so it lines up under the amounts column.
ListeVersements::ListeVersements(const ProfilPanneau& profil, QWidget* parent) : QObject(parent), profil_(profil)
{
    const PlaceListe& p = *profil_.liste;
    int x = p.gauche + cadre;
    for (int c = 0; c < 4; ++c) {
        const int index = p.entetes[size_t(c)];
        entetes_[index] =
            controles::entete(QStringLiteral("Label1_%1").arg(index), p.titres[size_t(c)].texte(false),
                              twipsRect(x, p.haut, colonnes[c].largeur, hautEntete), parent);
        x += colonnes[c].largeur;
    }
    grille_ = new platform::Grid(QString::fromLatin1(p.grille), parent);
    grille_->setGeometry(twipsRect(p.gauche, p.haut + hautEntete, largeur_twips(), p.hauteur));
    grille_->setFont(police(QStringLiteral("MS Sans Serif"), p.points, p.gras));
    grille_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grille_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grille_->setCols(4);
    grille_->setRowHeightTwips(p.hauteur_ligne);
    grille_->setRows(1);
    prepare_grille();
    connect(grille_, &platform::Grid::dblClick, this, &ListeVersements::doubleClic);
    // Under the amounts.
    total_ = controles::boite_valeur(
        QString::fromLatin1(p.total),
        twipsRect(p.gauche + cadre + colonnes[0].largeur + colonnes[1].largeur,
                  p.haut + hautEntete + p.hauteur + p.ecart_total, colonnes[2].largeur, p.hauteur_total),
        parent);
}

void ListeVersements::prepare_grille()
{
    for (int c = 0; c < 4; ++c) {
        grille_->setColWidth(c, colonnes[c].largeur);
        grille_->setColAlignment(c, colonnes[c].alignement);
    }
}

void ListeVersements::legendes_arabes()
{
    for (int c = 0; c < 4; ++c)
        entetes_[profil_.liste->entetes[size_t(c)]]->setText(profil_.liste->titres[size_t(c)].texte(true));
}

// Everything is cleared before the read, so a failed read leaves an empty list with no selection,
// and versement_choisi finds nothing.
bool ListeVersements::charge(qint32 eleve)
{
    grille_->clearContents();
    grille_->setRows(1);
    // The last pupil's chosen row must not stay drawn over an empty list.
    grille_->clearRow();
    total_->clear();
    lignes_.clear();

    const QString format = QString::fromUtf8(profil_.format);
    platform::Result<VersementsEleve> lus = versements_montres(etat().base_annee, profil_.sorte, eleve, format);
    if (!lus.ok()) {
        platform::MsgBox(texte_erreur(lus.error()), platform::mb::Critical, platform::programName());
        grille_->setSelectionMode(QAbstractItemView::NoSelection);
        return false;
    }
    lignes_ = std::move(lus.value().lignes);
    // No row to choose: one empty row, none selected.
    grille_->setSelectionMode(lignes_.empty() ? QAbstractItemView::NoSelection
                                              : QAbstractItemView::SingleSelection);
    if (lignes_.empty())
        return true;
    // Each row's key is its receipt number; vide, List4 and versement_choisi all read these keys.
    grille_->setRows(int(lignes_.size()));
    for (size_t i = 0; i < lignes_.size(); ++i) {
        for (int c = 0; c < 4; ++c)
            grille_->setText(int(i), c, lignes_[i].cellules.value(c));
        grille_->setKey(int(i), lignes_[i].versement.Num_recu);
    }
    const platform::Money total = lus.value().total;
    // The total is shown only when above 0, so a zero or negative total leaves the box blank.
    if (total > platform::Money())
        total_->setText(texte_versement(total, format));
    // With derniere_ligne and 3 payments, row 2 is chosen; otherwise row 0.
    grille_->setRow(profil_.derniere_ligne ? int(lignes_.size()) - 1 : 0);
    return true;
}

// The blank row an empty list keeps carries no key, so the list counts as empty.
bool ListeVersements::vide() const
{
    return grille_->keys().isEmpty();
}

QList<qint64> ListeVersements::List4() const
{
    return platform::keysAs<qint64>(grille_->keys());
}

// -1 when the current row carries no key, as the blank row of an empty list does.
int ListeVersements::ligne() const
{
    return grille_->currentKey().isNull() ? -1 : grille_->row();
}

// The pointer goes into lignes_ and holds only until the next charge clears it.
const Versement* ListeVersements::versement_choisi() const
{
    const QVariant recu = grille_->currentKey();
    if (recu.isNull())
        return nullptr;
    for (const LigneVersement& l : lignes_) {
        if (l.versement.Num_recu == recu.toLongLong())
            return &l.versement;
    }
    return nullptr;
}

// The cell's text as shown (grouped amount, formatted date), not the stored value.
QString ListeVersements::cellule(int colonne) const
{
    return grille_->text(ligne(), colonne);
}
