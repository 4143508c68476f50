/*
 * Builds and resets the pupil grids. place_grille_eleves lays the heading labels in a row and puts
 * the grid under them, with the grid's width taken from largeur_grille. prepare_colonnes later
 * sets each column's width and centring on that grid. vide_grille brings it back to a single blank
 * row.
 */
#include "movements/windows/grille_eleves.h"

#include "movements/windows/apparence.h"
#include "platform/windows/grid.h"

#include <QFrame>
#include <QLabel>

using mouvements::bleuEntete;
using mouvements::hautEntete;

int largeur_grille(std::span<const ColonneGrille> colonnes)
{
    // With column widths 1500, 2000 and 1200, this gives 300 + 4700 = 5000 twips.
    int l = 30 + 270;
    for (const ColonneGrille& c : colonnes)
        l += c.largeur;
    return l;
}

GrilleEleves place_grille_eleves(QWidget* parent, const QString& nom, const QString& prefixe,
                                 std::span<const ColonneGrille> colonnes, QPoint coin, int hauteur)
{
    GrilleEleves g;
    // The headings begin 15 twips in from the grid's left edge, and each one follows the last by
    // its column's width. With coin x 100 and widths 1500 and 2000, they land at 115 and 1615.
    int x = coin.x() + 15;
    for (const ColonneGrille& c : colonnes) {
        auto* l = new QLabel(QString::fromUtf8(c.titre), parent);
        l->setObjectName(QStringLiteral("%1_%2").arg(prefixe).arg(c.label));
        l->setGeometry(platform::twipsRect(x, coin.y(), c.largeur, hautEntete));
        l->setAlignment(Qt::AlignCenter);
        l->setFrameShape(QFrame::Box);
        l->setFont(platform::police(QStringLiteral("MS Sans Serif"), 8.25, true));
        platform::setColours(l, Qt::white, bleuEntete);
        g.entetes.append(l);
        x += c.largeur;
    }
    g.grille = new platform::Grid(nom, parent);
    // The grid starts hautEntete twips below the corner, so its top meets the headings' bottom
    // edge.
    g.grille->setGeometry(platform::twipsRect(coin.x(), coin.y() + hautEntete, largeur_grille(colonnes), hauteur));
    g.grille->setFont(platform::police(QStringLiteral("MS Sans Serif"), 9.75, true));
    g.grille->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.grille->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g.grille->setCols(int(colonnes.size()));
    g.grille->setRowHeightTwips(300);
    g.grille->setRows(1);
    return g;
}

void prepare_colonnes(platform::Grid* grille, std::span<const ColonneGrille> colonnes)
{
    for (int c = 0; c < int(colonnes.size()); ++c) {
        grille->setColWidth(c, colonnes[size_t(c)].largeur);
        grille->setColAlignment(c, platform::Grid::Centre);
    }
}

void vide_grille(platform::Grid* grille, int colonnes)
{
    // After clearing, the grid keeps one row whose cells are set empty one by one, so the grid is
    // never shown with no rows.
    grille->clearContents();
    grille->setRows(1);
    for (int c = 0; c < colonnes; ++c)
        grille->setText(0, c, QString());
}
