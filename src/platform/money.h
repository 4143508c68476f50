#pragma once

// An amount of money held exactly, in whole hundredths, so that sums of fees
// never drift the way sums of doubles do. A sum or difference that leaves the
// range is no figure but an overflow, which stays one through later sums and
// shows as the runtime's overflow error, never as a wrapped figure.

#include <QString>
#include <QtGlobal>

#include <compare>
#include <functional>
#include <limits>
#include <optional>

namespace platform {

class Money {
public:
    constexpr Money() = default;

    // The largest amount a stored amount (a REAL, 15 significant digits)
    // gives back to the hundredth whatever its digits: 999 999 999 999.99.
    // An amount box takes no more than its digits.
    static constexpr qint64 maxStoredCents = 99'999'999'999'999;
    static constexpr int maxWholeDigits = 12;
    static constexpr int maxDecimals = 2;

    // Beyond ±(2^63 - 2) hundredths: an overflow.
    static constexpr Money fromCents(qint64 cents)
    {
        return Money(cents < -limit || cents > limit ? overflow : cents);
    }
    static constexpr Money overflowed() { return Money(overflow); }
    // Rounded half away from zero to the cent, through the value's decimal text
    // at 15 significant digits (2.675 gives 2.68). Not-a-number reads zero; a
    // value beyond the range is an overflow.
    static Money fromDouble(double value);

    // Strict reading of a typed or shown amount: blanks anywhere are skipped,
    // then "-", digits and one "." with at most two digits after it, nothing
    // else. Nothing when the text is no amount or does not fit.
    static std::optional<Money> parse(const QString& text);

    constexpr qint64 cents() const { return cents_; }
    // Not-a-number for an overflow.
    double toDouble() const;
    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isOverflow() const { return cents_ == overflow; }
    // Whether a stored amount gives it back exactly (an overflow is not).
    constexpr bool isStorable() const { return cents_ >= -maxStoredCents && cents_ <= maxStoredCents; }

    // Format(*this, pattern), done in hundredths; an overflow shows the
    // error's words.
    QString format(const QString& pattern) const;
    // The same, except that an amount with hundredths shows them where the
    // pattern shows whole units ("### ###" gives "1 500.50"): a shown
    // column then adds up to its shown total. Whole amounts keep the pattern.
    QString formatShown(const QString& pattern) const;

    // This amount shared among n, rounded half away from zero to the cent.
    Money dividedBy(qint64 n) const;

    constexpr Money operator-() const { return Money(isOverflow() ? overflow : -cents_); }
    constexpr Money& operator+=(Money other)
    {
        qint64 r = 0;
        const bool out = isOverflow() || other.isOverflow() || __builtin_add_overflow(cents_, other.cents_, &r);
        *this = out ? overflowed() : fromCents(r);
        return *this;
    }
    constexpr Money& operator-=(Money other) { return *this += -other; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    // An overflow compares above every amount: a figure shown only above 0
    // shows it.
    friend constexpr auto operator<=>(Money, Money) = default;

private:
    static constexpr qint64 overflow = std::numeric_limits<qint64>::max();
    static constexpr qint64 limit = overflow - 1;

    constexpr explicit Money(qint64 cents) : cents_(cents) {}

    qint64 cents_ = 0;
};

// The sum of the amounts of a range, each taken through `amount`.
template <class Range, class Amount = std::identity>
Money sum(const Range& range, Amount amount = {})
{
    Money total;
    for (const auto& item : range)
        total += std::invoke(amount, item);
    return total;
}

}  // namespace platform
