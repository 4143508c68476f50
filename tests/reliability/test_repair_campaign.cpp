// Repairs year files damaged at a random page and checks each (CI's short
// form; bench/reliability.sh runs more).

#include "repair_campaign.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString program = QStringLiteral(VELMORA_RELIABILITY_PROGRAM);

TEST(RepairCampaign, TwentyDamagedYearsAreRepairedKeepingEveryReadableRow)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const int files =
        qEnvironmentVariableIsSet("VELMORA_REPAIRS") ? qEnvironmentVariableIntValue("VELMORA_REPAIRS") : 20;
    const reliability::RepairFigures f = reliability::repairRuns(program, work.path(), files, 20241212u);
    EXPECT_EQ(f.files, files);
    EXPECT_TRUE(f.faults.isEmpty()) << f.faults.join(QLatin1Char('\n')).toStdString();
    // The damage must reach rows, not only pages the repair can pass over.
    EXPECT_GT(f.rowsOnDamaged, 0) << f.summary().toStdString();
}

}  // namespace
