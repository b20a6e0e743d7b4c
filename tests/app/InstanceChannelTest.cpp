/*
 * Tests handing file paths from a second start of the program to the running one, in three layers.
 * Encoder and reader are checked on bytes alone: a frame is the magic, a four-byte length and the
 * paths, each closed by a zero byte. The socket name is then checked for stability, length and the
 * rights of its folder. Last, a real server and sender meet over a socket in a temporary folder,
 * with the sender blocking on a second thread while the test thread serves.
 */
#include "app/InstanceChannel.h"
#include "app/HandOverMessage.h"

#include "WaitHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <future>

using app::HandOverReader;
using app::HandOverResult;
using app::HandOverServer;
namespace handover = app::handover;

namespace {

// Builds a frame by hand, so that the payload can break rules encode() would refuse to write. The
// length goes out big-endian: a payload of 6 bytes gives 00 00 00 06.
QByteArray frameWithPayload(const QByteArray &payload)
{
    QByteArray frame = handover::kMagic.toByteArray();
    const quint32 length = qToBigEndian(quint32(payload.size()));
    frame.append(reinterpret_cast<const char *>(&length), sizeof length);
    return frame + payload;
}

// Feeds everything to a fresh reader in one call; the paths are copied out whatever the state is.
HandOverReader::State readWhole(const QByteArray &bytes, QStringList *paths = nullptr)
{
    HandOverReader reader;
    const HandOverReader::State state = reader.feed(bytes);
    if (paths)
        *paths = reader.paths();
    return state;
}

}  // namespace

TEST(HandOverMessage, PathsSurviveTheTripEvenByteByByte)
{
    // The empty list is a message too. The path with a line break must survive because a zero
    // byte, not a line end, closes a path.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("/home/a/report.pdf")},
        {QStringLiteral("/tmp/with space.pdf"), QStringLiteral("/tmp/zeilen\numbruch.pdf"),
         QStringLiteral("/tmp/Übersicht – 日本語.pdf")},
    };
    for (const QStringList &paths : cases) {
        SCOPED_TRACE(paths.join(QLatin1Char('|')).toStdString());
        const QByteArray frame = handover::encode(paths);
        ASSERT_FALSE(frame.isEmpty());
        QStringList read;
        EXPECT_EQ(readWhole(frame, &read), HandOverReader::State::Complete);
        EXPECT_EQ(read, paths);

        HandOverReader reader;
        // Stops one byte short: each prefix must report NeedMore, and the last byte alone
        // completes the message.
        for (qsizetype i = 0; i + 1 < frame.size(); ++i)
            ASSERT_EQ(reader.feed(frame.sliced(i, 1)), HandOverReader::State::NeedMore) << i;
        EXPECT_EQ(reader.feed(frame.right(1)), HandOverReader::State::Complete);
        EXPECT_EQ(reader.paths(), paths);
    }
}

TEST(HandOverMessage, NothingOutsideTheLimitsIsEncoded)
{
    // encode() reports a refusal as an empty array. Even a message without paths has bytes, so the
    // two cannot be confused.
    EXPECT_TRUE(handover::encode({QStringLiteral("relative.pdf")}).isEmpty());
    EXPECT_TRUE(handover::encode({QString()}).isEmpty());
    // The two characters of "/a" bring this path to kMaxPathBytes + 2 bytes.
    EXPECT_TRUE(handover::encode({QStringLiteral("/a") + QString(handover::kMaxPathBytes, QLatin1Char('x'))})
                    .isEmpty());
    // One path over the limit is refused and exactly the limit is accepted, so kMaxPaths itself is
    // still allowed.
    EXPECT_TRUE(handover::encode(QStringList(handover::kMaxPaths + 1, QStringLiteral("/a.pdf"))).isEmpty());
    EXPECT_FALSE(handover::encode(QStringList(handover::kMaxPaths, QStringLiteral("/a.pdf"))).isEmpty());
}

TEST(HandOverMessage, GarbageIsRejectedAsSoonAsItShows)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // The length announces 2147483647 bytes and none follow. Invalid instead of NeedMore shows
    // that the length is judged as soon as its four bytes are in.
    QByteArray overCap = handover::kMagic.toByteArray();
    overCap.append("\x7f\xff\xff\xff", 4);
    const QByteArray valid = handover::encode({QStringLiteral("/a.pdf")});
    QByteArray manyPaths;
    // The <= makes one path more than the limit, each of them valid by itself, so the count is the
    // sole reason to refuse.
    for (qsizetype i = 0; i <= handover::kMaxPaths; ++i)
        manyPaths += QByteArray("/a\0", 3);
    // Payloads with zero bytes are built with an explicit size, because a QByteArray made from a
    // bare literal ends at the first zero.
    const Case cases[] = {
        {"text instead of a frame", "GET / HTTP/1.1\r\n\r\n"},
        {"a wrong first byte", "X"},
        {"a length over the cap, without waiting for the payload", overCap},
        {"a relative path", frameWithPayload(QByteArray("a.pdf\0", 6))},
        {"an empty path", frameWithPayload(QByteArray("/a\0\0", 4))},
        {"a path without its closing zero", frameWithPayload("/a.pdf")},
        {"a path that is not UTF-8", frameWithPayload(QByteArray("/\xff\xfe.pdf\0", 8))},
        {"a cut-off UTF-8 sequence", frameWithPayload(QByteArray("/a\xc3\0", 4))},
        {"too many paths", frameWithPayload(manyPaths)},
        {"bytes after the frame", valid + "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readWhole(c.bytes), HandOverReader::State::Invalid);
    }

    // A finished reader stays closed to further input: bytes fed after Complete turn it Invalid,
    // even when they come in a separate call.
    HandOverReader reader;
    ASSERT_EQ(reader.feed(valid), HandOverReader::State::Complete);
    EXPECT_EQ(reader.feed("more"), HandOverReader::State::Invalid) << "one message per connection";
}

TEST(InstanceServerName, OneNamePerUserFlavourAndDataFolder)
{
    const QString runtime = QStringLiteral("/run/user/1000");
    const QString notes = QStringLiteral("/home/a/.local/share/Inkwarden/inkwarden");
    const QString name = app::instanceServerName(runtime, QStringLiteral("inkwarden"), notes);
    EXPECT_TRUE(name.startsWith(runtime + QStringLiteral("/inkwarden-"))) << name.toStdString();
    EXPECT_LT(QFile::encodeName(name).size(), 100) << "fits a local socket address";
    // A closing slash names the same folder, so it must give the same name; otherwise two starts
    // would miss each other.
    EXPECT_EQ(name, app::instanceServerName(runtime, QStringLiteral("inkwarden"), notes + QLatin1Char('/')));
    EXPECT_NE(name, app::instanceServerName(runtime, QStringLiteral("pagewright"), notes));
    EXPECT_NE(name,
              app::instanceServerName(runtime, QStringLiteral("inkwarden"), QStringLiteral("/elsewhere")));
}

TEST(InstanceServerName, ARuntimeFolderTooDeepForASocketStillGetsFilesHandedOver)
{
    QTemporaryDir top;
    ASSERT_TRUE(top.isValid());
    QString runtime = top.path();
    // The path grows by seven characters a step and is then cut to exactly 120. That is more than
    // the 108 bytes Linux has for a socket address, so no name inside this folder could fit.
    while (runtime.size() < 120)
        runtime += QStringLiteral("/deeper");
    runtime.truncate(120);
    ASSERT_TRUE(QDir().mkpath(runtime));
    const QString executable = QStringLiteral("inkwarden-deep-test");
    const QString name = app::instanceServerName(runtime, executable, top.filePath(QStringLiteral("data")));
    // The 108 bytes include the closing zero, hence strictly less.
    EXPECT_LT(QFile::encodeName(name).size(), 108) << name.toStdString();
    // The shorter name must be repeatable too, since a second start works it out for itself.
    EXPECT_EQ(name, app::instanceServerName(runtime, executable, top.filePath(QStringLiteral("data"))));

    HandOverServer server;
    ASSERT_TRUE(server.listen(name)) << server.errorString().toStdString();
    EXPECT_FALSE(QFileInfo(QFileInfo(name).absolutePath()).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                  QFile::ExeOther))
        << "its folder is the user's alone";
    QStringList received;
    server.setHandler([&](const QStringList &paths) { received = paths; });
    // handOverFiles() blocks until it has a result, so calling it on this thread would keep the
    // server from ever answering.
    auto result = std::async(std::launch::async, [&] {
        return app::handOverFiles(name, {QStringLiteral("/home/a/one.pdf")}, std::chrono::seconds(10));
    });
    EXPECT_TRUE(test::spinUntil([&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    EXPECT_EQ(result.get(), HandOverResult::Delivered);
    EXPECT_EQ(received, QStringList{QStringLiteral("/home/a/one.pdf")});
}

TEST(InstanceServerName, ASocketFolderOthersMayWriteIntoIsRefused)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    // The owner keeps full rights, so it is the access given to others that makes listen() fail,
    // not a folder this process cannot use.
    ASSERT_TRUE(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                         QFile::WriteOther | QFile::ExeOther | QFile::ReadOther));
    const QString name = shared.filePath(QStringLiteral("test.socket"));
    HandOverServer server;
    EXPECT_FALSE(server.listen(name));
    EXPECT_EQ(app::handOverFiles(name, {}, std::chrono::milliseconds(100)), HandOverResult::NoAnswer);
}

namespace {

// Gives each test its own folder and socket name, so that no test meets another's server. The
// tests create the server themselves because some need a special peer time limit or none at all.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_name = m_runtime.filePath(QStringLiteral("test.socket"));
    }

    // Runs the blocking sender on another thread while this one serves.
    HandOverResult send(const QStringList &paths,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        // Capturing by reference works because get() below waits for the thread before this
        // function returns.
        auto result =
            std::async(std::launch::async, [&] { return app::handOverFiles(m_name, paths, timeout); });
        // ASSERT_TRUE cannot be used in a function that returns a value. If this wait fails, get()
        // still blocks until the sender gives up by its own timeout.
        EXPECT_TRUE(test::spinUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return result.get();
    }

    // Connects from this thread and sends raw bytes; true when the server cut the connection.
    bool cutOffAfterSending(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        // Without this check a socket that never connected would already be unconnected below and
        // would pass for one that was cut off.
        if (!test::spinUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }))
            return false;
        socket.write(bytes);
        // Bytes left to read would mean that the server replied; a refused peer must get none.
        return test::spinUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; },
                               std::chrono::seconds(5)) &&
               socket.bytesAvailable() == 0;
    }

    QTemporaryDir m_runtime;
    QString m_name;
};

}  // namespace

TEST_F(HandOverTest, FilesGoFromTheSecondStartToTheRunningOne)
{
    HandOverServer server;
    ASSERT_TRUE(server.listen(m_name)) << server.errorString().toStdString();
    QList<QStringList> received;
    server.setHandler([&](const QStringList &paths) { received.append(paths); });

    const QStringList paths{QStringLiteral("/home/a/one.pdf"), QStringLiteral("/home/a/two.pdf")};
    EXPECT_EQ(send(paths), HandOverResult::Delivered);
    EXPECT_EQ(send({}), HandOverResult::Delivered) << "a start without files only raises the window";
    // The empty list has to reach the handler as a call of its own, after the first message.
    EXPECT_EQ(received, (QList<QStringList>{paths, {}}));

    // On Linux, connecting to a socket file needs write permission on it.
    const QFile::Permissions access = QFileInfo(m_name).permissions();
    EXPECT_FALSE(access & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther))
        << "only the same user may connect";
}

TEST_F(HandOverTest, MessagesWaitForTheHandler)
{
    HandOverServer server;
    ASSERT_TRUE(server.listen(m_name));
    // Delivered is reported although no handler is set yet, so the server has to keep the message.
    EXPECT_EQ(send({QStringLiteral("/early.pdf")}), HandOverResult::Delivered);
    QList<QStringList> received;
    server.setHandler([&](const QStringList &paths) { received.append(paths); });
    // Nothing is waited for in between: setHandler() itself passes on what was kept.
    EXPECT_EQ(received, (QList<QStringList>{{QStringLiteral("/early.pdf")}}));
}

TEST_F(HandOverTest, APeerSendingGarbageIsCutOffAtOnceAndChangesNothing)
{
    // The peer time limit is far beyond the wait below, so only the check of the bytes can cut off.
    HandOverServer server(std::chrono::minutes(5));
    ASSERT_TRUE(server.listen(m_name));
    int handled = 0;
    server.setHandler([&](const QStringList &) { ++handled; });

    EXPECT_TRUE(cutOffAfterSending("GET / HTTP/1.1\r\n\r\n"));
    QByteArray huge = handover::kMagic.toByteArray();
    huge.append("\x7f\xff\xff\xff", 4);
    EXPECT_TRUE(cutOffAfterSending(huge)) << "an oversized message is refused before it arrives";
    // The message in front is valid, yet the bytes behind it spoil the whole, so the handler must
    // not see it.
    EXPECT_TRUE(cutOffAfterSending(handover::encode({QStringLiteral("/a.pdf")}) + "trailing"));
    EXPECT_EQ(handled, 0);

    EXPECT_EQ(send({QStringLiteral("/after.pdf")}), HandOverResult::Delivered) << "still serving";
    EXPECT_EQ(handled, 1);
}

TEST_F(HandOverTest, APeerThatStallsIsDropped)
{
    HandOverServer server(std::chrono::milliseconds(300));
    ASSERT_TRUE(server.listen(m_name));
    int handled = 0;
    server.setHandler([&](const QStringList &) { ++handled; });
    // The magic alone is a correct beginning, so it is the 300 ms limit that ends this connection,
    // well within the five seconds the helper waits.
    EXPECT_TRUE(cutOffAfterSending(handover::kMagic.toByteArray()));
    EXPECT_EQ(handled, 0);
}

TEST_F(HandOverTest, ASocketLeftByAKilledInstanceIsReplaced)
{
    {
        // An ordinary file plays the dead socket: the name is taken but nobody answers. The inner
        // scope closes it before the server starts.
        QFile leftover(m_name);
        ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    }
    HandOverServer server;
    EXPECT_TRUE(server.listen(m_name)) << server.errorString().toStdString();
}

TEST_F(HandOverTest, NobodyListeningIsNoAnswerOnceTheTimeIsUp)
{
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(app::handOverFiles(m_name, {}, std::chrono::milliseconds(300)), HandOverResult::NoAnswer);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(300))
        << "it keeps trying while the running one may still be starting";
    // Nobody listens here either, so Unsendable shows that paths which cannot be encoded are told
    // apart from a missing server.
    EXPECT_EQ(app::handOverFiles(m_name, {QStringLiteral("relative.pdf")}, std::chrono::milliseconds(300)),
              HandOverResult::Unsendable);
}
