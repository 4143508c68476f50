// The quit over a copy in ARCHIVES that holds receipts the year lacks, killed
// before each of its writes in turn (the keeping copy, the year's identity,
// the copy, the state files), then started and quit again: no receipt of
// either file is ever lost, the folder checks, and the copy is kept once, or
// not at all when the year descends from it by the program's own work.

#include "campaigns.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(VELMORA_RELIABILITY_PROGRAM);

class KeptCopyKills : public ::testing::TestWithParam<bool> {};

TEST_P(KeptCopyKills, AKillBeforeAnyWriteOfTheQuitLosesNoReceiptAndKeepsOnce)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const reliability::KeptCopyFigures f = reliability::keptCopyKillRuns(program, work.path(), GetParam());
    EXPECT_TRUE(f.faults.isEmpty()) << f.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(f.surplus.isEmpty());
    // Velmora.INI, the identity's journal and page, the copy, R_Ecran.TXT and the record at least.
    EXPECT_GE(f.points, 6);
    EXPECT_EQ(f.kills, f.points);
    EXPECT_EQ(f.whole, f.kills);
    EXPECT_TRUE(f.where.filter(QStringLiteral("-journal")).size() > 0)
        << f.where.join(QStringLiteral(", ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(YearDescendsFromTheCopyOrNot, KeptCopyKills, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Descends" : "AnotherFoldersCopy";
                         });

}  // namespace
