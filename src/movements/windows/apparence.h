#pragma once

// What the movement windows share of their look, beside the program's
// (habillage.h): the kit's controls and calls they are made of, their dark
// red, and the height of a heading over a grid's column, in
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
using habillage::legende;
using habillage::u8;
inline const QColor rougeFonce(128, 0, 0);

constexpr int hautEntete = 285;

}  // namespace mouvements
