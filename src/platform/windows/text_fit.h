#pragma once

// Texts shown whole in the room they have. Our fonts are wider than the old
// forms' fonts, and a figure never loses a digit, a sign or its hundredths:
// a text wider than its room is drawn in a smaller size of its font, a figure
// never cut, another text down to a size still read, then cut short with its
// whole text in a tooltip.
//
// A text's width is measured once per font: each character's advance is
// asked once and kept, so a text of characters that need no shaping (Latin
// letters, digits, signs) is the sum of their advances, which is never less
// than the width Qt draws it at; any other text (Arabic) is shaped. The size
// that fits is computed from the width at once, then checked.

#include <QFont>
#include <QRect>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QWidget;

namespace platform {

// The widths of texts in one font.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    ~TextWidths();
    TextWidths(const TextWidths&) = delete;
    TextWidths& operator=(const TextWidths&) = delete;

    // In pixels, rounded up.
    int width(const QString& text) const;

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// The widths of that font, shared by everything drawn in it.
std::shared_ptr<const TextWidths> textWidths(const QFont& font);

// The smallest size a text that is not a figure is drawn at, in pixels: below
// it a text is no longer read. Such a text that does not fit at that size is
// drawn cut short with "…" (the program's style), its whole text in a tooltip;
// a figure is never cut, and is drawn smaller still (6 pixels at the least).
inline constexpr int readableFloorPx = 9;

// `font` when `text` takes at most `room` pixels in it; else the largest
// smaller size of it in which it does, down to the floor of its kind.
QFont fittingFont(const QFont& font, const QString& text, int room);

// Gives `widget` the tooltip `text`, a whole text it shows cut short; an
// empty text takes back such a tooltip. A tooltip the window set stays.
void showWholeTextInToolTip(QWidget* widget, const QString& text);

// Whether a label shows its whole text in its font.
bool labelShowsWhole(const QLabel* label);

// Whether a label lays its text out as rich text (said so, or taken for it).
bool showsRichText(const QLabel* label);

// The rectangle a label lays its plain text in, in font `font`: its contents
// less its margin, less the indent a framed label keeps on the sides its text
// is aligned to (half an x of its font).
QRect labelTextRect(const QLabel* label, const QFont& font);

// The font in which a label shows its whole text in the rectangle it lays
// text in: `font` itself, or a smaller size of it (a wrapped text, until
// every line shows; a rich text, until its laid-out width and lines fit),
// down to the floor of its kind.
QFont labelFittingFont(const QLabel* label, const QFont& font);

// The font in which a text box shows its whole text with its caret: `font`,
// or a smaller size of it, down to the floor of its kind.
QFont boxFittingFont(const QLineEdit* box, const QFont& font);
// Whether a text box shows its whole text in its font.
bool boxShowsWhole(const QLineEdit* box);

// From now on every label a window places itself (a label a layout sizes
// takes the room its text asks) shows its whole text: before it is drawn,
// a label whose text, size or font changed takes the size of its font that
// fits (labelFittingFont), or its own font again when that fits. A font the
// window gives a label is the one it starts from. Once the application
// object exists, before any window.
void installTextFitting();

}  // namespace platform
