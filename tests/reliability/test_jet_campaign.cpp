// Damaged sister files through the real reader (CI's short form;
// bench/reliability.sh runs more).

#include "jet_campaign.h"

#include "movements/lecteur_jet.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

TEST(JetCampaign, DamagedSisterFilesAreReadOrRefusedAndNeverTakeTheProgramDown)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    definit_lecteur_jet(QStringLiteral(VELMORA_JET_READER));
    const int files =
        qEnvironmentVariableIsSet("VELMORA_JET_FILES") ? qEnvironmentVariableIntValue("VELMORA_JET_FILES") : 200;
    const reliability::JetFigures f = reliability::jetRuns(work.path(), files, 20241213u);
    std::cout << f.summary().toStdString() << " (slowest " << f.slowestMs << " ms)" << std::endl;
    EXPECT_EQ(f.files, files);
    EXPECT_EQ(f.read + f.shortTold + f.shortSilent + f.refused + f.crashes, files);
    EXPECT_EQ(f.shortSilent, 0) << f.summary().toStdString();
    EXPECT_TRUE(f.faults.isEmpty()) << f.faults.join(QLatin1Char('\n')).toStdString();
    // The damage must reach every outcome, or the campaign proves little.
    EXPECT_GT(f.read, 0) << f.summary().toStdString();
    EXPECT_GT(f.shortTold, 0) << f.summary().toStdString();
    EXPECT_GT(f.refused, 0) << f.summary().toStdString();
}

}  // namespace
