#include "noteexport/WriteBehind.h"

#include "platform/foundation/WorkScheduler.h"
#include "support/HeldWorkers.h"
#include "support/WaitHelpers.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using noteexport::WriteBehind;

namespace {

// Bytes that tell their place apart, so a piece written out of order or twice shows.
QByteArray numbered(qsizetype size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7) % 251);
    return bytes;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

TEST(WriteBehind, TheFileGetsEveryByteInTheOrderWrittenWhateverTheWritesSizes)
{
    // Piece size 7 and one piece queued, so that writes end before, on and after piece boundaries and
    // the writer often waits for the thread.
    struct Case {
        const char *name;
        std::vector<qsizetype> writes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"one byte", {1}},
        {"just under a piece", {6}},
        {"one piece", {7}},
        {"just over a piece", {8}},
        {"many pieces in one write", {7 * 5 + 3}},
        {"small writes across boundaries", {3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {"mixed", {1, 13, 0, 7, 2, 40, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QByteArray expected;
        {
            WriteBehind behind(file, 7, 1);
            int seed = 0;
            for (qsizetype size : c.writes) {
                const QByteArray bytes = numbered(size, seed++);
                expected += bytes;
                ASSERT_EQ(behind.write(bytes), size);
            }
            EXPECT_TRUE(behind.finish());
            EXPECT_FALSE(behind.isOpen());
        }
        file.close();
        EXPECT_EQ(contents(path), expected);
    }
}

TEST(WriteBehind, NoFreeWorkerNeverHoldsTheWritesUpAndAWriterThatStartsLateKeepsTheOrder)
{
    // One worker, held: until it is let go the writes go into the file from here; after, the writer
    // takes over where they left off.
    for (const bool letGoMidway : {false, true}) {
        SCOPED_TRACE(letGoMidway ? "the worker is let go midway" : "no worker is ever free");
        foundation::WorkScheduler scheduler(1);
        test::HeldWorkers held(scheduler, 1);
        ASSERT_TRUE(held.allHeld());
        QTemporaryDir dir;
        const QString path = dir.filePath("out.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        QByteArray expected;
        {
            WriteBehind behind(file, scheduler, 7, 1);
            for (int i = 0; i < 40; ++i) {
                if (letGoMidway && i == 20)
                    held.letGo();
                const QByteArray bytes = numbered(5 + i % 4, i);
                expected += bytes;
                ASSERT_EQ(behind.write(bytes), bytes.size());
            }
            EXPECT_TRUE(behind.finish());
        }
        held.letGo();
        scheduler.waitUntilAllFinished();
        file.close();
        EXPECT_EQ(contents(path), expected);
    }
}

TEST(WriteBehind, WhatIsLeftIsWrittenWhenTheDeviceGoesWithoutFinish)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray bytes = numbered(1000, 3);
    {
        WriteBehind behind(file, 64);
        ASSERT_EQ(behind.write(bytes), bytes.size());
    }
    file.close();
    EXPECT_EQ(contents(path), bytes);
}

TEST(WriteBehind, AFileThatRefusesItsBytesFailsTheFinishAndLaterWrites)
{
    // Every write into the device that stands for a full disk fails.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "needs /dev/full";
    WriteBehind behind(full, 16, 1);
    // The first pieces fail on the thread; with one piece queued, a write a few pieces on must wait for
    // the thread to take them, and so learns of the failure.
    bool refused = false;
    for (int i = 0; i < 10 && !refused; ++i)
        refused = behind.write(numbered(16, i)) < 0;
    EXPECT_TRUE(refused);
    EXPECT_FALSE(behind.finish());
    EXPECT_FALSE(behind.errorString().isEmpty());
    // Asked again, it answers the same.
    EXPECT_FALSE(behind.finish());
}

TEST(WriteBehind, ASaveFileWrittenThroughItCommitsTheWholeContent)
{
    // As the export uses it: the save file is committed only once the thread is done with it.
    QTemporaryDir dir;
    const QString path = dir.filePath("note.pdf");
    const QByteArray bytes = numbered(3 * WriteBehind::kDefaultPieceSize + 12345, 9);
    QSaveFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    {
        WriteBehind behind(file);
        for (qsizetype at = 0; at < bytes.size(); at += 4096)
            ASSERT_GT(behind.write(bytes.mid(at, 4096)), 0);
        ASSERT_TRUE(behind.finish());
    }
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(contents(path), bytes);
}
