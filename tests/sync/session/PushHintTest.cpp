// What a push hint starts in a running session, told by the service's request log: a change in the
// pipeline's zone pulls the database (shown as an import) and runs no mirror round; a change of the
// mirrored zone runs one.
#include "SessionMachine.h"

#include "ServiceHarness.h"
#include "platform/cloud/RecordZoneID.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using sessiontest::SessionMachine;

QJsonObject zoneJson(const QString &name)
{
    return {{QStringLiteral("zoneName"), name}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};
}

QString idempotencyKey() { return QUuid::createUuid().toString(QUuid::Id128); }

// Another device of the same account, speaking the service's API directly.
class RawDevice {
public:
    RawDevice(quint16 port, const QString &user) : m_http(port)
    {
        const QJsonObject session = m_http
                                        .post(QStringLiteral("/v1/accounts/signin"),
                                              {{QStringLiteral("userName"), user}, {QStringLiteral("password"), sessiontest::kPassword}})
                                        .json();
        m_token = session.value(QStringLiteral("sessionToken")).toString();
    }
    bool signedIn() const { return !m_token.isEmpty(); }

    bool makeZone(const QString &zone)
    {
        return ok(m_http.post(QStringLiteral("/v1/private/zones/modify"),
                              {{QStringLiteral("idempotencyKey"), idempotencyKey()}, {QStringLiteral("save"), QJsonArray{zoneJson(zone)}}},
                              m_token));
    }
    // A record of a type the library does not keep: a change of the zone's feed that the machine
    // fetches and leaves alone.
    bool saveProbe(const QString &zone, const QString &recordName)
    {
        const QJsonObject id{{QStringLiteral("recordName"), recordName}, {QStringLiteral("zoneID"), zoneJson(zone)}};
        const QJsonObject field{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("value"), QStringLiteral("probe")}};
        const QJsonObject record{{QStringLiteral("recordType"), QStringLiteral("Probe")}, {QStringLiteral("recordID"), id},
                                 {QStringLiteral("fields"), QJsonObject{{QStringLiteral("note"), field}}}};
        return ok(m_http.post(QStringLiteral("/v1/private/records/modify"),
                              {{QStringLiteral("idempotencyKey"), idempotencyKey()}, {QStringLiteral("save"), QJsonArray{record}}}, m_token));
    }

private:
    static bool ok(const rsharness::HttpResponse &response) { return response.status != 0 && response.errorCode() == 0; }
    rsharness::HttpClient m_http;
    QString m_token;
};

class PushHintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_serviceData.isValid());
        m_log = m_serviceData.filePath(QStringLiteral("requests.log"));
        m_service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_serviceData.filePath(QStringLiteral("data")),
                                                                QString(), QStringList{QStringLiteral("--request-log"), m_log});
        ASSERT_TRUE(m_service->start()) << qPrintable(m_service->output());
        m_user = QStringLiteral("hint") + QUuid::createUuid().toString(QUuid::Id128).left(12);
        ASSERT_TRUE(m_machine.open(QStringLiteral("machine"), m_service->port(), m_user, true));
    }

    // Until the machine has done what the last change started: idle, and still idle past the push
    // channel's hint window.
    void settle()
    {
        for (int quiet = 0; quiet < 2;) {
            ASSERT_TRUE(test::spinUntil([&] { return m_machine.isIdle(); }));
            test::spinFor(400ms);
            quiet = m_machine.isIdle() ? quiet + 1 : 0;
        }
    }
    qsizetype logLines() const { return readLog().size(); }
    QString logAfter(qsizetype from) const { return QString::fromUtf8(readLog().mid(from).join('\n')); }
    // How many requests to `path` the log holds after its first `from` lines.
    int requestsAfter(qsizetype from, const QString &path) const
    {
        const QList<QByteArray> lines = readLog();
        int count = 0;
        for (qsizetype i = from; i < lines.size(); ++i)
            count += lines[i].contains(' ' + path.toUtf8() + ' ') ? 1 : 0;
        return count;
    }

    QTemporaryDir m_serviceData;
    QString m_log;
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    QString m_user;
    SessionMachine m_machine;

private:
    QList<QByteArray> readLog() const
    {
        QFile file(m_log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QByteArray> lines = file.readAll().split('\n');
        lines.removeLast();  // what follows the last line's end
        return lines;
    }
};

const QString kDatabaseChanges = QStringLiteral("/v1/private/changes/database");
const QString kZoneChanges = QStringLiteral("/v1/private/changes/zone");

TEST_F(PushHintTest, APipelineChangePullsAsAnImportWithoutAMirrorRound)
{
    RawDevice other(m_service->port(), m_user);
    ASSERT_TRUE(other.signedIn());
    ASSERT_TRUE(other.makeZone(QString::fromLatin1(cloud::kMyZoneName)));
    settle();

    const qsizetype mark = logLines();
    const QDateTime before = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(other.saveProbe(QString::fromLatin1(cloud::kMyZoneName), QStringLiteral("probe-1")));
    ASSERT_TRUE(test::spinUntil([&] { return requestsAfter(mark, kZoneChanges) >= 1; }, 20s)) << qPrintable(logAfter(mark));
    settle();

    // The hint names the zone it changed: the pull reads that zone's feed, not the database's first.
    EXPECT_EQ(requestsAfter(mark, kDatabaseChanges), 0);
    EXPECT_EQ(requestsAfter(mark, kZoneChanges), 1) << "the pull's zone fetch only: no round of the mirrored zone";
    const cloudsync::SyncState &import = m_machine.session->monitor().importState();
    EXPECT_EQ(import.kind, cloudsync::SyncState::Kind::Succeeded);
    EXPECT_GE(import.started, before) << "the pull is the monitor's latest import";
}

TEST_F(PushHintTest, AChangeOfTheMirroredZoneRunsOneMirrorRound)
{
    RawDevice other(m_service->port(), m_user);
    ASSERT_TRUE(other.signedIn());
    ASSERT_TRUE(other.makeZone(QString::fromLatin1(cloud::kLibraryMirrorZoneName)));
    settle();

    const qsizetype mark = logLines();
    ASSERT_TRUE(other.saveProbe(QString::fromLatin1(cloud::kLibraryMirrorZoneName), QStringLiteral("probe-2")));
    ASSERT_TRUE(test::spinUntil([&] { return requestsAfter(mark, kZoneChanges) >= 1; }, 20s)) << qPrintable(logAfter(mark));
    settle();

    // The hint names only the mirrored zone, which the pull leaves to the mirror: the one zone fetch is
    // the round's.
    EXPECT_EQ(requestsAfter(mark, kDatabaseChanges), 0);
    EXPECT_EQ(requestsAfter(mark, kZoneChanges), 1);
    EXPECT_EQ(m_machine.session->monitor().importState().kind, cloudsync::SyncState::Kind::Succeeded);
}

}  // namespace
