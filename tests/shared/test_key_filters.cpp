/*
 * Exercises the key filters and date helpers on plain values. Each filter takes the key by
 * reference and returns it, or 0 when it swallows the key, leaving the same value in the variable.
 * Beeps are counted through platform::beepCount, so the date filter and CTRL_Date are judged by
 * how many beeps they give as well as by what they return. inverse_date and majuscule_touche need
 * no state, so their tests use no fixture.
 */
#include "shared/etat.h"
#include "shared/key_filters.h"
#include "support/velmora_test.h"

#include <tuple>

namespace {

class KeyFilters : public testsupport::VelmoraTest {};

// Only ASCII characters are passed, so the char converts to its code with no sign trouble.
int key(char c)
{
    return c;
}

}  // namespace

TEST_F(KeyFilters, DigitFilterPassesDigitsAndControlKeys)
{
    const std::vector<std::pair<int, int>> cases = {
        {key('7'), key('7')},
        {key('0'), key('0')},
        {key('a'), 0},
        {key(' '), 0},
        {key('.'), 0},
        {8, 8},
        {13, 13},
        {27, 27},
        {0x0645, 0},
    };
    // Both the returned value and the key left behind must match; 0 means the key was swallowed.
    for (auto [in, out] : cases) {
        int touche = in;
        EXPECT_EQ(filtre_chiffre(touche), out) << in;
        EXPECT_EQ(touche, out) << in;
    }
    // The digit filter refuses in silence, the Arabic letter 0x0645 included.
    EXPECT_EQ(platform::beepCount(), 0);
}

TEST_F(KeyFilters, DecimalFilterAllowsOnePointAndTurnsTheCommaIntoIt)
{
    // Each row is text already typed, key, result: a comma becomes a point while the text has
    // none, a second point is refused, a minus passes even after one, and Backspace and Enter
    // always pass.
    const std::vector<std::tuple<const char*, int, int>> cases = {
        {"125", ',', '.'}, {"12.5", ',', 0},  {"12.5", '.', 0}, {"125", '.', '.'},
        {"12", '-', '-'},  {"12-", '-', '-'}, {"12", ' ', 0},   {"12", 'x', 0},
        {"", '9', '9'},    {"1", 8, 8},       {"1", 13, 13},
    };
    for (auto [text, in, out] : cases) {
        int touche = in;
        EXPECT_EQ(filtre_decimal(QString::fromUtf8(text), touche), out) << text << " " << in;
        EXPECT_EQ(touche, out);
    }
    EXPECT_EQ(platform::beepCount(), 0);
}

TEST_F(KeyFilters, DateFilterAllowsOnlyWhatThePositionCanTake)
{
    struct Case {
        const char* text;
        int key;
        bool passes;
    };
    // A day starts with 0 to 3 and a month with 0 or 1. At lengths 2 and 5, where a slash goes,
    // any key passes, and a full ten-character date takes every key. Enter passes only on an empty
    // or full text, and Backspace is refused on an empty one.
    const std::vector<Case> cases = {
        {"", '4', false},
        {"", '3', true},
        {"", 13, true},
        {"", 8, false},
        {"2", 8, true},
        {"2", 13, false},
        {"2", '9', true},
        {"25", 'x', true},
        {"25/", '2', false},
        {"25/", '1', true},
        {"25/", '0', true},
        {"25/1", 13, false},
        {"25/1", '9', true},
        {"25/12", 'x', true},
        {"25/12/", '2', true},
        {"25/12/", 13, false},
        {"25/12/202", 'a', false},
        {"25/12/2023", 'a', true},
        {"25/12/2023", 13, true},
    };
    // Each refused key beeps once, so the expected count grows with every false row.
    int expectedBeeps = 0;
    for (const Case& c : cases) {
        int touche = c.key;
        const int result = filtre_touche_date(QString::fromUtf8(c.text), touche);
        EXPECT_EQ(result, c.passes ? c.key : 0) << "'" << c.text << "' key " << c.key;
        EXPECT_EQ(touche, result);
        if (!c.passes)
            ++expectedBeeps;
        EXPECT_EQ(platform::beepCount(), expectedBeeps) << "'" << c.text << "' key " << c.key;
    }
}

TEST_F(KeyFilters, SlashIsAddedAfterDayAndMonthAndTheLengthLeftInCompteur)
{
    // The slash goes on when the trimmed length is 2 or 5, and compteur keeps that trimmed length:
    // " 25 " trims to 2 characters, so it becomes " 25 /" with compteur 2.
    const std::vector<std::tuple<const char*, const char*, int>> cases = {
        {"25", "25/", 2}, {"25/12", "25/12/", 5}, {"2", "2", 1}, {"25/1", "25/1", 4}, {" 25 ", " 25 /", 2},
    };
    for (auto [in, out, length] : cases) {
        QString text = QString::fromUtf8(in);
        EXPECT_EQ(ajoute_barre_date(text), QString::fromUtf8(out));
        EXPECT_EQ(text, QString::fromUtf8(out));
        EXPECT_EQ(etat().compteur, length);
    }
}

TEST_F(KeyFilters, DateCheckGivesOneBeepPerFailedTest)
{
    // Each row is text, result and beeps: 0 for a good date, 1 for a bad one, one beep per failed
    // test, so an empty text fails three tests.
    const std::vector<std::tuple<const char*, int, int>> cases = {
        {"29/02/2024", 0, 0}, {"29/02/1900", 0, 0}, {"31/12/2023", 0, 0}, {"31/12/2023 ", 0, 0},
        {"29/02/2023", 1, 1}, {"31/04/2024", 1, 1}, {"00/01/2024", 1, 1}, {"15/13/2024", 1, 1},
        {"", 1, 3},           {"1/1/2024", 1, 2},   {"32/01/2024", 1, 2}, {"30/02/2024", 1, 1},
        {"01/01/24", 1, 1},   {"ab/cd/efgh", 1, 2},
    };
    for (auto [text, result, beeps] : cases) {
        // Counts are per text, so the beeps start again from zero for each row.
        platform::resetBeepCount();
        EXPECT_EQ(CTRL_Date(QString::fromUtf8(text)), result) << text;
        EXPECT_EQ(platform::beepCount(), beeps) << text;
    }
}

TEST(InverseDate, ReversesTheThreeDigitGroups)
{
    // Any non-digit separates the groups, only the first three are kept, and blanks alone give the
    // dotted empty picture.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"25/12/2023", "2023/12/25"}, {"2023/12/25", "25/12/2023"},   {"", "..../.../..."},
        {"   ", "..../.../..."},      {"25//2023", "2023//25"},       {"1/2/3/4", "3/2/1"},
        {"25-12-2023", "2023/12/25"}, {" 01/02/2003 ", "2003/02/01"},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(inverse_date(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST(Capitals, OnlySmallLettersBecomeCapitals)
{
    // Only a to z change; punctuation, control keys and letters past ASCII stay as they are.
    EXPECT_EQ(majuscule_touche('a'), 'A');
    EXPECT_EQ(majuscule_touche('z'), 'Z');
    EXPECT_EQ(majuscule_touche('A'), 'A');
    EXPECT_EQ(majuscule_touche('{'), '{');
    EXPECT_EQ(majuscule_touche(0x067E), 0x067E);  // Arabic letter, left alone
    EXPECT_EQ(majuscule_touche(8), 8);
}
