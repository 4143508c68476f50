#pragma once

// What the movement windows share of their look, beside the program's
// (habillage.h): the kit's controls and calls they are made of, their dark
// red, texts from UTF-8, and the height of a heading over a grid's column, in
// twips.

#include "platform/windows/colours.h"
#include "platform/windows/fonts.h"
#include "platform/windows/grid.h"
#include "platform/windows/picture_button.h"
#include "platform/windows/twips.h"
#include "shared/windows/habillage.h"

#include <QColor>
#include <QLabel>
#include <QString>

namespace mouvements {

using platform::Grid;
using platform::PictureButton;
using platform::police;
using platform::setColours;
using platform::twipsRect;
using platform::twipsToPixels;

using habillage::bleuEntete;
using habillage::creme;
inline const QColor rougeFonce(128, 0, 0);

constexpr int hautEntete = 285;

inline QString u8(const char* texte)
{
    return QString::fromUtf8(texte);
}

// A label in the usual bold font, named and placed.
inline QLabel* legende(const QString& nom, const QString& texte, const QRect& place, QWidget* parent)
{
    QLabel* l = habillage::etiquette(nom, texte, place, parent);
    l->setFont(platform::captionFont());
    return l;
}

}  // namespace mouvements
