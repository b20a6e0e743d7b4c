#include "platform/foundation/AbandonedLockFile.h"
#include "platform/foundation/UserDefaults.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>

using foundation::removeAbandonedLockFile;

namespace {

// Makes an empty file at `path`, last written `age` ago.
bool writeEmptyFile(const QString &path, std::chrono::seconds age)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.setFileTime(QDateTime::currentDateTime().addSecs(-age.count()),
                            QFileDevice::FileModificationTime);
}

}  // namespace

TEST(AbandonedLockFileTest, RemovesOnlyOldLockFilesNoOneHolds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("settings.lock"));

    EXPECT_FALSE(removeAbandonedLockFile(path)) << "no file";

    ASSERT_TRUE(writeEmptyFile(path, std::chrono::seconds(10)));
    EXPECT_TRUE(removeAbandonedLockFile(path));
    EXPECT_FALSE(QFile::exists(path));

    // A file just made may be a holder's that has not locked it yet: it is given time to.
    ASSERT_TRUE(writeEmptyFile(path, std::chrono::seconds(0)));
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(removeAbandonedLockFile(path, std::chrono::milliseconds(300)));
    EXPECT_GE(timer.elapsed(), 250);
    EXPECT_FALSE(QFile::exists(path));

    // A live holder, even one whose file is old: its lock is taken, so the file stays.
    QLockFile held(path);
    ASSERT_TRUE(held.tryLock(0));
    QFile heldFile(path);
    ASSERT_TRUE(heldFile.open(QIODevice::ReadWrite));
    ASSERT_TRUE(heldFile.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime));
    heldFile.close();
    EXPECT_FALSE(removeAbandonedLockFile(path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(held.isLocked());
}

// A program killed while it took the settings' lock left it empty just now: the next write of the
// settings goes through within a moment instead of waiting until the lock is half a minute old.
TEST(AbandonedLockFileTest, SettingsAreWrittenPastALockAKilledProgramLeft)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString filePath;
    {
        foundation::UserDefaults defaults(QStringLiteral("suite"), folder.path());
        filePath = defaults.filePath();
        ASSERT_TRUE(writeEmptyFile(filePath + QStringLiteral(".lock"), std::chrono::seconds(0)));
        QElapsedTimer timer;
        timer.start();
        defaults.setString(QStringLiteral("key"), QStringLiteral("value"));
        defaults.sync();
        // Left alone, the write waits until the lock is 30 s old.
        EXPECT_LT(timer.elapsed(), 15000);
    }
    foundation::UserDefaults reread(QStringLiteral("suite"), folder.path());
    EXPECT_EQ(reread.string(QStringLiteral("key")), QStringLiteral("value"));
    EXPECT_FALSE(QFile::exists(filePath + QStringLiteral(".lock")));
}
