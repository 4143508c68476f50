#pragma once

// Numbers as the procedures write and read them: Str, Val and Format keep the
// original's texts, blanks included, because screens and files compare them.

#include <QString>
#include <QtGlobal>

#include <concepts>
#include <optional>

namespace platform {

class Money;

// The digits preceded by one blank, or by "-" when negative: " 12", "-3".
QString Str(qint64 n);
// Shortest decimal text, never with an exponent: " 1500", " 12.5".
QString Str(double v);

// Lenient reading: blanks are skipped anywhere, then an optional "-", digits and
// one "."; reading stops at the first other character. A text without digits is 0.
double Val(const QString& text);

// Patterns of '#', '0' and '.' placeholders among literal characters.
// The value is rounded to the placeholders after '.', halves away from zero;
// integer digits fill the placeholders from the right, the excess goes to the
// leftmost one, but where the placeholders stand in groups parted by a blank
// ("### ###.00"), whose groups it continues ("1 200 000.00"); '#' without a
// digit shows nothing, '0' shows "0"; literals are always kept. A value that
// stays non-zero once rounded gets one leading "-".
QString Format(double value, const QString& pattern);
QString Format(qint64 value, const QString& pattern);
QString Format(const Money& value, const QString& pattern);

// |value| × 10^decimals rounded half away from zero, computed on the value's
// decimal text at 15 significant digits (so 2.675 gives 268 at two decimals),
// with the sign put back. Nothing when the value is not finite or out of range.
std::optional<qint64> roundScaled(double value, int decimals);

// Smaller integers would be ambiguous between the qint64 and double forms.
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, qint64> &&
         (std::signed_integral<T> || sizeof(T) < sizeof(qint64))) QString Str(T n)
{
    return Str(qint64(n));
}

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, qint64> &&
         (std::signed_integral<T> || sizeof(T) < sizeof(qint64))) QString Format(T value, const QString& pattern)
{
    return Format(qint64(value), pattern);
}

// A value shown or printed read in order in either direction: on a page or a
// label of the given direction, what is written the other way (Arabic words
// on a French page, Latin ones on an Arabic page) is isolated with its
// numbers, and a number amid right-to-left text keeps its sign, point, groups
// and digits in their written order ("-2 250.50", ".10", "- 500",
// "2023_2024"). A text whose first letter is written the other way (a French
// class line on an Arabic page) is isolated whole, in its own order inside;
// an isolated run takes with it the signs that cling to its start ("%s"),
// the brackets around it or closing one it opens ("Sara (B)"), and a number
// just before it ("1 إ" in a French line).
QString keepReadingOrder(const QString& text, bool rightToLeft);

// The direction a character writes in when it is a strong letter: left to
// right (Latin), right to left (Arabic), or none (digits, signs, blanks).
enum class Strong { None, Left, Right };
Strong strongOf(QChar c);

// A field joined into a text ("de la classe " + asField(classe)): read whole
// in its own direction wherever the text stands, and the text around it in
// its own (keepReadingOrder).
QString asField(const QString& text);

// Whether a text is one figure that a reader takes in whole, and that a print
// never breaks: a number, an amount, a date, a year label ("-2 250.50",
// "13/12/2026", "2023_2024"), the blanks around it and direction marks aside.
bool isFigure(QStringView text);

// The text with the blanks inside its figures (between digit groups, after
// the sign that opens one) made unbreakable (U+00A0), so that a line breaks
// around a figure, not inside it.
QString joinFigureGroups(const QString& text);

}  // namespace platform
