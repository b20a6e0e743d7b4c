/*
 * Checks the lock file that lets one instance at a time use a data folder. Two lock objects in one
 * process play the rival instances, and lock files written by hand with the ids of real child
 * processes play the leftovers. acquire() has to tell a live holder from a stale file, and both
 * from a folder it cannot create.
 */
#include "app/InstanceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using app::InstanceLock;

namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // Several levels deep and not created here, so acquire() has to make the folders itself.
    QString dataFolder() const { return m_root.filePath(QStringLiteral("share/Inkwarden/inkwarden")); }

    // A lock file as a process of `program` with this id would have left it.
    void writeLockOf(qint64 pid, const QString &program)
    {
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        QFile file(QDir(dataFolder()).filePath(QString::fromLatin1(InstanceLock::kFileName)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Three lines: process id, program name, host name. The host is this machine, so a test
        // makes the file stale through the id or the program alone.
        file.write(
            QStringLiteral("%1\n%2\n%3\n").arg(pid).arg(program, QSysInfo::machineHostName()).toUtf8());
    }

    QTemporaryDir m_root;
};

}  // namespace

TEST_F(InstanceLockTest, TheFirstTakesTheLockTheSecondFindsItHeldUntilItIsReleased)
{
    auto first = std::make_unique<InstanceLock>(dataFolder());
    ASSERT_EQ(first->acquire(), InstanceLock::State::Taken) << first->errorString().toStdString();
    EXPECT_TRUE(QFileInfo::exists(first->filePath())) << "the data folder is made for the lock";
    EXPECT_EQ(first->acquire(), InstanceLock::State::Taken) << "asking again changes nothing";

    InstanceLock second(dataFolder());
    EXPECT_EQ(second.acquire(), InstanceLock::State::HeldElsewhere);
    EXPECT_EQ(second.holderProcessId(), QCoreApplication::applicationPid());

    // Destroying the holder releases the lock and removes its file, after which the waiting object
    // can take it.
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(second.filePath()));
    EXPECT_EQ(second.acquire(), InstanceLock::State::Taken);
}

TEST_F(InstanceLockTest, ALockLeftByAProcessThatIsGoneIsTakenOver)
{
    QProcess gone;
    gone.start(QStringLiteral("true"), {});
    ASSERT_TRUE(gone.waitForStarted());
    // Read while the process is known, because QProcess reports 0 once it has ended.
    // waitForFinished() then makes sure that the id is no longer in use by it.
    const qint64 pid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    writeLockOf(pid, QStringLiteral("inkwarden"));

    InstanceLock lock(dataFolder());
    EXPECT_EQ(lock.acquire(), InstanceLock::State::Taken) << lock.errorString().toStdString();
    EXPECT_EQ(lock.holderProcessId(), QCoreApplication::applicationPid());
}

TEST_F(InstanceLockTest, ALockWhoseProcessIdNowBelongsToAnotherProgramIsTakenOver)
{
    QProcess other;
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted());
    // The id is alive but runs sleep, not the program named in the file.
    writeLockOf(other.processId(), QStringLiteral("inkwarden"));

    InstanceLock lock(dataFolder());
    EXPECT_EQ(lock.acquire(), InstanceLock::State::Taken);
    other.kill();
    other.waitForFinished();
}

TEST_F(InstanceLockTest, ADataFolderThatCannotBeMadeIsAFailureThatSaysWhy)
{
    // A plain file where a folder is needed stops the creation even for root, whom missing
    // permissions would not stop.
    QFile blocker(m_root.filePath(QStringLiteral("share")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    InstanceLock lock(dataFolder());
    EXPECT_EQ(lock.acquire(), InstanceLock::State::Failed);
    EXPECT_TRUE(lock.errorString().contains(QStringLiteral("share/Inkwarden/inkwarden")))
        << lock.errorString().toStdString();
}
