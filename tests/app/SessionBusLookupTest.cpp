#include "app/SessionBusLookup.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

using app::SessionBusLookup;

namespace {

constexpr const char *kStartedBus = "INKWARDEN_TEST_STARTED_SESSION_BUS";

// Each case runs in a process of its own: the session bus is looked up once per process, so a case
// would otherwise find the connection an earlier one made. The exit code tells what the main thread
// found after the lookup on the other thread: 0 connected and answering, 1 not connected, 2 connected
// but not answering.
[[noreturn]] void lookUpThenAskOnTheMainThread()
{
    { const SessionBusLookup lookup; }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        std::exit(1);
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    std::exit(names.isValid() && names.value().contains(bus.baseService()) ? 0 : 2);
}

class SessionBusLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        m_address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
        m_hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    }

    void TearDown() override
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
        qunsetenv(kStartedBus);
        if (m_hadAddress)
            qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
        else
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // A private session bus; its address, or empty when the daemon is missing or does not start.
    QByteArray startBus()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return {};
        m_daemon.setProgram(daemon);
        m_daemon.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                               QStringLiteral("--print-address=1")});
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon.start();
        if (!m_daemon.waitForStarted())
            return {};
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(30000)) {
        }
        return m_daemon.readLine().trimmed();
    }

    QProcess m_daemon;
    QByteArray m_address;
    bool m_hadAddress = false;
};

}  // namespace

TEST_F(SessionBusLookupTest, ABusThatExistsIsConnectedToAndAnswersTheMainThread)
{
    // The case's own process runs this body again: it takes the bus the first one started.
    if (!qEnvironmentVariableIsSet(kStartedBus)) {
        const QByteArray address = startBus();
        if (address.isEmpty())
            GTEST_SKIP() << "no dbus-daemon to start a session bus";
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        qputenv(kStartedBus, "1");
    }
    EXPECT_EXIT(lookUpThenAskOnTheMainThread(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SessionBusLookupTest, WithoutABusTheLookupEndsAndTheMainThreadFindsNone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    qputenv("DBUS_SESSION_BUS_ADDRESS", QFile::encodeName(QStringLiteral("unix:path=") + folder.filePath("none")));
    EXPECT_EXIT(lookUpThenAskOnTheMainThread(), ::testing::ExitedWithCode(1), "");
}
