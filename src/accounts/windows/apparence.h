#pragma once

// What the accounts windows share of their look, beside the program's
// (habillage.h): the bold font, the captioned picture buttons, the boxes. Places are in
// twips.

#include "platform/windows/fonts.h"
#include "shared/windows/habillage.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QFrame;
class QLabel;
class QWidget;
namespace platform {
class InputBox;
class PictureButton;
}  // namespace platform

namespace comptes {

using habillage::bleuEntete;
using habillage::boite_valeur;
using habillage::creme;
using habillage::entete;
using habillage::fondFenetre;
using habillage::fondPanneau;
using habillage::legende;
using habillage::panneau;
using habillage::rougeFonce;
using habillage::u8;
inline const QColor jaune(255, 255, 128);

// The old forms' bold font at that size (9.75: platform::captionFont()).
QFont texte_gras(double points = 9.75);

// A picture button with its caption under it (Image2(i) and Label2(i)), in
// dark red on the window: the mouse over the picture lights both, with a
// border on the picture; over the caption, the caption alone.
platform::PictureButton* bouton_legende(const QString& nom, const QString& nomLegende, const QString& texte,
                                        const QString& image, const QRect& placeImage, const QRect& placeLegende,
                                        QWidget* parent);

// How a box of the agents' windows takes what is typed or pasted.
enum class Frappe {
    Capitales,  // every letter in capitals
    Initiale,   // a capital first letter
    Date,       // a date box
    Chiffres,   // digits only
    Libre,
};
// The box's typing, then its width.
void prepare_boite(platform::InputBox* boite, Frappe frappe, int largeur);

}  // namespace comptes
