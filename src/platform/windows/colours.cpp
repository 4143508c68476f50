/*
 * Copies the widget's palette, sets the text and background roles asked for, and puts the palette
 * back.
 */
#include "platform/windows/colours.h"

#include <QPalette>
#include <QWidget>

namespace platform {

void setColours(QWidget* widget, const QColor& text, const QColor& background)
{
    QPalette p = widget->palette();
    if (text.isValid()) {
        p.setColor(QPalette::WindowText, text);
        p.setColor(QPalette::ButtonText, text);
    }
    if (background.isValid())
        p.setColor(QPalette::Window, background);
    widget->setPalette(p);
    // Without auto-fill, a plain widget would not paint its Window colour behind itself.
    if (background.isValid())
        widget->setAutoFillBackground(true);
}

}  // namespace platform
