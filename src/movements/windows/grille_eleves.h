#pragma once

// A grid of pupils under a row of heading labels, every column centred: the
// list of the pupils who left (the strike-off window's second page) and the
// reinstatement list.

#include <QList>
#include <QPoint>
#include <QString>

#include <span>

class QLabel;
class QWidget;
namespace platform {
class Grid;
}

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
