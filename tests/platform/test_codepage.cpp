/*
 * Checks the Arabic Windows code page in both directions: cp1256Encode gives either bytes or an
 * error, cp1256Decode turns bytes back into text, and cp1256FirstUnholdable gives the index of the
 * first character the page cannot hold, or -1.
 */
#include "platform/codepage1256.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace Qt::StringLiterals;

TEST(Codepage1256, FrenchAndArabicGoThroughBothWays)
{
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {u"élève à l'école ç"_s, QByteArrayLiteral("\xE9l\xE8ve \xE0 l'\xE9"
                                                   "cole \xE7")},
        {u"مدرسة"_s, QByteArrayLiteral("\xE3\xCF\xD1\xD3\xC9")},
        {u"Reçu n° 12 — 1 500,00 € ؟"_s, QByteArrayLiteral("Re\xE7u n\xB0 12 \x97 1 500,00 \x80 \xBF")},
        {u"ôîûùâêëïü œ"_s, QByteArrayLiteral("\xF4\xEE\xFB\xF9\xE2\xEA\xEB\xEF\xFC \x9C")},
    };
    // Each case must be wholly holdable, encode to exactly the listed bytes and decode back to the
    // same text, so the two directions agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(cp1256FirstUnholdable(c.text), -1);
        const auto encoded = cp1256Encode(c.text);
        ASSERT_TRUE(encoded.ok());
        EXPECT_EQ(encoded.value(), c.bytes);
        EXPECT_EQ(cp1256Decode(c.bytes), c.text);
    }
}

TEST(Codepage1256, RefusesWhatThePageCannotHold)
{
    const struct {
        QString text;
        int first;
    } cases[] = {
        {u"Prix ₪"_s, 5}, {u"中文"_s, 0}, {u"Élève"_s, 0},  // the page holds no capital accented letter
        {u"Noël À"_s, 5}, {u"a😀"_s, 1},                     // a pair of surrogates
    };
    // The index counts UTF-16 units, so the emoji after "a" is found at 1, where its first
    // surrogate stands; a failed encode must still carry a nonzero number and a description.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(cp1256FirstUnholdable(c.text), c.first);
        const auto encoded = cp1256Encode(c.text);
        ASSERT_FALSE(encoded.ok());
        EXPECT_NE(encoded.error().number, 0);
        EXPECT_FALSE(encoded.error().description.isEmpty());
    }
    EXPECT_EQ(cp1256FirstUnholdable(QString()), -1);
}

TEST(Codepage1256, EveryByteComesBack)
{
    QByteArray all;
    // Each of the 256 bytes must map to a character that maps back to that same byte, so no two
    // bytes share a character and decoding the whole run gives one character per byte.
    for (int b = 0; b < 256; ++b) {
        const QChar c = cp1256ToChar(uchar(b));
        EXPECT_EQ(cp1256FromChar(c), b) << "byte " << b;
        all.append(char(b));
    }
    const QString text = cp1256Decode(all);
    ASSERT_EQ(text.size(), 256);
    const auto encoded = cp1256Encode(text);
    ASSERT_TRUE(encoded.ok());
    EXPECT_EQ(encoded.value(), all);
}
