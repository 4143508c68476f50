// The sequence on a disk that fills up and on a folder made read-only half-way:
// every failure is said, nothing unsaved is reported saved, no file is left
// short or missing.

#include "campaigns.h"
#include "sequence.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(VELMORA_RELIABILITY_PROGRAM);

class FailingDisk : public ::testing::TestWithParam<qint64> {};

// Every step of the sequence meets the full disk (a start takes a step or two).
TEST_P(FailingDisk, AFullDiskFailsStepsWithTheirMessagesAndLosesNothing)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const reliability::DiskFigures d =
        reliability::fullDiskRun(program, work.path(), GetParam(), reliability::sequenceLength() + 2);
    if (!d.skipped.isEmpty())
        GTEST_SKIP() << d.skipped.toStdString();
    EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join(QLatin1Char('\n')).toStdString();
    if (GetParam() < 65536) {
        EXPECT_GT(d.failed, 0) << "the disk never refused a write";
    }
}

// From a full disk to room for small files but not for a copy of the year.
INSTANTIATE_TEST_SUITE_P(FreeBytes, FailingDisk, ::testing::Values(0, 4096, 65536, 196608));

TEST(ReadOnlyFolder, WritesAfterTheSwitchFailWithTheirMessagesAndTheFilesStayWhole)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const reliability::DiskFigures d = reliability::readOnlyRun(program, work.path(), 11, 11);
    if (!d.skipped.isEmpty())
        GTEST_SKIP() << d.skipped.toStdString();
    EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(d.failed, 0) << "no write was refused in the read-only folder";
}

TEST(ReadOnlyFolder, PaymentsCorrectionsDeletionsAndMarksFailWithTheirMessages)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The five payment steps, then one more.
    const reliability::DiskFigures d =
        reliability::readOnlyRun(program, work.path(), 0, 6, QStringLiteral("versement"));
    if (!d.skipped.isEmpty())
        GTEST_SKIP() << d.skipped.toStdString();
    EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(d.failed, 4) << "the payment steps were not refused";
}

TEST(ReadOnlyFolder, AdvancesTheirCorrectionAndDeletionFailWithTheirMessages)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    // The four advance steps.
    const reliability::DiskFigures d =
        reliability::readOnlyRun(program, work.path(), 0, 4, QStringLiteral("avance"));
    if (!d.skipped.isEmpty())
        GTEST_SKIP() << d.skipped.toStdString();
    EXPECT_TRUE(d.faults.isEmpty()) << d.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(d.failed, 3) << "the advance steps were not refused";
}

TEST(ReadOnlyFolder, AgentsAndTheirMovementsFailWithTheirMessages)
{
    const struct {
        const char* before;
        int steps;
        int refused;
    } runs[] = {
        // Two agents saved, one taken back (none is there to take), one saved again.
        {"agent", 4, 3},
        // An advance, a repayment, a salary and an advance more.
        {"avance_agent", 4, 4},
        // Three corrections, the last agent deleted, three deletions.
        {"avance_agent_corrigee", 7, 6},
    };
    for (const auto& r : runs) {
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const reliability::DiskFigures d =
            reliability::readOnlyRun(program, work.path(), 0, r.steps, QString::fromLatin1(r.before));
        if (!d.skipped.isEmpty())
            GTEST_SKIP() << d.skipped.toStdString();
        EXPECT_TRUE(d.faults.isEmpty()) << r.before << ": " << d.faults.join(QLatin1Char('\n')).toStdString();
        EXPECT_GE(d.failed, r.refused) << r.before << ": the steps were not refused";
    }
}

}  // namespace
