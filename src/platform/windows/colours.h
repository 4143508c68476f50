#pragma once

// The colours of a control, as the old forms give them: a fore colour and a
// back colour that makes the control opaque.

#include <QColor>

class QWidget;

namespace platform {

// The text colour (labels, option buttons) and, when valid, the background,
// which then fills the control. An invalid colour leaves its part alone.
void setColours(QWidget* widget, const QColor& text, const QColor& background = QColor());

}  // namespace platform
