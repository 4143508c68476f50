#include "platform/money.h"
#include "platform/number_text.h"
#include "support/velmora_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

using namespace platform;
using namespace Qt::StringLiterals;

TEST(Str, BlankBeforeWhatIsNotNegative)
{
    EXPECT_EQ(Str(12), u" 12"_s);
    EXPECT_EQ(Str(-3), u"-3"_s);
    EXPECT_EQ(Str(0), u" 0"_s);
    EXPECT_EQ(Str(std::numeric_limits<qint64>::min()), u"-9223372036854775808"_s);
    EXPECT_EQ(Str(std::numeric_limits<qint64>::max()), u" 9223372036854775807"_s);

    EXPECT_EQ(Str(1.5), u" 1.5"_s);
    EXPECT_EQ(Str(1500.0), u" 1500"_s);
    EXPECT_EQ(Str(12.5), u" 12.5"_s);
    EXPECT_EQ(Str(-0.25), u"-0.25"_s);
    EXPECT_EQ(Str(0.0), u" 0"_s);
    EXPECT_EQ(Str(-0.0), u" 0"_s);  // minus zero is not negative
    EXPECT_EQ(Str(1e20), u" 100000000000000000000"_s);
}

TEST(Val, ReadsLeniently)
{
    const struct {
        QString text;
        double value;
    } cases[] = {
        {u" 1 234.50 "_s, 1234.5},
        {u"12-5"_s, 12},
        {u"-1 500"_s, -1500},
        {u"- 12"_s, -12},
        {u"abc"_s, 0},
        {u""_s, 0},
        {u"   "_s, 0},
        {u"-"_s, 0},
        {u"."_s, 0},
        {u"--5"_s, 0},
        {u"+5"_s, 0},
        {u"1.2.3"_s, 1.2},
        {u".5"_s, 0.5},
        {u"-.5"_s, -0.5},
        {u"5."_s, 5},
        {u"12,5"_s, 12},
        {u"1e3"_s, 1},
        {u"12abc34"_s, 12},
        {u"007"_s, 7},
        {u"١٢"_s, 0},  // only ASCII digits are digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Val(c.text), c.value);
    }
    EXPECT_FALSE(std::signbit(Val(u"-0"_s)));
    EXPECT_FALSE(std::signbit(Val(u"-0.00"_s)));
}

// Every case whose value is a whole number of hundredths goes through the three
// routes (double, whole number, Money), which must lay it out alike.
TEST(Format, PatternsOfTheProgram)
{
    const struct {
        double value;
        const char16_t* pattern;
        QString expected;
    } cases[] = {
        {500, u"### ###", u" 500"_s},
        {500, u"### ### ###", u"  500"_s},
        {0, u"### ###", u" "_s},
        {0, u"### ### ###", u"  "_s},
        {0, u"### ###.00", u" .00"_s},
        {1500, u"### ###.00", u"1 500.00"_s},
        {50.5, u"### ###.00", u" 50.50"_s},
        {15000, u"### ###", u"15 000"_s},
        {1234567, u"### ### ###", u"1 234 567"_s},
        {0, u"# ### ##0.00", u"  0.00"_s},
        {1234567.89, u"# ### ##0.00", u"1 234 567.89"_s},
        {-1234567.89, u"# ### ##0.00", u"-1 234 567.89"_s},
        // Past the pattern's groups, every thousand is grouped all the same.
        {12345678, u"### ###", u"12 345 678"_s},
        {1200000, u"### ###.00", u"1 200 000.00"_s},
        {9999999999, u"### ### ###", u"9 999 999 999"_s},
        {-987654321098.76, u"### ###.00", u"-987 654 321 098.76"_s},
        {-12345678, u"### ###", u"-12 345 678"_s},
        {1234567890.12, u"# ### ##0.00", u"1 234 567 890.12"_s},
        {0.01, u"### ###.00", u" .01"_s},
        {12345678, u"(### ###)", u"(12 345 678)"_s},
        {12345678, u"##,###", u"12345,678"_s},         // no blank between the groups: as before
        {123456789, u"### ## ###", u"1234 56 789"_s},  // groups of two sizes: as before
        {12345678, u"## ###", u"12 345 678"_s},
        {123456, u"### ###", u"123 456"_s},
        {1234, u"### ###", u"1 234"_s},
        {-500, u"### ###", u"- 500"_s},
        {-15000, u"### ### ###", u"- 15 000"_s},
        {1234.5, u"########0.00", u"1234.50"_s},
        {0.05, u"######0.00", u"0.05"_s},
        {-0.05, u"######0.00", u"-0.05"_s},
        {12.5, u".00", u"12.50"_s},  // no integer placeholder
        {5, u"(###)", u"(5)"_s},
        {1.5, u"0.##", u"1.5"_s},  // a '#' after the point drops trailing zeros
        {1, u"0.##", u"1."_s},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        SCOPED_TRACE(Str(c.value).toStdString() + " with \"" + pattern.toStdString() + '"');
        EXPECT_EQ(Format(c.value, pattern), c.expected);
        const qint64 cents = std::llround(c.value * 100);
        EXPECT_EQ(Format(Money::fromCents(cents), pattern), c.expected);
        if (cents % 100 == 0) {
            EXPECT_EQ(Format(cents / 100, pattern), c.expected);
        }
    }
}

TEST(Format, RoundsHalvesAwayFromZeroOnTheDecimalText)
{
    const struct {
        double value;
        const char16_t* pattern;
        QString expected;
    } cases[] = {
        {2.5, u"###", u"3"_s},
        {-2.5, u"###", u"-3"_s},
        {0.5, u"###", u"1"_s},
        {99.5, u"### ###", u" 100"_s},
        {2.675, u"0.00", u"2.68"_s},  // stored as 2.67499999...
        {-2.675, u"0.00", u"-2.68"_s},
        {1.005, u"0.00", u"1.01"_s},
        {0.125, u"0.00", u"0.13"_s},
        {999.995, u"######0.00", u"1000.00"_s},  // the carry runs through every digit
        {9.995, u".00", u"10.00"_s},
        {1234567.891, u"# ### ##0.00", u"1 234 567.89"_s},
        {0.1 + 0.2, u"0.00", u"0.30"_s},
        // Rounded to zero: no digit and no minus.
        {0.49, u"###", u""_s},
        {-0.49, u"###", u""_s},
        {-0.4, u"0", u"0"_s},
        {-0.004, u"### ###.00", u" .00"_s},
        {-1e-20, u"0.00", u"0.00"_s},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        SCOPED_TRACE(Str(c.value).toStdString() + " with \"" + pattern.toStdString() + '"');
        EXPECT_EQ(Format(c.value, pattern), c.expected);
    }
}

TEST(Format, MoneyRoundsInHundredths)
{
    const struct {
        qint64 cents;
        const char16_t* pattern;
        QString expected;
    } cases[] = {
        {125, u"0.0", u"1.3"_s},
        {-125, u"0.0", u"-1.3"_s},
        {124, u"0.0", u"1.2"_s},
        {150, u"###", u"2"_s},
        {-250, u"###", u"-3"_s},
        {-49, u"###", u""_s},
        {-4, u"0.0", u"0.0"_s},
        {125, u"0.000", u"1.250"_s},
        // Beyond what a double holds to the cent.
        {900719925474099312, u"0.00", u"9007199254740993.12"_s},
        {-std::numeric_limits<qint64>::max() + 1, u"0.00", u"-92233720368547758.06"_s},
        {-std::numeric_limits<qint64>::max() + 1, u"0", u"-92233720368547758"_s},
        // Beyond Money's range: an overflow, no figure.
        {std::numeric_limits<qint64>::min(), u"0.00", u"Dépassement de capacité"_s},
        {std::numeric_limits<qint64>::max(), u"### ###", u"Dépassement de capacité"_s},
    };
    for (const auto& c : cases) {
        const QString pattern = QString::fromUtf16(c.pattern);
        SCOPED_TRACE(std::to_string(c.cents) + " with \"" + pattern.toStdString() + '"');
        EXPECT_EQ(Format(Money::fromCents(c.cents), pattern), c.expected);
        EXPECT_EQ(Money::fromCents(c.cents).format(pattern), c.expected);
    }
    EXPECT_EQ(Format(std::numeric_limits<qint64>::min(), u"0"_s), u"-9223372036854775808"_s);
}

TEST(RoundScaled, RoundsOrRefuses)
{
    EXPECT_EQ(roundScaled(2.675, 2), 268);
    EXPECT_EQ(roundScaled(-2.5, 0), -3);
    EXPECT_EQ(roundScaled(0.1 + 0.2, 2), 30);
    EXPECT_EQ(roundScaled(0.0, 2), 0);
    EXPECT_EQ(roundScaled(-9.2e18, 0), qint64(-9200000000000000000));
    EXPECT_EQ(roundScaled(9.3e18, 0), std::nullopt);
    EXPECT_EQ(roundScaled(1e300, 2), std::nullopt);
    EXPECT_EQ(roundScaled(std::nan(""), 2), std::nullopt);
    EXPECT_EQ(roundScaled(std::numeric_limits<double>::infinity(), 2), std::nullopt);
}

TEST(IsFigure, NumbersAmountsDatesAndYearsAloneAreFigures)
{
    const struct {
        QString text;
        bool figure;
    } cases[] = {
        {u"45"_s, true},
        {u" 246 913 578.02 "_s, true},
        {u"-  1 500.00"_s, true},
        {u".10"_s, true},
        {u"13/12/2026"_s, true},
        {u"2023_2024"_s, true},
        {u"\u20661\u00a0500.50\u2069"_s, true},
        {u"0555 12 34 56"_s, true},
        {u""_s, false},
        {u"-"_s, false},
        {u"--------"_s, false},
        {u"N°"_s, false},
        {u"12."_s, false},
        {u"1/2 Pens."_s, false},
        {u"1 500.00 DA"_s, false},
        {u"Classe 5"_s, false},
        {u"1  500"_s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isFigure(c.text), c.figure);
    }
    EXPECT_EQ(joinFigureGroups(u"Total 1 500.00 à 2 pupils"_s), u"Total 1\u00a0500.00 à 2 pupils"_s);
    EXPECT_EQ(joinFigureGroups(u"- 2 250.50 et - .10, a-b 5"_s), u"-\u00a02\u00a0250.50 et -\u00a0.10, a-b 5"_s);
}

TEST(KeepReadingOrder, IsolatesWhatRunsAgainstThePageAndNothingElse)
{
    // \u2066 isolates left to right, \u2067 right to left, \u2069 ends either.
    const struct {
        bool rightToLeft;
        QString text;
        QString kept;
    } cases[] = {
        // Texts of the page's own direction, with or without numbers, stay as they are.
        {false, u"NOM3201 Prénom 15 005"_s, u"NOM3201 Prénom 15 005"_s},
        {false, u"- 500 (R)"_s, u"- 500 (R)"_s},
        {true, u"بن علي"_s, u"بن علي"_s},
        {true, u"( - )"_s, u"( - )"_s},
        {false, QString(), QString()},
        // On an Arabic page a number keeps its order; Latin words run apart.
        {true, u"15 005"_s, u"\u206615 005\u2069"_s},
        {true, u"اسم1"_s, u"اسم\u20661\u2069"_s},
        {true, u"Toutes"_s, u"\u2066Toutes\u2069"_s},
        // On a French page Arabic words run apart, their numbers kept in order.
        {false, u"بن علي 12"_s, u"\u2067بن علي \u206612\u2069\u2069"_s},
        {false, u"Classe بن"_s, u"Classe \u2067بن\u2069"_s},
        // A run takes its clinging signs and paired brackets with it, not a
        // bracket of the text around it.
        {true, u"بن علي Sara (B)"_s, u"بن علي \u2066Sara (B)\u2069"_s},
        {true, u"علي (Sara) و %s"_s, u"علي \u2066(Sara)\u2069 و \u2066%s\u2069"_s},
        {true, u"علي Sara, و"_s, u"علي \u2066Sara\u2069, و"_s},
        {true, u"(علي Sara)"_s, u"(علي \u2066Sara\u2069)"_s},
        {false, u"Ali «بن علي»."_s, u"Ali \u2067«بن علي»\u2069."_s},
        // A text that starts the other way reads whole in its own direction.
        {true, u"Sara (B)"_s, u"\u2066Sara (B)\u2069"_s},
        {true, u"%s %n"_s, u"\u2066%s %n\u2069"_s},
        {false, u"(بن علي) 12"_s, u"\u2067(بن علي) \u206612\u2069\u2069"_s},
        // A class line: the class's number goes with its Arabic name.
        {false, u"Classe :  1 إ 5 س  (à la date du 13/12/2026)"_s,
         u"Classe :  \u2067\u20661\u2069 إ \u20665\u2069 س\u2069  (à la date du 13/12/2026)"_s},
        {true, u"Classe :  1 إ 5 س  (à la date du 13/12/2026)"_s,
         u"\u2066Classe :  \u2067\u20661\u2069 إ \u20665\u2069 س\u2069  (à la date du 13/12/2026)\u2069"_s},
        {true, u"الـسـنـة : 12 Rue Ali"_s, u"الـسـنـة : \u206612 Rue Ali\u2069"_s},
        {true, u"رقم12 Ali"_s, u"رقم\u206612\u2069 \u2066Ali\u2069"_s},
        // A percent or per mille stays with its number, and with it in a run.
        {true, u"خصم 10%"_s, u"خصم \u206610%\u2069"_s},
        {true, u"خصم (B) 10 %"_s, u"خصم \u2066(B) 10 %\u2069"_s},
        {true, u"تخفيض 5\u066A و 2\u2030"_s, u"تخفيض \u20665\u066A\u2069 و \u20662\u2030\u2069"_s},
        {true, u"خصم 10% (B)"_s, u"خصم \u206610% (B)\u2069"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.rightToLeft ? "right to left: " : "left to right: ") + c.text.toStdString());
        EXPECT_EQ(keepReadingOrder(c.text, c.rightToLeft), c.kept);
    }
}
