#pragma once

// A grid of pupils under a row of heading labels, every column centred: the
// list of the pupils who left (the strike-off window's second page) and the
// reinstatement list.

#include <QList>
#include <QPoint>
#include <QString>

#include <algorithm>
#include <span>
#include <vector>

#include "platform/windows/grid.h"

class QLabel;
class QWidget;

struct ColonneGrille {
    int label;  // the number of the heading label in its control array
    const char* titre;
    int largeur;  // twips
};

// The grid's width in twips: its columns, its frame and its scroll bar.
int largeur_grille(std::span<const ColonneGrille> colonnes);

struct GrilleEleves {
    QList<QLabel*> entetes;  // left to right, each named prefixe_label
    platform::Grid* grille = nullptr;
};

// The headings from `coin` (twips) and the grid `nom` under them, `hauteur`
// twips high, with one empty row.
GrilleEleves place_grille_eleves(QWidget* parent, const QString& nom, const QString& prefixe,
                                 std::span<const ColonneGrille> colonnes, QPoint coin, int hauteur);

// The column widths and their centring.
void prepare_colonnes(platform::Grid* grille, std::span<const ColonneGrille> colonnes);

// One blank row of `colonnes` cells: the grid before its list is read.
void vide_grille(platform::Grid* grille, int colonnes);

// The list's pupils into the grid, a row each with its first `colonnes`
// cells and the pupil's Num, at least one row, the first one current.
template <class Ligne>
void remplit_grille(platform::Grid* grille, const std::vector<Ligne>& lignes, int colonnes)
{
    grille->setRows(std::max(1, int(lignes.size())));
    int r = 0;
    for (const Ligne& l : lignes) {
        for (int c = 0; c < colonnes; ++c)
            grille->setText(r, c, l.cellules.value(c));
        grille->setKey(r, l.Num);
        ++r;
    }
    grille->setRow(0);
}
