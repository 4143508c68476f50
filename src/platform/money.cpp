#include "platform/money.h"

#include "platform/number_text.h"

#include <cmath>
#include <limits>

namespace platform {

Money Money::fromDouble(double value)
{
    if (std::isnan(value))
        return Money();
    if (const auto cents = roundScaled(value, 2))
        return Money(*cents);
    return Money(value < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
}

std::optional<Money> Money::parse(const QString& text)
{
    bool negative = false;
    bool point = false;
    int digits = 0;          // in all
    int fractionDigits = 0;  // after the point
    quint64 cents = 0;       // magnitude, whole part only until the end
    quint64 fraction = 0;
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max()) + 1;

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
                if (cents > (limit - d) / 10)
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
    if (cents > (limit - fraction) / 100)
        return std::nullopt;
    cents = cents * 100 + fraction;
    if (cents == limit && !negative)
        return std::nullopt;
    return Money(negative ? qint64(quint64(0) - cents) : qint64(cents));
}

QString Money::format(const QString& pattern) const
{
    return Format(*this, pattern);
}

QString Money::formatShown(const QString& pattern) const
{
    if (cents_ % 100 != 0 && !pattern.contains(QLatin1Char('.')))
        return Format(*this, pattern + QStringLiteral(".00"));
    return Format(*this, pattern);
}

}  // namespace platform
