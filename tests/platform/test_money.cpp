#include "platform/money.h"
#include "support/velmora_test.h"

#include <gtest/gtest.h>

#include <QList>

#include <cmath>
#include <limits>
#include <ostream>

using namespace platform;
using namespace Qt::StringLiterals;

namespace platform {
// Lets GoogleTest print a Money in failure messages as its cent count.
void PrintTo(const Money& m, std::ostream* os)
{
    *os << m.cents() << " cents";
}
}  // namespace platform

// The ends of what Money holds: 2^63 - 2 hundredths either way.
constexpr qint64 maxCents = std::numeric_limits<qint64>::max() - 1;
constexpr qint64 minCents = -maxCents;

TEST(Money, FromDoubleRoundsHalfAwayFromZeroToTheCent)
{
    const struct {
        double value;
        qint64 cents;
    } cases[] = {
        {12.5, 1250},   {2.675, 268},  // stored as 2.67499999...
        {-2.675, -268}, {1.005, 101},    {0.005, 1}, {-0.005, -1},
        {0.004999, 0},  {0.1 + 0.2, 30}, {-0.0, 0},  {std::nan(""), 0},
    };
    // Each double rounds half away from zero: 2.675 is stored just below the half yet still gives
    // 268, 0.1 + 0.2 lies slightly above 0.3 and gives 30, and NaN gives zero rather than an
    // overflow.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Money::fromDouble(c.value).cents(), c.cents);
    }
    EXPECT_EQ(Money::fromCents(-1250).toDouble(), -12.5);
    // A stored value beyond the range is no figure.
    EXPECT_TRUE(Money::fromDouble(1e30).isOverflow());
    EXPECT_TRUE(Money::fromDouble(-1e30).isOverflow());
}

TEST(Money, ArithmeticStaysExact)
{
    // 0.1 becomes exactly 10 cents, so ten additions give exactly 100.
    const Money dime = Money::fromDouble(0.1);
    Money total;
    for (int i = 0; i < 10; ++i)
        total += dime;
    EXPECT_EQ(total, Money::fromCents(100));  // ten times 0.1 as a double is not 1

    const Money a = Money::fromCents(1050);
    const Money b = Money::fromCents(250);
    EXPECT_EQ(a + b, Money::fromCents(1300));
    EXPECT_EQ(a - b, Money::fromCents(800));
    EXPECT_EQ(b - a, Money::fromCents(-800));
    EXPECT_EQ(-a, Money::fromCents(-1050));
    Money c = a;
    c -= a;
    EXPECT_TRUE(c.isZero());
    EXPECT_TRUE(Money().isZero());
    EXPECT_FALSE(b.isZero());

    // Comparison follows the signed cent count, so -10.50 is below 2.50.
    EXPECT_LT(b, a);
    EXPECT_GT(a, b);
    EXPECT_LE(a, a);
    EXPECT_NE(a, b);
    EXPECT_LT(-a, b);
}

TEST(Money, SumOfARange)
{
    const QList<Money> amounts{Money::fromCents(10), Money::fromCents(20), Money::fromCents(-5)};
    EXPECT_EQ(sum(amounts), Money::fromCents(25));
    // An empty range sums to the default amount, which is zero.
    EXPECT_EQ(sum(QList<Money>()), Money());

    struct Fee {
        QString label;
        Money amount;
    };
    const QList<Fee> fees{{u"Inscription"_s, Money::fromCents(150000)}, {u"Transport"_s, Money::fromCents(35050)}};
    // The member-pointer form sums one field of each element: 150000 + 35050 = 185050 cents.
    EXPECT_EQ(sum(fees, &Fee::amount), Money::fromCents(185050));
}

TEST(Money, ParseReadsAmounts)
{
    const struct {
        QString text;
        qint64 cents;
    } cases[] = {
        {u"12"_s, 1200},
        {u" 1 234.50 "_s, 123450},
        {u"-1 500"_s, -150000},
        {u"- 12"_s, -1200},
        {u"12.5"_s, 1250},
        {u"0.05"_s, 5},
        {u".5"_s, 50},
        {u"5."_s, 500},
        {u"-0"_s, 0},
        {u"007"_s, 700},
        {u" .00"_s, 0},  // how "### ###.00" shows zero
        {u"92233720368547758.06"_s, maxCents},
        {u"-92233720368547758.06"_s, minCents},
    };
    // Spaces may group digits and pad either end, a minus may lead with a space after it, and the
    // point may open or close the number with at most two decimals after it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto m = Money::parse(c.text);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->cents(), c.cents);
    }
}

TEST(Money, ParseRefusesWhatIsNoAmount)
{
    const QString cases[] = {
        u"12-5"_s,
        u"1.2.3"_s,
        u"12,5"_s,
        u""_s,
        u"   "_s,
        u"-"_s,
        u"."_s,
        u"-."_s,
        u"1.234"_s,
        u"--5"_s,
        u"+5"_s,
        u"5-"_s,
        u"abc"_s,
        u"12a"_s,
        u"1e3"_s,
        u"١٢"_s,  // Arabic-Indic digits
        u"12\t"_s,
        // Beyond the range.
        u"92233720368547758.07"_s,
        u"-92233720368547758.07"_s,
        u"99999999999999999999"_s,
        u"999999999999999999999999999999"_s,
    };
    // Refused: commas, a plus sign, exponents, non-ASCII digits, tabs, more than two decimals, a
    // lone sign or point, and anything beyond plus or minus 2^63 - 2 cents.
    for (const auto& text : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(Money::parse(text), std::nullopt);
    }
}

TEST(Money, ShownAmountsReadBack)
{
    const QString patterns[] = {u"### ###.00"_s, u"# ### ##0.00"_s, u"########0.00"_s};
    const qint64 amounts[] = {0, 5, 50, 150000, 123456789, -5, -150050, maxCents, minCents};
    // The output of every pattern, negatives and both ends of the range included, must parse back
    // to the same amount, so format and parse stay in step.
    for (const QString& pattern : patterns) {
        for (const qint64 cents : amounts) {
            const Money m = Money::fromCents(cents);
            const QString shown = m.format(pattern);
            SCOPED_TRACE(shown.toStdString());
            EXPECT_EQ(Money::parse(shown), m);
        }
    }
}

// Two advances of 50 000 000 000 000 000 once summed past 64 bits (undefined,
// and negative without the sanitizers). A sum or difference that leaves the
// range is an overflow, which stays one and shows as the error, never a figure.
TEST(Money, ASumBeyondTheRangeIsAnOverflowThatStays)
{
    // 5 x 10^18 cents doubled is 10^19, past the 2^63 - 2 limit.
    const Money big = Money::fromCents(5'000'000'000'000'000'000);
    const Money one = Money::fromCents(1);
    const struct {
        const char* what;
        Money result;
    } overflows[] = {
        {"big + big", big + big},
        {"-big - big", -big - big},
        {"max + 1", Money::fromCents(maxCents) + one},
        {"min - 1", Money::fromCents(minCents) - one},
        {"sum of a range", sum(QList<Money>{big, big, -big})},  // stays one after coming back in range
        {"overflow - overflow", (big + big) - (big + big)},
        {"-overflow", -(big + big)},
        {"a cent too many", Money::fromCents(std::numeric_limits<qint64>::max())},
        {"a cent too few", Money::fromCents(std::numeric_limits<qint64>::min())},
    };
    // An overflow is neither storable nor a number as a double, and formatShown puts the same
    // message in place of any pattern, even an empty one.
    for (const auto& o : overflows) {
        SCOPED_TRACE(o.what);
        EXPECT_TRUE(o.result.isOverflow());
        EXPECT_FALSE(o.result.isStorable());
        EXPECT_TRUE(std::isnan(o.result.toDouble()));
        for (const QString& pattern : {u"### ###.00"_s, u"### ### ###"_s, QString()})
            EXPECT_EQ(o.result.formatShown(pattern), u"Dépassement de capacité"_s);
        // Shown wherever a positive figure shows.
        EXPECT_GT(o.result, Money::fromCents(maxCents));
    }
    // The two ends cancel to zero without overflow, since no step leaves the range.
    EXPECT_EQ(Money::fromCents(maxCents) + Money::fromCents(minCents), Money());
}

TEST(Money, AStoredAmountKeepsTwelveDigitsAndTwoDecimals)
{
    const struct {
        const char* text;
        bool storable;
        double stored;  // as a REAL column holds it
    } cases[] = {
        {"999999999999.99", true, 999999999999.99},
        {"-999999999999.99", true, -999999999999.99},
        {"1000000000000", false, 1e12},
        {"12345678901234.56", false, 12345678901234.56},  // read back as .60 once
    };
    // A storable amount has at most twelve whole digits: 999999999999.99 passes, 10^12 does not.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Money m = *Money::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(m.isStorable(), c.storable);
        // What is storable comes back from its double whole.
        if (c.storable)
            EXPECT_EQ(Money::fromDouble(m.toDouble()), m);
    }
}

TEST(Money, ASharedAmountRoundsHalfAwayFromZeroWithoutOverflow)
{
    const struct {
        qint64 cents, n, share;
    } cases[] = {
        {100000, 3, 33333},
        {100000, 4, 25000},
        {5, 2, 3},
        {-5, 2, -3},
        {7, 7, 1},
        {maxCents - 1, 2, (maxCents - 1) / 2 + 1},  // 2 x cents would have overflowed
        {minCents, 3, minCents / 3},
    };
    // Shares round half away from zero: 100000 / 3 gives 33333, 5 / 2 gives 3 and -5 / 2 gives -3,
    // while minCents divides by 3 exactly.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cents << " / " << c.n);
        EXPECT_EQ(Money::fromCents(c.cents).dividedBy(c.n), Money::fromCents(c.share));
    }
    // Dividing by zero yields an overflow rather than a figure.
    EXPECT_TRUE(Money::fromCents(100).dividedBy(0).isOverflow());
}
