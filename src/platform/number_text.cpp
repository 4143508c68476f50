#include "platform/number_text.h"

#include "platform/error.h"
#include "platform/money.h"

#include <QLatin1StringView>
#include <QLocale>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace platform {
namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isPlaceholder(QChar c)
{
    return c == u'#' || c == u'0';
}

quint64 magnitude(qint64 n)
{
    // Unsigned negation, so that the most negative value has a magnitude too.
    return n < 0 ? quint64(0) - quint64(n) : quint64(n);
}

// Decimal digits of a magnitude, empty for zero: the form the layout works on.
QByteArray digitsOf(quint64 m)
{
    return m == 0 ? QByteArray() : QByteArray::number(m);
}

int fractionPlaces(const QString& pattern)
{
    const qsizetype point = pattern.indexOf(u'.');
    if (point < 0)
        return 0;
    int places = 0;
    for (qsizetype i = point + 1; i < pattern.size(); ++i) {
        if (isPlaceholder(pattern.at(i)))
            ++places;
    }
    return places;
}

// The digits of |value| × 10^places rounded half away from zero. The value is
// first written at 15 significant digits, so that a double such as 2.675
// (stored a little below) rounds the way its decimal text reads.
QByteArray scaledDigits(double value, int places)
{
    value = std::abs(value);
    if (value == 0)
        return {};
    char buf[40];
    const auto written = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const QByteArray text(buf, written.ptr - buf);  // d.dddddddddddddde±x
    QByteArray mantissa = text.left(1) + text.mid(2, 14);
    const int exponent = text.mid(text.indexOf('e') + 1).toInt();

    // Digits of the mantissa that lie before the rounding place.
    const qsizetype cut = qsizetype(exponent) + 1 + places;
    QByteArray kept;
    bool roundUp = false;
    if (cut <= 0) {
        roundUp = cut == 0 && mantissa.at(0) >= '5';
    } else if (cut >= mantissa.size()) {
        kept = mantissa + QByteArray(cut - mantissa.size(), '0');
    } else {
        kept = mantissa.left(cut);
        roundUp = mantissa.at(cut) >= '5';
    }
    if (roundUp) {
        qsizetype i = kept.size() - 1;
        while (i >= 0 && kept.at(i) == '9')
            kept[i--] = '0';
        if (i < 0)
            kept.prepend('1');
        else
            kept[i] = char(kept.at(i) + 1);
    }
    return kept;
}

// An integer pattern whose placeholders stand in groups parted by one blank,
// the groups after the first of one size ("### ###", "# ### ##0"), grouped
// on to the left for `digits` digits: a million in "### ###.00" reads
// "1 200 000.00", not "1200 000.00". Any other pattern as it is.
QString groupedOnward(QStringView integerPattern, qsizetype digits)
{
    const qsizetype first = integerPattern.indexOf(u'#') < 0 ? integerPattern.indexOf(u'0')
                            : integerPattern.indexOf(u'0') < 0
                                ? integerPattern.indexOf(u'#')
                                : std::min(integerPattern.indexOf(u'#'), integerPattern.indexOf(u'0'));
    if (first < 0)
        return integerPattern.toString();
    qsizetype last = integerPattern.size() - 1;
    while (last > first && !isPlaceholder(integerPattern.at(last)))
        --last;
    QList<qsizetype> groups{0};
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = integerPattern.at(i);
        if (isPlaceholder(c))
            ++groups.back();
        else if (c == u' ' && groups.back() > 0)
            groups.append(0);
        else
            return integerPattern.toString();
    }
    qsizetype placeholders = 0;
    for (const qsizetype g : groups)
        placeholders += g;
    const qsizetype size = groups.size() > 1 ? groups.back() : 0;
    if (size == 0 || digits <= placeholders)
        return integerPattern.toString();
    for (qsizetype i = 1; i < groups.size(); ++i) {
        if (groups.at(i) != size || groups.front() > size)
            return integerPattern.toString();
    }
    QString grouped = QString(size - groups.front(), u'#') + integerPattern.mid(first).toString();
    placeholders += size - groups.front();
    for (; placeholders < digits; placeholders += size)
        grouped.prepend(QString(size, u'#') + u' ');
    return integerPattern.left(first).toString() + grouped;
}

// Lays out the digits of a rounded value (|value| × 10^places, no leading
// zeros, empty for zero) on the pattern.
QString layout(bool negative, const QByteArray& digits, const QString& pattern)
{
    const int places = fractionPlaces(pattern);
    const qsizetype point = pattern.indexOf(u'.');
    const QString grouped = groupedOnward(point < 0 ? QStringView(pattern) : QStringView(pattern).left(point),
                                          std::max<qsizetype>(0, digits.size() - places));
    const QStringView integerPattern = grouped;

    QByteArray integerDigits;
    QByteArray fractionDigits;
    if (digits.size() > places) {
        integerDigits = digits.left(digits.size() - places);
        fractionDigits = digits.right(places);
    } else {
        fractionDigits = QByteArray(places - digits.size(), '0') + digits;
    }

    qsizetype placeholders = 0;
    for (const QChar c : integerPattern) {
        if (isPlaceholder(c))
            ++placeholders;
    }

    // Right to left; `left` digits are still to be placed.
    QString integerText;
    qsizetype left = integerDigits.size();
    qsizetype seen = 0;
    for (qsizetype i = integerPattern.size() - 1; i >= 0; --i) {
        const QChar c = integerPattern.at(i);
        if (!isPlaceholder(c)) {
            integerText.prepend(c);
            continue;
        }
        ++seen;
        if (left > 0) {
            const qsizetype take = seen == placeholders ? left : 1;
            integerText.prepend(QLatin1StringView(integerDigits.mid(left - take, take)));
            left -= take;
        } else if (c == u'0') {
            integerText.prepend(u'0');
        }
    }
    if (left > 0)  // no integer placeholder: the digits stand before the point
        integerText.append(QLatin1StringView(integerDigits));

    QString text = integerText;
    if (point >= 0) {
        text.append(u'.');
        qsizetype j = 0;
        for (qsizetype i = point + 1; i < pattern.size(); ++i) {
            const QChar c = pattern.at(i);
            if (!isPlaceholder(c)) {
                text.append(c);
                continue;
            }
            // A '#' drops the zeros that end the fraction.
            const bool zerosToTheEnd = fractionDigits.mid(j).count('0') == fractionDigits.size() - j;
            if (c == u'0' || !zerosToTheEnd)
                text.append(QLatin1Char(fractionDigits.at(j)));
            ++j;
        }
    }
    if (negative && !digits.isEmpty())
        text.prepend(u'-');
    return text;
}

// Fifteen significant digits, as the old runtime wrote doubles, without exponent.
QString shortest(double v)
{
    const double rounded = QString::number(v, 'g', 15).toDouble();
    return QString::number(rounded, 'f', QLocale::FloatingPointShortest);
}

}  // namespace

QString Str(qint64 n)
{
    return n < 0 ? QString::number(n) : u' ' + QString::number(n);
}

QString Str(double v)
{
    if (v == 0)  // -0 as well
        return QStringLiteral(" 0");
    return v < 0 ? shortest(v) : u' ' + shortest(v);
}

double Val(const QString& text)
{
    QByteArray number;
    bool point = false;
    bool digit = false;
    for (const QChar c : text) {
        if (c == u' ')
            continue;
        if (c == u'-' && number.isEmpty()) {
            number.append('-');
        } else if (isAsciiDigit(c)) {
            number.append(char(c.unicode()));
            digit = true;
        } else if (c == u'.' && !point) {
            number.append('.');
            point = true;
        } else {
            break;
        }
    }
    if (!digit)
        return 0;
    const double v = number.toDouble();
    return v == 0 ? 0.0 : v;  // "-0" reads 0, not -0
}

std::optional<qint64> roundScaled(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0)
        return std::nullopt;
    const QByteArray digits = scaledDigits(value, decimals);
    if (digits.isEmpty())
        return 0;
    if (digits.size() > 19)
        return std::nullopt;
    const quint64 m = digits.toULongLong();
    constexpr quint64 max = quint64(std::numeric_limits<qint64>::max());
    if (value < 0) {
        if (m > max + 1)
            return std::nullopt;
        return qint64(quint64(0) - m);
    }
    if (m > max)
        return std::nullopt;
    return qint64(m);
}

QString Format(double value, const QString& pattern)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (pattern.isEmpty())
        return value == 0 ? QStringLiteral("0") : shortest(value);
    return layout(value < 0, scaledDigits(value, fractionPlaces(pattern)), pattern);
}

QString Format(qint64 value, const QString& pattern)
{
    if (pattern.isEmpty())
        return QString::number(value);
    const int places = fractionPlaces(pattern);
    QByteArray digits = digitsOf(magnitude(value));
    if (!digits.isEmpty())
        digits.append(QByteArray(places, '0'));
    return layout(value < 0, digits, pattern);
}

QString Format(const Money& value, const QString& pattern)
{
    // No figure: the words of the error it is.
    if (value.isOverflow())
        return makeError(err::Overflow).description;
    const quint64 cents = magnitude(value.cents());
    if (pattern.isEmpty()) {
        QString text = QString::number(cents / 100);
        if (cents % 100 != 0) {
            text += QStringLiteral(".%1").arg(cents % 100, 2, 10, QLatin1Char('0'));
            if (text.endsWith(u'0'))
                text.chop(1);
        }
        return value.cents() < 0 ? u'-' + text : text;
    }
    const int places = fractionPlaces(pattern);
    QByteArray digits;
    if (places == 0) {
        digits = digitsOf(cents / 100 + (cents % 100 >= 50 ? 1 : 0));
    } else if (places == 1) {
        digits = digitsOf(cents / 10 + (cents % 10 >= 5 ? 1 : 0));
    } else {
        digits = digitsOf(cents);
        if (!digits.isEmpty())
            digits.append(QByteArray(places - 2, '0'));
    }
    return layout(value.cents() < 0, digits, pattern);
}

namespace {

const QChar lri(0x2066), rli(0x2067), pdi(0x2069);

// A number as a reader takes it in: its sign (a deduction "- 500" too), a
// leading point (".10"), its digits, what joins digits (the blanks of its
// groups, points, dates' and years' separators) and a percent or per mille
// after it ("10%", "5 ‰"), which would else be set on its other side. Read
// by hand rather than by a pattern: every value of a print and every cell a
// window draws passes here, and a pattern's matching took most of the time.
struct NumberSpan {
    qsizetype from, to;
};

// The end of the digits from `i`, `i` when there is none.
qsizetype digitsFrom(QStringView text, qsizetype i)
{
    while (i < text.size() && isAsciiDigit(text[i]))
        ++i;
    return i;
}

bool isBlankChar(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar::Nbsp;
}

// What joins the digits of a figure: the separators of dates, times, years
// and decimals.
bool isFigureSeparator(QChar c)
{
    return c == u'_' || c == u'/' || c == u'.' || c == u':' || c == u',' || c == u'-';
}

// Past the opening of a number from `i`: its sign with the blanks after it
// ("- 500"), then a point before its first digit (".10").
qsizetype pastOpening(QStringView text, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k] : QChar(); };
    if (at(i) == u'-' || at(i) == u'+') {
        ++i;
        while (at(i) == u' ')
            ++i;
    }
    if (at(i) == u'.' && isAsciiDigit(at(i + 1)))
        ++i;
    return i;
}

bool isPercent(QChar c)
{
    return c == u'%' || c.unicode() == 0x066a || c.unicode() == 0x2030;
}

// The number that starts at `i`, its end; -1 when none starts there.
qsizetype numberAt(QStringView text, qsizetype i)
{
    const auto at = [&](qsizetype k) { return k < text.size() ? text[k] : QChar(); };
    const qsizetype k = pastOpening(text, i);
    qsizetype end = digitsFrom(text, k);
    if (end == k)
        return -1;
    // More digits, joined by a separator (blanks either side of it) or a blank.
    for (;;) {
        qsizetype next = end;
        if (at(next) == u' ' && isFigureSeparator(at(next + 1)))
            ++next;
        if (isFigureSeparator(at(next))) {
            ++next;
            if (at(next) == u' ' && isAsciiDigit(at(next + 1)))
                ++next;
        } else if (at(next) == u' ') {
            ++next;
        } else {
            break;
        }
        const qsizetype digits = digitsFrom(text, next);
        if (digits == next)
            break;
        end = digits;
    }
    if (at(end) == u' ' && isPercent(at(end + 1)))
        return end + 2;
    return isPercent(at(end)) ? end + 1 : end;
}

std::vector<NumberSpan> numberRuns(QStringView text)
{
    std::vector<NumberSpan> spans;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype end = numberAt(text, i);
        if (end < 0) {
            ++i;
            continue;
        }
        spans.push_back({i, end});
        i = end;
    }
    return spans;
}

}  // namespace

Strong strongOf(QChar c)
{
    switch (c.direction()) {
    case QChar::DirL:
        return Strong::Left;
    case QChar::DirR:
    case QChar::DirAL:
        return Strong::Right;
    default:
        return Strong::None;
    }
}

bool isFigure(QStringView text)
{
    // The characters that count, direction marks left out.
    QVarLengthArray<QChar, 40> c;
    for (const QChar ch : text) {
        if (ch.category() != QChar::Other_Format)
            c.append(ch);
    }
    qsizetype i = 0;
    const qsizetype n = c.size();
    const auto at = [&](qsizetype k) { return k < n ? c[k] : QChar(); };
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < n && isAsciiDigit(c[i]))
            ++i;
        return i > from;
    };
    while (i < n && isBlankChar(c[i]))
        ++i;
    i = pastOpening(QStringView(c.data(), n), i);
    if (!digits())
        return false;
    for (;;) {
        const qsizetype mark = i;
        if (isBlankChar(at(i)) && at(i) != u'\t')
            ++i;
        if (isFigureSeparator(at(i))) {
            ++i;
            if (at(i) == u' ' || at(i) == QChar::Nbsp)
                ++i;
        } else if (i == mark) {
            break;  // neither a blank nor a separator
        }
        if (!digits()) {
            i = mark;
            break;
        }
    }
    while (i < n && isBlankChar(c[i]))
        ++i;
    return i == n;
}

QString joinFigureGroups(const QString& text)
{
    QString out = text;
    for (qsizetype i = 1; i + 1 < out.size(); ++i) {
        if (out.at(i) != u' ' || !(isAsciiDigit(out.at(i + 1)) ||
                                   (out.at(i + 1) == u'.' && i + 2 < out.size() && isAsciiDigit(out.at(i + 2)))))
            continue;
        // Between two groups, or after the sign that opens a figure ("- 500").
        const QChar before = out.at(i - 1);
        const bool sign = (before == u'-' || before == u'+') &&
                          (i == 1 || out.at(i - 2).isSpace() || out.at(i - 2).category() == QChar::Other_Format);
        if (isAsciiDigit(before) || sign)
            out[i] = QChar::Nbsp;
    }
    return out;
}

QString asField(const QString& text)
{
    return QChar(0x2068) + text + pdi;
}

namespace {

// Whether a text's first strong letter, outside the isolates it holds, is
// written right to left; `otherwise` when it has none.
bool firstStrongRightToLeft(QStringView text, bool otherwise)
{
    int depth = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x2066 && u <= 0x2068) {
            ++depth;
        } else if (u == 0x2069) {
            depth = std::max(0, depth - 1);
        } else if (depth == 0) {
            const Strong s = strongOf(c);
            if (s != Strong::None)
                return s == Strong::Right;
        }
    }
    return otherwise;
}

// The fields a text holds (asField), each read whole in its own direction:
// the rest read in order around them, each field standing there as one sign.
QString keepFieldsInOrder(const QString& text, bool rightToLeft)
{
    const QChar object(0xFFFC);
    QString outside;
    QStringList fields;
    for (qsizetype i = 0; i < text.size();) {
        if (text.at(i) != QChar(0x2068)) {
            outside += text.at(i++);
            continue;
        }
        int depth = 1;
        qsizetype end = i + 1;
        for (; end < text.size() && depth > 0; ++end) {
            const char16_t u = text.at(end).unicode();
            depth += u >= 0x2066 && u <= 0x2068 ? 1 : u == 0x2069 ? -1 : 0;
        }
        const QString inner = text.mid(i + 1, end - i - 1 - (depth == 0 ? 1 : 0));
        const bool own = firstStrongRightToLeft(inner, rightToLeft);
        fields.append((own ? rli : lri) + keepReadingOrder(inner, own) + pdi);
        outside += object;
        i = end;
    }
    QString joined;
    qsizetype next = 0;
    for (const QChar c : keepReadingOrder(outside, rightToLeft)) {
        if (c == object && next < fields.size())
            joined += fields.at(next++);
        else
            joined += c;
    }
    return joined;
}

}  // namespace

QString keepReadingOrder(const QString& text, bool rightToLeft)
{
    if (text.contains(QChar(0x2068)))
        return keepFieldsInOrder(text, rightToLeft);
    // Nothing to keep without a digit or a letter written against the page.
    const Strong against = rightToLeft ? Strong::Left : Strong::Right;
    bool digit = false;
    bool crossing = false;
    Strong first = Strong::None;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digit = true;
        } else if (c.unicode() >= 0x80 || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) {
            const Strong s = strongOf(c);
            crossing = crossing || s == against;
            if (first == Strong::None)
                first = s;
        }
    }
    if (!crossing && (!digit || !rightToLeft))
        return text;
    // A text written the other way from its first letter (a French sentence
    // on an Arabic page, an Arabic name on a French one) reads whole in its
    // own direction, what it holds of the page's kept in order inside.
    if (first == against)
        return (rightToLeft ? lri : rli) + keepReadingOrder(text, !rightToLeft) + pdi;

    // The numbers, each kept whole.
    using Span = NumberSpan;
    const std::vector<Span> numbers = numberRuns(text);
    // The runs written against the page's direction: from a letter of the
    // other direction to its last letter or number before a letter of the
    // page's own. Each is isolated, so that its words and numbers stay
    // together, in its own order, wherever the page puts it.
    const Strong page = rightToLeft ? Strong::Right : Strong::Left;
    const Strong other = rightToLeft ? Strong::Left : Strong::Right;
    std::vector<Span> runs;
    qsizetype open = -1, end = -1;
    size_t n = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (n < numbers.size() && numbers[n].from == i) {
            if (open >= 0)
                end = numbers[n].to;
            i = numbers[n++].to;
            continue;
        }
        const Strong s = strongOf(text.at(i));
        if (s == other) {
            if (open < 0)
                open = i;
            end = i + 1;
        } else if (s == page && open >= 0) {
            runs.push_back({open, end});
            open = -1;
        }
        ++i;
    }
    if (open >= 0)
        runs.push_back({open, end});
    if (numbers.empty() && runs.empty())
        return text;

    // A run takes with it the signs that cling to its start ("%s", "-Ali"),
    // the brackets and quotes around it or closing one it opens ("(Sara)",
    // "Sara (B)"), and a number that stands just before it ("1 إ"): left
    // outside, the page's direction would set them on its other side. A
    // bracket goes with the run only together with its pair.
    const auto isBlank = [](QChar c) { return c.isSpace(); };
    const auto neutral = [&](QChar c) {
        return !isBlank(c) && strongOf(c) == Strong::None && !(c >= u'0' && c <= u'9');
    };
    const auto opens = [](QChar c) {
        return c.category() == QChar::Punctuation_Open || c.category() == QChar::Punctuation_InitialQuote;
    };
    const auto closes = [](QChar c) {
        return c.category() == QChar::Punctuation_Close || c.category() == QChar::Punctuation_FinalQuote;
    };
    qsizetype previousEnd = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        Span& run = runs[k];
        const qsizetype nextStart = k + 1 < runs.size() ? runs[k + 1].from : text.size();
        QVarLengthArray<QChar, 8> opened;  // opened in the run and not closed there
        QVarLengthArray<QChar, 8> closed;  // closed in the run, opened before it
        for (qsizetype i = run.from; i < run.to; ++i) {
            const QChar c = text.at(i);
            if (opens(c))
                opened.append(c);
            else if (closes(c) && !opened.isEmpty() && opened.back().mirroredChar() == c)
                opened.removeLast();
            else if (closes(c))
                closed.append(c);
        }
        // Up to the last bracket that closes one the run opened.
        for (qsizetype i = run.to; i < nextStart && neutral(text.at(i)) && !opens(text.at(i)); ++i) {
            if (closes(text.at(i))) {
                if (opened.isEmpty() || opened.back().mirroredChar() != text.at(i))
                    break;
                opened.removeLast();
                run.to = i + 1;
            }
        }
        // Back over the signs before it, a bracket only with its pair.
        while (run.from > previousEnd && neutral(text.at(run.from - 1)) && !closes(text.at(run.from - 1))) {
            const QChar c = text.at(run.from - 1);
            if (opens(c)) {
                if (closed.isEmpty() || c.mirroredChar() != closed.front())
                    break;
                closed.erase(closed.begin());
            }
            --run.from;
        }
        // The pairs around it.
        while (run.from > previousEnd && opens(text.at(run.from - 1))) {
            const QChar pair = text.at(run.from - 1).mirroredChar();
            qsizetype i = run.to;
            while (i < nextStart && neutral(text.at(i)) && !opens(text.at(i)) && text.at(i) != pair)
                ++i;
            if (i >= nextStart || text.at(i) != pair)
                break;
            --run.from;
            run.to = i + 1;
        }
        // A number before it, a blank at most between them, that does not
        // cling to a letter of the page's.
        qsizetype at = run.from;
        if (at > previousEnd && text.at(at - 1) == u' ')
            --at;
        for (const Span& number : numbers) {
            if (number.to == at && number.from >= previousEnd &&
                (number.from == 0 || strongOf(text.at(number.from - 1)) == Strong::None))
                run.from = number.from;
        }
        previousEnd = run.to;
    }

    // A number keeps its order where the text around it runs right to left:
    // on a right-to-left page outside the left-to-right runs, and inside the
    // right-to-left runs of a left-to-right page.
    QString out;
    out.reserve(text.size() + 2 * qsizetype(numbers.size() + runs.size()));
    size_t r = 0;
    n = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (r < runs.size() && runs[r].from == i)
            out += rightToLeft ? lri : rli;
        const bool inRun = r < runs.size() && runs[r].from <= i;
        if (n < numbers.size() && numbers[n].from == i) {
            const bool isolate = rightToLeft != inRun;
            if (isolate)
                out += lri;
            out += QStringView(text).mid(i, numbers[n].to - i);
            if (isolate)
                out += pdi;
            i = numbers[n++].to;
        } else {
            out += text.at(i++);
        }
        if (r < runs.size() && runs[r].to == i) {
            out += pdi;
            ++r;
        }
    }
    return out;
}

}  // namespace platform
