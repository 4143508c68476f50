#pragma once

// An amount of money held exactly, in whole hundredths, so that sums of fees
// never drift the way sums of doubles do.

#include <QString>
#include <QtGlobal>

#include <compare>
#include <functional>
#include <optional>

namespace platform {

class Money {
public:
    constexpr Money() = default;

    static constexpr Money fromCents(qint64 cents) { return Money(cents); }
    // Rounded half away from zero to the cent, through the value's decimal text
    // at 15 significant digits (2.675 gives 2.68). Not-a-number reads zero; a
    // value beyond the range stops at its end.
    static Money fromDouble(double value);

    // Strict reading of a typed or shown amount: blanks anywhere are skipped,
    // then "-", digits and one "." with at most two digits after it, nothing
    // else. Nothing when the text is no amount or does not fit.
    static std::optional<Money> parse(const QString& text);

    constexpr qint64 cents() const { return cents_; }
    double toDouble() const { return double(cents_) / 100.0; }
    constexpr bool isZero() const { return cents_ == 0; }

    // Format(*this, pattern), done in hundredths.
    QString format(const QString& pattern) const;
    // The same, except that an amount with hundredths shows them where the
    // pattern shows whole units ("### ###" gives "1 500.50"): a shown
    // column then adds up to its shown total. Whole amounts keep the pattern.
    QString formatShown(const QString& pattern) const;

    constexpr Money operator-() const { return Money(-cents_); }
    constexpr Money& operator+=(Money other)
    {
        cents_ += other.cents_;
        return *this;
    }
    constexpr Money& operator-=(Money other)
    {
        cents_ -= other.cents_;
        return *this;
    }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(Money, Money) = default;

private:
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
