// The quit over a copy in ARCHIVES that holds receipts the year lacks, killed
// before each of its file writes in turn: the keeping copy, the copy, the
// state files. No receipt of either file is ever lost, and the folder checks.

#include "campaigns.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(VELMORA_RELIABILITY_PROGRAM);

TEST(KeptCopyKills, AKillBeforeAnyWriteOfTheQuitLosesNoReceiptOfTheCopy)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const reliability::KeptCopyFigures f = reliability::keptCopyKillRuns(program, work.path());
    EXPECT_TRUE(f.faults.isEmpty()) << f.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(f.surplus.isEmpty());
    // Velmora.INI, the keeping copy, the copy, R_Ecran.TXT and the record at least.
    EXPECT_GE(f.points, 5);
    EXPECT_EQ(f.kills, f.points);
    EXPECT_EQ(f.whole, f.kills);
}

}  // namespace
