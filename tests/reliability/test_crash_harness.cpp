// Kills the sequence of write procedures at random moments and checks the
// folder after each kill (CI's short form; bench/reliability.sh runs more).

#include "campaigns.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(VELMORA_RELIABILITY_PROGRAM);

TEST(CrashHarness, ThirtyKillsLeaveEveryFolderConsistent)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const int kills =
        qEnvironmentVariableIsSet("VELMORA_KILLS") ? qEnvironmentVariableIntValue("VELMORA_KILLS") : 30;
    const reliability::KillFigures f = reliability::killRuns(program, work.path(), kills, 20240315u);
    EXPECT_EQ(f.kills, kills);
    EXPECT_EQ(f.inconsistent, 0) << f.faults.join(QLatin1Char('\n')).toStdString();
    // The kills must land after saves, not only at the start.
    EXPECT_GT(f.stepsSaved, kills);
}

}  // namespace
