/*
 * Tests the fixed-size record file. writeRecords stores whole records as 16-bit little-endian
 * words. readRecords returns as many records as asked and counts how many whole records the file
 * held. writeRecord rewrites one record in place by its number, which starts at 1. Bytes past the
 * end read as zero words, and a write past the end lengthens the file with zeros. A write that
 * fails through the Files fault injector leaves the old file as it was.
 */
#include "platform/files.h"
#include "platform/record_file.h"
#include "support/velmora_test.h"

using namespace platform;

namespace {

// A record whose words differ from one another and from record to record.
Record sample(int seed)
{
    Record r{};
    // Even words add w and odd words subtract it. For seed 1, words 0, 1 and 2 are 1000, 999 and
    // 1002, and each further seed adds 1000 to every word.
    for (int w = 0; w < RecordWords; ++w)
        r[w] = qint16(seed * 1000 + w * (w % 2 ? -1 : 1));
    return r;
}

}  // namespace

class RecordFileTest : public testsupport::VelmoraTest {
protected:
    void TearDown() override
    {
        // The injector is set through a static call, so it is cleared here before the base
        // teardown; otherwise a fault could carry into later tests.
        Files::setFaultInjector({});
        VelmoraTest::TearDown();
    }
    QString file() const { return path(QStringLiteral("CONFIG.DAT")); }
};

TEST_F(RecordFileTest, RoundTripInLittleEndianWords)
{
    Record first = sample(1);
    first[0] = 0x0102;
    first[1] = -2;
    first[40] = -32768;
    ASSERT_TRUE(writeRecords(file(), {first, sample(2), sample(3)}).ok());

    const QByteArray bytes = readFile(QStringLiteral("CONFIG.DAT"));
    ASSERT_EQ(bytes.size(), 3 * RecordBytes);
    // 0x0102 is stored as 02 01 and -2 as FE FF: low byte first, two's complement.
    EXPECT_EQ(bytes.left(4), QByteArray("\x02\x01\xFE\xFF", 4));
    // Word 40 starts at byte 80 because each word takes two bytes.
    EXPECT_EQ(bytes.mid(80, 2), QByteArray("\x00\x80", 2));

    const Result<RecordsRead> read = readRecords(file(), 3);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().recordsInFile, 3);
    EXPECT_EQ(read.value().records, (std::vector<Record>{first, sample(2), sample(3)}));

    // Asking for fewer records than the file holds returns just those, yet recordsInFile still
    // counts all three.
    const Result<RecordsRead> fewer = readRecords(file(), 1);
    EXPECT_EQ(fewer.value().records, std::vector<Record>{first});
    EXPECT_EQ(fewer.value().recordsInFile, 3);
}

TEST_F(RecordFileTest, BytesPastTheEndReadAsZeros)
{
    // One whole record, then 11 bytes of the second: five words and half a sixth.
    QByteArray bytes(RecordBytes, '\x11');
    bytes += QByteArray("\x01\x00\x02\x00\x03\x00\x04\x00\xFF\xFF\x7F", 11);
    writeFile(QStringLiteral("CONFIG.DAT"), bytes);

    const Result<RecordsRead> read = readRecords(file(), 3);
    ASSERT_TRUE(read.ok());
    // The 11 trailing bytes do not make a whole record, so the count stays 1 although those bytes
    // still fill the second record.
    EXPECT_EQ(read.value().recordsInFile, 1);
    ASSERT_EQ(read.value().records.size(), 3u);
    Record first;
    first.fill(0x1111);
    EXPECT_EQ(read.value().records[0], first);
    Record second{};
    second[0] = 1;
    second[1] = 2;
    second[2] = 3;
    second[3] = 4;
    second[4] = -1;
    // The lone 7F is the sixth word's low byte; its missing high byte reads as zero.
    second[5] = 0x7F;
    EXPECT_EQ(read.value().records[1], second);
    EXPECT_EQ(read.value().records[2], Record{});

    // An empty file is no error: it holds zero records and gives an all-zero record for each one
    // asked.
    writeFile(QStringLiteral("EMPTY.DAT"), QByteArray());
    const Result<RecordsRead> empty = readRecords(path(QStringLiteral("EMPTY.DAT")), 2);
    EXPECT_EQ(empty.value().recordsInFile, 0);
    EXPECT_EQ(empty.value().records, (std::vector<Record>{Record{}, Record{}}));
}

TEST_F(RecordFileTest, AMissingFile)
{
    // A missing file and a missing folder give different error numbers.
    EXPECT_EQ(readRecords(file(), 1).error().number, err::FileNotFound);
    EXPECT_EQ(readRecords(path(QStringLiteral("none/CONFIG.DAT")), 1).error().number, err::PathNotFound);
}

TEST_F(RecordFileTest, WriteRecordReplacesOneAndKeepsEveryOtherByte)
{
    // Three records and a stray tail the program did not write.
    QByteArray bytes;
    for (int i = 0; i < 3 * RecordBytes; ++i)
        bytes += char(i * 7);
    bytes += "tail";
    writeFile(QStringLiteral("CONFIG.DAT"), bytes);

    ASSERT_TRUE(writeRecord(file(), 2, sample(9)).ok());
    const QByteArray after = readFile(QStringLiteral("CONFIG.DAT"));
    // The length stays the same, including the four tail bytes that make no whole record.
    ASSERT_EQ(after.size(), bytes.size());
    EXPECT_EQ(after.left(RecordBytes), bytes.left(RecordBytes));
    // Record 2 spans bytes RecordBytes to 2 * RecordBytes; everything outside that span is
    // compared unchanged.
    EXPECT_EQ(after.mid(2 * RecordBytes), bytes.mid(2 * RecordBytes));
    EXPECT_EQ(readRecords(file(), 2).value().records[1], sample(9));
}

TEST_F(RecordFileTest, WriteRecordPastTheEndLengthensWithZeros)
{
    // Writing record 2 into a missing file creates it and zeros record 1.
    ASSERT_TRUE(writeRecord(file(), 2, sample(5)).ok());  // the file is made
    EXPECT_EQ(readFile(QStringLiteral("CONFIG.DAT")).size(), 2 * RecordBytes);
    const Result<RecordsRead> read = readRecords(file(), 2);
    EXPECT_EQ(read.value().records, (std::vector<Record>{Record{}, sample(5)}));

    ASSERT_TRUE(writeRecord(file(), 1, sample(4)).ok());
    EXPECT_EQ(readRecords(file(), 2).value().records, (std::vector<Record>{sample(4), sample(5)}));

    // Number 0 is refused, and the file keeps both records.
    EXPECT_FALSE(writeRecord(file(), 0, sample(1)).ok());
    EXPECT_EQ(readRecords(file(), 2).value().records, (std::vector<Record>{sample(4), sample(5)}));
}

TEST_F(RecordFileTest, AFailedWriteLeavesTheOldFileWhole)
{
    ASSERT_TRUE(writeRecords(file(), {sample(1), sample(2)}).ok());
    const QByteArray before = readFile(QStringLiteral("CONFIG.DAT"));
    // Only writes fail; every other operation passes, so the file can still be read afterwards.
    Files::setFaultInjector([](FileOp op, const QString&) -> std::optional<Error> {
        if (op == FileOp::Write)
            return makeError(err::DiskFull);
        return std::nullopt;
    });
    EXPECT_EQ(writeRecord(file(), 1, sample(7)).number(), err::DiskFull);
    EXPECT_EQ(writeRecords(file(), {sample(7)}).number(), err::DiskFull);
    EXPECT_EQ(readFile(QStringLiteral("CONFIG.DAT")), before);
    // Hidden files are listed too, and only CONFIG.DAT is there, so neither failed write left
    // another file behind.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("CONFIG.DAT")});
}
