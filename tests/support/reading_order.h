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

// What `window` draws that a reader cannot read whole, measured on what is
// drawn, whatever the control that draws it: every run of text against the
// room it is drawn in (its control's edge, its clip, what shows of it), a
// text elided ("…") by a control that does not give it whole in its
// tooltip, and every figure drawn that is not in the program's one amount
// format (every thousand parted by a blank, hundredths after a point: no
// comma, no ungrouped figure with hundredths). Each fault named by `where`
// and the control under it; `runs` counts the runs measured.
QStringList drawnTextFaults(QWidget* window, const QString& where, int& runs);

}  // namespace testsupport
