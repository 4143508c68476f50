#pragma once

// The fonts the old forms name, replaced by installed fonts that carry Arabic
// letters. Every window chooses its fonts here.

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace platform {

// The installed stand-in for a font of the old forms ("Comic Sans MS",
// "MS Sans Serif", "Arabic Transparent", "Arial"), at a size in points drawn
// at the twips layout's 15 twips a pixel.
QFont police(const QString& nom, double points, bool gras = false);

// The system's fonts looked up on the thread of the start-up's work ahead:
// the first text a window measures would wait for it. Their configuration
// (some fifty files) is read first, from before the application object
// exists, while that object waits on the display.
void readFontConfigurationAhead();
void loadFontsAhead();

// The usual font of the old forms' captions and boxes: "MS Sans Serif" 9.75, bold.
QFont captionFont();

// A caption (label) of the old forms, named after its control and placed in
// pixels, in the usual font (made smaller when its text would not fit, as
// every label is: text_fit.h).
QLabel* makeCaption(const QString& name, const QString& text, QWidget* parent, const QRect& place,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A heading over a grid's column: white on dark blue, framed and centred, in
// a smaller bold font.
QLabel* makeHeading(const QString& name, const QString& text, QWidget* parent, const QRect& place);

}  // namespace platform
