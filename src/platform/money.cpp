/*
 * Holds amounts as whole hundredths and converts them from doubles and from typed text, keeping an
 * overflow as its own value. Formatting is handed to Format.
 */
#include "platform/money.h"

#include "platform/number_text.h"

#include <cmath>
#include <limits>

namespace platform {

// Not-a-number gives zero. When roundScaled yields no value, the amount is an overflow.
Money Money::fromDouble(double value)
{
    if (std::isnan(value))
        return Money();
    if (const auto cents = roundScaled(value, 2))
        return fromCents(*cents);
    return overflowed();
}

double Money::toDouble() const
{
    return isOverflow() ? std::numeric_limits<double>::quiet_NaN() : double(cents_) / 100.0;
}

// Compares the remainder with the divisor less the remainder, which equals testing twice the
// remainder without the risk of overflow. For example, 5 / 2 gives q 2 and r 1, and since 1 ≥ 1
// the result is 3; -5 / 2 gives -3; 7 / 3 gives 2. A divisor of zero or less gives an overflow.
Money Money::dividedBy(qint64 n) const
{
    if (isOverflow() || n <= 0)
        return overflowed();
    // Half away from zero, without forming 2 x cents.
    const qint64 q = cents_ / n;
    const qint64 r = cents_ % n;
    const qint64 reste = r < 0 ? -r : r;
    if (reste >= n - reste)
        return fromCents(cents_ < 0 ? q - 1 : q + 1);
    return fromCents(q);
}

// The whole part is checked against the limit before each multiply. A single decimal is scaled, so
// "1.5" becomes 150. The minus is accepted only before any digit or point. "." or "-" alone gives
// nothing.
std::optional<Money> Money::parse(const QString& text)
{
    bool negative = false;
    bool point = false;
    int digits = 0;          // in all
    int fractionDigits = 0;  // after the point
    quint64 cents = 0;       // magnitude, whole part only until the end
    quint64 fraction = 0;
    constexpr quint64 ceiling = quint64(limit);

    for (const QChar c : text) {
        if (c == u' ')
            continue;
        if (c == u'-' && !negative && digits == 0 && !point) {
            negative = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            const quint64 d = c.unicode() - u'0';
            ++digits;
            if (point) {
                if (++fractionDigits > 2)
                    return std::nullopt;
                fraction = fraction * 10 + d;
            } else {
                if (cents > (ceiling - d) / 10)
                    return std::nullopt;
                cents = cents * 10 + d;
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (fractionDigits == 1)
        fraction *= 10;
    if (cents > (ceiling - fraction) / 100)
        return std::nullopt;
    cents = cents * 100 + fraction;
    return Money(negative ? -qint64(cents) : qint64(cents));
}

QString Money::format(const QString& pattern) const
{
    return Format(*this, pattern);
}

// For example, 150050 hundredths with "### ###" is formatted with "### ###.00".
QString Money::formatShown(const QString& pattern) const
{
    if (!isOverflow() && cents_ % 100 != 0 && !pattern.contains(QLatin1Char('.')))
        return Format(*this, pattern + QStringLiteral(".00"));
    return Format(*this, pattern);
}

}  // namespace platform
