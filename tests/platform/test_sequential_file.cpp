/*
 * Tests the line-based sequential format. SequentialWriter collects integers and quoted texts,
 * each item ended by CR LF and encoded one byte per character, and puts them in a file only on
 * save. SequentialReader, opened from a file or built from bytes, reads the items back in order.
 * Integers must fit in 16 bits, and texts the format cannot carry are refused, which also makes
 * every later save fail. CR, LF or CR LF each end an item, and Ctrl-Z ends the content. A save
 * that fails through the fault injector keeps the old file.
 */
#include "platform/files.h"
#include "platform/sequential_file.h"
#include "support/velmora_test.h"

using namespace platform;

class SequentialFileTest : public testsupport::VelmoraTest {
protected:
    void TearDown() override
    {
        // The injector is set through a static call, so it is cleared after every test.
        Files::setFaultInjector({});
        VelmoraTest::TearDown();
    }

    SequentialReader reader(const QByteArray& bytes)
    {
        writeFile(QStringLiteral("IN.TXT"), bytes);
        Result<SequentialReader> r = SequentialReader::open(path(QStringLiteral("IN.TXT")));
        EXPECT_TRUE(r.ok());
        // When open fails, EXPECT_TRUE has already marked the test failed; an empty reader lets
        // the test go on.
        return r.ok() ? std::move(r).value() : SequentialReader::fromBytes({});
    }
};

TEST_F(SequentialFileTest, WritesTheOldLayoutAndReadsItBack)
{
    const QString arabic = QStringLiteral("مدرسة النور");
    SequentialWriter w;
    w.writeInteger(qint16(12));
    // -32768 is the lowest value readInteger accepts, so it checks the lower end of the range.
    w.writeInteger(-32768);
    w.writeInteger(0);
    ASSERT_TRUE(w.writeText(QStringLiteral("élève, 3e année")).ok());
    ASSERT_TRUE(w.writeText(arabic).ok());
    // An empty text is still written as a pair of quotes, which keeps it as an item.
    ASSERT_TRUE(w.writeText(QString()).ok());
    ASSERT_TRUE(w.save(path(QStringLiteral("PARAM.TXT"))).ok());

    EXPECT_EQ(readFile(QStringLiteral("PARAM.TXT")),
              QByteArray("12\r\n-32768\r\n0\r\n\"\xE9l\xE8ve, 3e ann\xE9"
                         "e\"\r\n"
                         "\"\xE3\xCF\xD1\xD3\xC9 \xC7\xE1\xE4\xE6\xD1\"\r\n\"\"\r\n"));

    Result<SequentialReader> opened = SequentialReader::open(path(QStringLiteral("PARAM.TXT")));
    ASSERT_TRUE(opened.ok());
    SequentialReader& r = opened.value();
    EXPECT_EQ(r.readInteger().value(), 12);
    EXPECT_EQ(r.readInteger().value(), -32768);
    EXPECT_EQ(r.readInteger().value(), 0);
    EXPECT_EQ(r.readText().value(), QStringLiteral("élève, 3e année"));
    EXPECT_EQ(r.readText().value(), arabic);
    // Only the empty text is left, yet it still counts as an item.
    EXPECT_FALSE(r.atEnd());
    EXPECT_EQ(r.readText().value(), QString());
    EXPECT_TRUE(r.atEnd());
    // Past the last item, both kinds of read give InputPastEnd.
    EXPECT_EQ(r.readText().error().number, err::InputPastEnd);
    EXPECT_EQ(r.readInteger().error().number, err::InputPastEnd);
}

TEST_F(SequentialFileTest, TextsTheFormatCannotCarryAreRefused)
{
    writeFile(QStringLiteral("PARAM.TXT"), "old\r\n");
    // The code page has no capital É.
    const char* texts[] = {"dit \"oui\"", "deux\r\nlignes", "fin\n", "fin\x1A", "中文", "École"};
    for (const char* text : texts) {
        SequentialWriter w;
        w.writeInteger(1);
        const Status refused = w.writeText(QString::fromUtf8(text));
        EXPECT_EQ(refused.number(), err::TypeMismatch) << text;
        EXPECT_FALSE(refused.description().isEmpty()) << text;
        // The writer still takes later items after a refusal.
        ASSERT_TRUE(w.writeText(QStringLiteral("après")).ok());
        // The refusal sticks: the file is not written without the item.
        EXPECT_EQ(w.save(path(QStringLiteral("PARAM.TXT"))).number(), err::TypeMismatch) << text;
    }
    // No save in the loop wrote anything, so the file made before it is untouched.
    EXPECT_EQ(readFile(QStringLiteral("PARAM.TXT")), "old\r\n");

    SequentialWriter w;
    // For a text holding a double quote, the description contains that quote character.
    EXPECT_TRUE(w.writeText(QStringLiteral("dit \"oui\"")).description().contains(QLatin1Char('"')));
}

TEST_F(SequentialFileTest, ReadIntegerAsTheOldRuntime)
{
    // Blanks around a number and a leading + are allowed, and a blank item reads as 0. Values
    // outside -32768..32767 are Overflow. Anything else that is not a bare whole number is
    // TypeMismatch, including a quoted number or a sign apart from its digits.
    const struct {
        const char* line;
        int value;
        int error;
    } cases[] = {
        {"12", 12, 0},
        {"  -7\t", -7, 0},
        {"+5", 5, 0},
        {"-0", 0, 0},
        {"007", 7, 0},
        {"32767", 32767, 0},
        {"-32768", -32768, 0},
        {"", 0, 0},
        {"   ", 0, 0},  // a blank item is 0
        {"32768", 0, err::Overflow},
        {"-32769", 0, err::Overflow},
        {"99999999999999999999", 0, err::Overflow},
        {"\"12\"", 0, err::TypeMismatch},
        {"1.5", 0, err::TypeMismatch},
        {"abc", 0, err::TypeMismatch},
        {"12abc", 0, err::TypeMismatch},
        {"-", 0, err::TypeMismatch},
        {"- 5", 0, err::TypeMismatch},
        {"1 2", 0, err::TypeMismatch},
    };
    for (const auto& c : cases) {
        // The trailing 9 proves that each item, good or bad, was consumed up to its line end and
        // no further.
        SequentialReader r = SequentialReader::fromBytes(QByteArray(c.line) + "\r\n9\r\n");
        const Result<int> v = r.readInteger();
        if (c.error) {
            ASSERT_FALSE(v.ok()) << '"' << c.line << '"';
            EXPECT_EQ(v.error().number, c.error) << '"' << c.line << '"';
        } else {
            ASSERT_TRUE(v.ok()) << '"' << c.line << '"';
            EXPECT_EQ(v.value(), c.value) << '"' << c.line << '"';
        }
        EXPECT_EQ(r.readInteger().value(), 9) << "the item after \"" << c.line << '"';
    }
}

TEST_F(SequentialFileTest, ReadTextQuotedOrBare)
{
    // Quoted texts keep their inner blanks, and bare ones are trimmed. Blanks around the quotes
    // are dropped, a quote left open runs to the line end, and a number reads as text.
    SequentialReader r = reader(
        "\"  padded  \"\r\n  bare words \t\r\n  \"after blanks\"  \r\n"
        "\"unclosed\r\n\"\xC7\xE1\xD5\xDD\"\r\n42\r\n");
    EXPECT_EQ(r.readText().value(), QStringLiteral("  padded  "));
    EXPECT_EQ(r.readText().value(), QStringLiteral("bare words"));
    EXPECT_EQ(r.readText().value(), QStringLiteral("after blanks"));
    EXPECT_EQ(r.readText().value(), QStringLiteral("unclosed"));
    EXPECT_EQ(r.readText().value(), QStringLiteral("الصف"));
    EXPECT_EQ(r.readText().value(), QStringLiteral("42"));
    EXPECT_TRUE(r.atEnd());
}

TEST_F(SequentialFileTest, WhereTheItemsEnd)
{
    const struct {
        const char* bytes;
        int items;
    } cases[] = {
        {"", 0},
        {"\r\n", 1},    // one blank item
        {"5", 1},       // no final line end
        {"5\r\n", 1},   // the final CR LF is no item
        {"5\n6\n", 2},  // LF alone
        {"5\r6\r", 2},  // CR alone
        {"5\r", 1},
        {"5\r\r\n6", 3},   // a CR, then a CR LF: a blank line between
        {"5\n\r6", 3},     // an LF, then a CR
        {"5\r\n\r\n", 2},  // a blank line is an item
        {"5\r\n\x1A", 1},  // Ctrl-Z ends the content
        {"5\r\n\x1A"
         "6\r\n",
         1},
    };
    for (const auto& c : cases) {
        // Going through a real file tests open's handling of line ends, not just fromBytes.
        SequentialReader r = reader(QByteArray(c.bytes));
        int items = 0;
        // The cap of 10 stops the loop if atEnd never becomes true.
        while (!r.atEnd() && items < 10) {
            ASSERT_TRUE(r.readText().ok());
            ++items;
        }
        EXPECT_EQ(items, c.items) << '"' << QByteArray(c.bytes).toHex().constData() << '"';
        // However the items ended, the next read must report InputPastEnd.
        EXPECT_EQ(r.readInteger().error().number, err::InputPastEnd);
    }
}

TEST_F(SequentialFileTest, OpeningAMissingFile)
{
    // A missing file and a missing folder give different error numbers.
    EXPECT_EQ(SequentialReader::open(path(QStringLiteral("NONE.TXT"))).error().number, err::FileNotFound);
    EXPECT_EQ(SequentialReader::open(path(QStringLiteral("none/A.TXT"))).error().number, err::PathNotFound);
}

TEST_F(SequentialFileTest, AFailedSaveLeavesTheOldFileWhole)
{
    writeFile(QStringLiteral("PARAM.TXT"), "1\r\n\"old\"\r\n");
    // Only writes fail, so the old file can still be read back afterwards.
    Files::setFaultInjector([](FileOp op, const QString&) -> std::optional<Error> {
        if (op == FileOp::Write)
            return makeError(err::DiskFull);
        return std::nullopt;
    });
    SequentialWriter w;
    w.writeInteger(2);
    ASSERT_TRUE(w.writeText(QStringLiteral("new")).ok());
    EXPECT_EQ(w.save(path(QStringLiteral("PARAM.TXT"))).number(), err::DiskFull);
    EXPECT_EQ(readFile(QStringLiteral("PARAM.TXT")), "1\r\n\"old\"\r\n");

    // With the fault gone, the same writer saves its items, so a failed save does not discard
    // them.
    Files::setFaultInjector({});
    ASSERT_TRUE(w.save(path(QStringLiteral("PARAM.TXT"))).ok());
    EXPECT_EQ(readFile(QStringLiteral("PARAM.TXT")), "2\r\n\"new\"\r\n");
}
