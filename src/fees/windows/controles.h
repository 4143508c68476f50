#pragma once

// The controls the fees windows make alike: the shared look (habillage.h),
// picture buttons and the entry panel's boxes. Places are in twips.

#include "shared/windows/habillage.h"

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

using habillage::bleuEntete;
using habillage::boite_valeur;
using habillage::creme;
using habillage::entete;
using habillage::etiquette;
using habillage::fondFenetre;
using habillage::fondPanneau;
using habillage::panneau;
using habillage::prepare_panneau;
using habillage::rougeFonce;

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
