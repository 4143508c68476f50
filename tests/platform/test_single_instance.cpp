#include "platform/single_instance.h"
#include "support/ordinary_user.h"
#include "support/velmora_test.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSysInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A copy of the program as far as the lock goes: this test program started
// again with a folder in its environment takes the lock there, says whether
// it got it, and holds it until its input closes or it is killed.
const bool holderRun = [] {
    const QByteArray folder = qgetenv("VELMORA_LOCK_HOLDER");
    if (folder.isEmpty())
        return false;
    const bool taken = platform::acquireSingleInstance(QString::fromLocal8Bit(folder));
    std::printf("%s\n", taken ? "taken" : platform::singleInstanceFailure().isEmpty() ? "held" : "failed");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    std::_Exit(0);
}();

class SingleInstance : public testsupport::VelmoraTest {
protected:
    void TearDown() override
    {
        platform::releaseSingleInstance();
        VelmoraTest::TearDown();
    }

    // Another copy on the program folder, started now.
    std::unique_ptr<QProcess> startCopy()
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELMORA_LOCK_HOLDER"), folder());
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }
    static QString answer(QProcess& p)
    {
        if (!p.waitForReadyRead(10000))
            return QStringLiteral("no answer");
        return QString::fromLatin1(p.readLine()).trimmed();
    }
    static void stop(QProcess& p)
    {
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(10000));
    }
};

}  // namespace

TEST_F(SingleInstance, WhatALockFileHoldsNeverKeepsTheProgramOut)
{
    QProcess finished;
    finished.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.1")});
    ASSERT_TRUE(finished.waitForStarted());
    const QByteArray deadPid = QByteArray::number(finished.processId());
    ASSERT_TRUE(finished.waitForFinished());
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty (a power cut)", {}},
        {"garbage", QByteArray("\x01\xff garbage\n\n-7\n", 15)},
        {"another computer's name (a folder copied while running)",
         "4242\nvelmora\nanother-computer\n" + QSysInfo::machineUniqueId() + "\n"},
        {"a copy that died", deadPid + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n"},
    };
    for (const auto& c : cases) {
        writeFile(QStringLiteral("Velmora.lock"), c.bytes);
        EXPECT_TRUE(platform::acquireSingleInstance(folder())) << c.what;
        EXPECT_TRUE(platform::singleInstanceFailure().isEmpty()) << c.what;
        // Whatever was there before, longer or shorter, the note is this copy's alone.
        EXPECT_EQ(
            readFile(QStringLiteral("Velmora.lock")),
            QByteArray::number(qint64(::getpid())) + "\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n')
            << c.what;
        // The same copy asks again when its start-up runs again.
        EXPECT_TRUE(platform::acquireSingleInstance(folder())) << c.what;
        platform::releaseSingleInstance();
    }
}

TEST_F(SingleInstance, ARunningCopyKeepsTheSecondOutSilentlyUntilItEnds)
{
    std::unique_ptr<QProcess> first = startCopy();
    ASSERT_EQ(answer(*first), QStringLiteral("taken"));
    EXPECT_FALSE(platform::acquireSingleInstance(folder()));
    EXPECT_TRUE(platform::singleInstanceFailure().isEmpty());
    // However the running copy ends, its lock goes with it.
    first->kill();
    first->waitForFinished();
    EXPECT_TRUE(platform::acquireSingleInstance(folder()));

    std::unique_ptr<QProcess> second = startCopy();
    EXPECT_EQ(answer(*second), QStringLiteral("held"));
    stop(*second);
}

// The lock file deleted by hand while a copy runs: a second copy makes a new
// one, but the running copy still holds the folder, whichever copy came first.
TEST_F(SingleInstance, ALockFileDeletedWhileACopyRunsStillKeepsTheSecondOut)
{
    std::unique_ptr<QProcess> first = startCopy();
    ASSERT_EQ(answer(*first), QStringLiteral("taken"));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.lock"))));
    EXPECT_FALSE(platform::acquireSingleInstance(folder()));
    EXPECT_TRUE(platform::singleInstanceFailure().isEmpty());
    stop(*first);

    ASSERT_TRUE(platform::acquireSingleInstance(folder()));
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Velmora.lock"))));
    std::unique_ptr<QProcess> second = startCopy();
    EXPECT_EQ(answer(*second), QStringLiteral("held"));
    stop(*second);
}

TEST_F(SingleInstance, TwoCopiesStartedTogetherOnAStaleLockLetExactlyOneRun)
{
    for (int round = 0; round < 20; ++round) {
        writeFile(QStringLiteral("Velmora.lock"), "999999\nvelmora\nanother-computer\n");
        std::vector<std::unique_ptr<QProcess>> copies;
        copies.push_back(startCopy());
        copies.push_back(startCopy());
        QStringList answers{answer(*copies[0]), answer(*copies[1])};
        answers.sort();
        // Never "failed": neither is told the folder refuses the lock.
        EXPECT_EQ(answers, (QStringList{QStringLiteral("held"), QStringLiteral("taken")})) << "round " << round;
        for (auto& p : copies)
            stop(*p);
    }
}

TEST_F(SingleInstance, AFolderThatCannotTakeTheLockFileSaysWhy)
{
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    {
        testsupport::OrdinaryUser user(folder());
        ASSERT_TRUE(user.bound());
        EXPECT_FALSE(platform::acquireSingleInstance(folder()));
        EXPECT_TRUE(platform::singleInstanceFailure().contains(QStringLiteral("Velmora.lock")))
            << platform::singleInstanceFailure().toStdString();
    }
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);

    // A lock file there already, which the user may not write, still locks.
    writeFile(QStringLiteral("Velmora.lock"), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("Velmora.lock"))).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0555), 0);
    testsupport::OrdinaryUser user(folder());
    EXPECT_TRUE(platform::acquireSingleInstance(folder()));
    std::unique_ptr<QProcess> other = startCopy();
    EXPECT_EQ(answer(*other), QStringLiteral("held"));
    stop(*other);
}
