#pragma once

// The controls the fees windows make alike: panels, labels, value boxes and
// picture buttons, in the windows' colours. Places are in twips.

#include <QColor>
#include <QRect>
#include <QString>

#include <array>

class QFont;
class QFrame;
class QLabel;
class QWidget;
namespace platform {
class Grid;
class InputBox;
class PictureButton;
}  // namespace platform

namespace controles {

inline const QColor fondFenetre(236, 240, 246);
inline const QColor rougeFonce(150, 0, 0);
inline const QColor creme(255, 255, 225);
inline const QColor bleuEntete(40, 70, 120);
inline const QColor fondPanneau(222, 230, 240);

// A raised panel, hidden or shown as its parent's children are.
QFrame* panneau(const QString& nom, const QRect& place, QWidget* parent);
// A panel of our own made raised, named and placed.
void prepare_panneau(QFrame* p, const QString& nom, const QRect& place);
QLabel* etiquette(const QString& nom, const QString& texte, const QRect& place, QWidget* parent);
// A framed box of dark red figures on cream, right-aligned.
QLabel* boite_valeur(const QString& nom, const QRect& place, QWidget* parent);
// A heading over a grid's column: white on blue, framed, centred.
QLabel* entete(const QString& nom, const QString& texte, const QRect& place, QWidget* parent);
// Our fonts are wider than the old ones: a cell that would be cut gets a
// smaller font, as ajuste_police does for a caption.
void ajuste_cellule(platform::Grid* grille, int ligne, int colonne);

platform::PictureButton* bouton_image(const QString& nom, const char* source, const QRect& place, QWidget* parent);

// The entry panel's receipt number (named `nomNumero`, on row `hauts[0]`) and
// its date, amount and object boxes (`prefixe`_0 to _2, on the rows after),
// chained by Enter and Up and Down.
struct BoitesSaisie {
    QLabel* numero = nullptr;
    std::array<platform::InputBox*, 3> boites{};
};
BoitesSaisie boites_saisie(QWidget* panneau, const QString& nomNumero, const QString& prefixe,
                           const int (&hauts)[4], const QFont& boite);

}  // namespace controles
