#pragma once

// What the report's layout knows of a font without shaping a text: the height
// of one line and the width of each character its own face draws. A listed
// cell that surely takes one such line is given its height unshaped, and
// shaped once, when it is drawn: a long list is measured at the cost of
// adding widths.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QTextLayout>

#include <array>
#include <memory>

class QPaintDevice;
class QRawFont;

namespace platform::rpt {

// Lays a plain text out in lines of `width`, one under the other; its height.
double layOutLines(QTextLayout& layout, const QTextOption& option, double width);

// What the layout knows of a font: the height of one of its lines, and of each
// character met whether the font's own face draws it, and how wide it is.
class FontFacts {
public:
    FontFacts(const QFont& font, QPaintDevice* device);

    // The height of an empty line, and of a line drawn in the font's own face.
    double lineHeight() const { return lineHeight_; }
    // The widest character of the font.
    double widest() const { return widest_; }
    // Where its baseline stands in such a line.
    double ascent() const { return ascent_; }

    // Whether a text surely lays out as one line of the font's own face
    // within `width`. A line's height depends on the faces it is drawn with:
    // a text is drawn by the font's own face alone when the face has all its
    // letters and signs, and each script it writes in takes that face (Latin
    // and the common signs always do; Arabic when it is the face Qt takes for
    // Arabic); else a fallback face may draw a letter. Its width is measured
    // without shaping, with room to spare for kerning and joined letters;
    // anything else is shaped to know.
    bool oneLine(const QString& text, double width, bool wraps);

    // The width of a text in the font's own face without shaping; -1 when a
    // letter of it is not the face's.
    double width(QStringView text);

    // Whether a text that does not wrap surely fits in `width`.
    bool fits(QStringView text, double room);

    // Its width, shaped where the face does not draw every letter.
    double measure(const QString& text, QPaintDevice* device);

private:
    float advance(QChar c);
    static bool sameFace(const QRawFont& a, const QRawFont& b);
    bool drawnByFace(QChar c);
    QTextLine oneLineOf(const QString& text);
    bool marksKeepTheLine();

    QFont font_;
    QPaintDevice* device_;
    std::unique_ptr<QTextLayout> layout_;  // the line last tried
    QFontMetricsF metrics_;
    // By character, Latin and Arabic at hand; NaN not met yet, -1 not the face's.
    std::array<float, 0x800> advances_;
    QHash<char16_t, float> others_;
    int arabicInFace_ = -1;      // not looked up yet
    int marksKeepTheLine_ = -1;  // not tried yet
    double lineHeight_ = 0;
    double ascent_ = 0;
    double widest_ = 0;
};

}  // namespace platform::rpt
