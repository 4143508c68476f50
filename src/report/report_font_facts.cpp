#include "report/report_font_facts.h"

#include <QFontDatabase>
#include <QRawFont>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace platform::rpt {

double layOutLines(QTextLayout& layout, const QTextOption& option, double width)
{
    // Its glyphs kept from the layout to the drawing: shaped once.
    layout.setCacheEnabled(true);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

FontFacts::FontFacts(const QFont& font, QPaintDevice* device)
    : font_(font), device_(device), metrics_(font, device)
{
    advances_.fill(std::numeric_limits<float>::quiet_NaN());
    const QTextLine line = oneLineOf(QString());
    lineHeight_ = line.height();
    // A line's leading, included, stands above its text.
    ascent_ = line.height() - line.descent();
    widest_ = metrics_.maxWidth();
}

bool FontFacts::oneLine(const QString& text, double width, bool wraps)
{
    double total = 0;
    for (const QChar c : text) {
        const float a = advance(c);
        if (a < 0)
            return false;
        total += a;
    }
    return !wraps || total * 1.125 + metrics_.height() / 4 <= width;
}

double FontFacts::width(QStringView text)
{
    double total = 0;
    for (const QChar c : text) {
        const float a = advance(c);
        if (a < 0)
            return -1;
        total += a;
    }
    return total;
}

bool FontFacts::fits(QStringView text, double room)
{
    const double w = width(text);
    return w >= 0 && w * 1.02 + 1 <= room;
}

double FontFacts::measure(const QString& text, QPaintDevice* device)
{
    const double w = width(text);
    return w >= 0 ? w * 1.02 + 1 : QFontMetricsF(font_, device).horizontalAdvance(text) * 1.02 + 1;
}

// A character's width in the font's own face; -1 when the face does not draw it.
float FontFacts::advance(QChar c)
{
    float* a = c.unicode() < advances_.size() ? &advances_[c.unicode()] : nullptr;
    if (!a) {
        const auto met = others_.constFind(c.unicode());
        if (met != others_.constEnd())
            return *met;
    } else if (!std::isnan(*a)) {
        return *a;
    }
    const float found = drawnByFace(c) ? float(metrics_.horizontalAdvance(c)) : -1;
    if (a)
        *a = found;
    else
        others_.insert(c.unicode(), found);
    return found;
}

// Qt keeps a face of its own for each script: the same face when it is
// the same file at the same size.
bool FontFacts::sameFace(const QRawFont& a, const QRawFont& b)
{
    return a.isValid() && b.isValid() && a.familyName() == b.familyName() && a.styleName() == b.styleName() &&
           a.pixelSize() == b.pixelSize() && a.ascent() == b.ascent() && a.descent() == b.descent() &&
           a.leading() == b.leading();
}

bool FontFacts::drawnByFace(QChar c)
{
    // Direction marks are drawn by whatever face has them, with its height.
    // The embeddings and marks of a value read in order (a number amid
    // Arabic: every cell of an Arabic list) count as the face's when a
    // line of the face that holds them keeps its height and baseline
    // (Latin and Arabic lines tried once); the isolates never.
    if ((c.unicode() >= 0x202a && c.unicode() <= 0x202e) || c.unicode() == 0x200e || c.unicode() == 0x200f) {
        if (marksKeepTheLine_ < 0)
            marksKeepTheLine_ = marksKeepTheLine() ? 1 : 0;
        return marksKeepTheLine_ == 1;
    }
    if (c.unicode() >= 0x2066 && c.unicode() <= 0x2069)
        return false;
    switch (c.category()) {
    case QChar::Other_Control:  // tabs and line feeds
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
        return metrics_.inFontUcs4(c.unicode());
    case QChar::Script_Arabic:
        // Looked up at the first Arabic letter: a French list needs no Arabic face.
        if (arabicInFace_ < 0)
            arabicInFace_ =
                sameFace(QRawFont::fromFont(font_, QFontDatabase::Arabic), QRawFont::fromFont(font_)) ? 1 : 0;
        return arabicInFace_ == 1 && metrics_.inFontUcs4(c.unicode());
    default:
        return false;
    }
}

QTextLine FontFacts::oneLineOf(const QString& text)
{
    layout_ = std::make_unique<QTextLayout>(text, font_, device_);
    layout_->beginLayout();
    QTextLine line = layout_->createLine();
    line.setLeadingIncluded(true);
    line.setLineWidth(1000);
    layout_->endLayout();
    return line;
}

bool FontFacts::marksKeepTheLine()
{
    const QString marks = QStringLiteral("\u202a1\u202c\u202b1\u202c\u202d1\u202c\u202e1\u202c\u200e\u200f");
    for (const QString& text : {QStringLiteral("a") + marks, QStringLiteral("\u0628") + marks}) {
        const QTextLine line = oneLineOf(text);
        if (line.height() != lineHeight_ || line.height() - line.descent() != ascent_)
            return false;
    }
    return true;
}

}  // namespace platform::rpt
