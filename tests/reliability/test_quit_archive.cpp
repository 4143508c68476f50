// The quit on a year file that lost a page on disk while the program ran:
// the previous archive stays, the user is told, the rest of the quit is saved
// (CI's short form; bench/reliability.sh runs more).

#include "campaigns.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(VELMORA_RELIABILITY_PROGRAM);

TEST(QuitArchive, ADamagedYearNeverReplacesTheArchiveAndTheUserIsTold)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const reliability::ArchiveFigures f = reliability::damagedQuitRuns(program, work.path(), 6, 20240315u);
    EXPECT_EQ(f.runs, 6);
    EXPECT_EQ(f.kept, 6);
    EXPECT_EQ(f.told, 6);
    EXPECT_TRUE(f.faults.isEmpty()) << f.faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
