#include "report/report_reading_order.h"

#include "platform/number_text.h"

#include <QVarLengthArray>

namespace platform::rpt {

// A figure without the blanks around it, one blank at most after its sign:
// a pattern's places left empty ("-      1 500.00") print nothing.
QString tidyFigure(const QString& figure)
{
    QString text = figure.trimmed();
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        qsizetype blanks = 1;
        while (blanks < text.size() && text.at(blanks) == QLatin1Char(' '))
            ++blanks;
        if (blanks > 2)
            text.remove(2, blanks - 2);
    }
    return text;
}

// The isolates of a text as embeddings (LRE, RLE ... PDF): the fonts of
// a print draw these marks themselves, while Qt takes another face for the
// isolates, whose height then makes its line taller than its neighbours.
// Those of the template (FSI) stay.
QString asEmbeddings(QString text)
{
    QVarLengthArray<bool, 8> ours;  // for each isolate open: one turned
    for (QChar& c : text) {
        switch (c.unicode()) {
        case 0x2066:
            c = QChar(0x202a);
            ours.append(true);
            break;
        case 0x2067:
            c = QChar(0x202b);
            ours.append(true);
            break;
        case 0x2068:
            ours.append(false);
            break;
        case 0x2069:
            if (!ours.isEmpty()) {
                if (ours.back())
                    c = QChar(0x202c);
                ours.removeLast();
            }
            break;
        default:
            break;
        }
    }
    return text;
}

// A value as it prints, read in order: a figure without the blanks around it
// (a box's text keeps a trailing one), the digit groups of its figures never
// parted by a line's end.
QString printedValue(const QString& raw, bool rightToLeft)
{
    const bool blanks = raw.contains(QLatin1Char(' '));
    const QString text = keepReadingOrder(blanks && isFigure(raw) ? tidyFigure(raw) : raw, rightToLeft);
    return blanks ? joinFigureGroups(text) : text;
}

// The face figures are drawn in on a right-to-left page: the Arabic faces
// set their point low, as a comma, and their digits apart from the Latin
// ones; every print shows one point, the format's.
const QString& figureFamily()
{
    static const QString family = QStringLiteral("DejaVu Sans");
    return family;
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// `latinFigures`: every figure of the value drawn in the figures' face.
QString escapeHtml(const QString& raw, bool rightToLeft, bool latinFigures)
{
    const QString text = asEmbeddings(printedValue(raw, rightToLeft));
    QString out;
    out.reserve(text.size() + 16);
    bool figure = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool digitNext = i + 1 < text.size() && isDigit(text.at(i + 1));
        if (latinFigures && !figure && (isDigit(c) || (digitNext && (c == u'-' || c == u'+' || c == u'.')))) {
            out += QStringLiteral("<span style=\"font-family:") + figureFamily() + QStringLiteral("\">");
            figure = true;
        } else if (figure && !isDigit(c) &&
                   !(i + 1 < text.size() && isDigit(text.at(i + 1)) &&
                     (c == QChar::Nbsp || QStringLiteral(" _/.:,-").contains(c)))) {
            out += QStringLiteral("</span>");
            figure = false;
        }
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        case '\r':
            break;
        case '\n':
            out += QStringLiteral("<br/>");
            break;
        default:
            out += c;
        }
    }
    if (figure)
        out += QStringLiteral("</span>");
    return out;
}

// A value in a plain cell: as typed, a line feed a line of its own.
QString plainValue(const QString& raw, bool rightToLeft)
{
    QString text = printedValue(raw, rightToLeft);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return text;
}

// A text isolated whole (LRI or RLI ... PDI) runs in that direction without
// its marks: drawn without them, it needs no face of their own, whose
// height would then be its line's.
quint8 wholeDirection(QString& text)
{
    if (text.size() < 2 || (text.front() != QChar(0x2066) && text.front() != QChar(0x2067)))
        return 0;
    int depth = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x2066 && c <= 0x2068)
            ++depth;
        else if (c == 0x2069 && --depth == 0 && i + 1 < text.size())
            return 0;
    }
    if (depth != 0)
        return 0;
    const quint8 kind = text.front() == QChar(0x2066) ? LeftToRight : RightToLeft;
    text = text.mid(1, text.size() - 2);
    return kind;
}

}  // namespace platform::rpt
