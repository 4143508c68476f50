#pragma once

// Whether the controls of a window draw the texts they show in reading order:
// every control that shows one of the mixed texts (glyph_order.h) whole, a
// label, a text box, a button or option, a combo box, an entry of a list box
// or a cell of a grid, is painted and its glyphs read back.

#include "support/glyph_order.h"

#include <QStringList>

class QWidget;

namespace testsupport {

// The lines a widget paints, its children with it.
QList<DrawnLine> drawnLines(QWidget* widget);

// What the controls of `window` showing a mixed text draw out of order, each
// fault named by `where` and the control; `checked` counts the texts read back.
QStringList readingOrderFaults(QWidget* window, const QString& where, int& checked);

}  // namespace testsupport
