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

// The label's font, made smaller when its text is wider than the label: our
// fonts are wider than the old ones, and a caption must never be cut.
void ajuste_police(QLabel* label, QFont f);
// The same for a label whose text wraps over several lines: smaller until
// every line shows inside the label.
void ajuste_police_lignes(QLabel* label, QFont f);

// The system's fonts looked up on the thread of the start-up's work ahead:
// the first text a window measures would wait for it. Their configuration
// (some fifty files) is read first, from before the application object
// exists, while that object waits on the display.
void readFontConfigurationAhead();
void loadFontsAhead();

// The usual font of the old forms' captions and boxes: "MS Sans Serif" 9.75, bold.
QFont captionFont();

// A caption (label) of the old forms, named after its control and placed in
// pixels, in the usual font made smaller when its text would not fit.
QLabel* makeCaption(const QString& name, const QString& text, QWidget* parent, const QRect& place,
                    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);

// A heading over a grid's column: white on dark blue, framed and centred, in
// a smaller bold font made smaller still when its text would not fit.
QLabel* makeHeading(const QString& name, const QString& text, QWidget* parent, const QRect& place);

}  // namespace platform
