#include "platform/single_instance.h"
#include "support/velmora_test.h"

#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

class SingleInstance : public testsupport::VelmoraTest {
protected:
    void TearDown() override
    {
        platform::releaseSingleInstance();
        VelmoraTest::TearDown();
    }
};

TEST_F(SingleInstance, TheSameCopyMayAskAgainAndALeftLockIsTakenOver)
{
    EXPECT_TRUE(platform::acquireSingleInstance(folder()));
    EXPECT_TRUE(platform::acquireSingleInstance(folder()));
    platform::releaseSingleInstance();
    // A lock file of a process that no longer runs does not keep the program out.
    QProcess finished;
    finished.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(finished.waitForStarted());
    const qint64 deadPid = finished.processId();
    ASSERT_TRUE(finished.waitForFinished());
    // The lock file as a copy that died would have left it.
    writeFile(QStringLiteral("Velmora.lock"),
              QByteArray::number(deadPid) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n" +
                  QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n");
    EXPECT_TRUE(platform::acquireSingleInstance(folder()));
}

TEST_F(SingleInstance, ASecondRunningCopyIsRefused)
{
    ASSERT_TRUE(platform::acquireSingleInstance(folder()));
    // Another copy asks the same lock file as this one holds it.
    QLockFile other(path(QStringLiteral("Velmora.lock")));
    other.setStaleLockTime(0);
    EXPECT_FALSE(other.tryLock(0));
    platform::releaseSingleInstance();
    EXPECT_TRUE(other.tryLock(0));
}
