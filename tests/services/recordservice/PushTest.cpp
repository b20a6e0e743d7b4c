// The push channel: hints over the authenticated WebSocket of the account's sessions, never data,
// coalesced; nothing for sockets without a session.
#include "ChangeFanout.h"
#include "PushListener.h"
#include "RecordServiceFixture.h"

namespace rstest {
namespace {

class PushTest : public ServiceTest {
protected:
    HttpResponse subscribeToPrivateChanges(const Account &who)
    {
        return post(who, QStringLiteral("/v1/private/subscriptions/modify"),
                    QJsonObject{{QStringLiteral("idempotencyKey"), newKey()},
                                {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("subscriptionID"), QStringLiteral("private-changes")},
                                                                                {QStringLiteral("type"), QStringLiteral("database")}}}}});
    }
    // Another session of an account that exists (its other machine).
    Account signInAgain(const Account &who, const QString &userName)
    {
        const HttpResponse signIn = m_client->post(QStringLiteral("/v1/accounts/signin"),
                                                   QJsonObject{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), QStringLiteral("correct horse battery")}});
        return Account{signIn.json().value(QLatin1String("sessionToken")).toString(), who.userRecordName};
    }
};

TEST_P(PushTest, ACommitReachesTheAccountsOtherSessionAsAHintOnly)
{
    const Account alice = account(QStringLiteral("alice"));
    const Account bob = account(QStringLiteral("bob"));
    const HttpResponse signIn = m_client->post(QStringLiteral("/v1/accounts/signin"),
                                               QJsonObject{{QStringLiteral("userName"), QStringLiteral("alice")}, {QStringLiteral("password"), QStringLiteral("correct horse battery")}});
    const Account aliceLaptop{signIn.json().value(QLatin1String("sessionToken")).toString(), alice.userRecordName};
    ASSERT_FALSE(aliceLaptop.token.isEmpty());
    const HttpResponse subscribed = post(alice, QStringLiteral("/v1/private/subscriptions/modify"),
                                         QJsonObject{{QStringLiteral("idempotencyKey"), newKey()},
                                                     {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("subscriptionID"), QStringLiteral("private-changes")},
                                                                                                     {QStringLiteral("type"), QStringLiteral("database")},
                                                                                                     {QStringLiteral("notificationInfo"), QJsonObject{{QStringLiteral("alertBody"), QStringLiteral("Your note is changed.")}}}}}}});
    ASSERT_EQ(subscribed.status, 200) << subscribed.body.toStdString();
    EXPECT_EQ(post(alice, QStringLiteral("/v1/private/subscriptions/list"), {}).json().value(QLatin1String("subscriptions")).toArray().size(), 1);

    PushListener phone;
    phone.open(m_service->port(), alice.token);
    ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty(); }, 5000));
    EXPECT_EQ(phone.messages.first(), QStringLiteral("{\"type\":\"hello\"}"));

    ASSERT_EQ(modify(aliceLaptop, {record(QStringLiteral("Note"), QStringLiteral("secret-name"), {{QStringLiteral("t"), str(QStringLiteral("secret-text"))}})}).status, 200);
    ASSERT_TRUE(waitFor([&] { return phone.hints() == 1; }, 5000));
    const QJsonObject hint = QJsonDocument::fromJson(phone.messages.last().toUtf8()).object();
    EXPECT_EQ(hint.value(QLatin1String("database")).toString(), QStringLiteral("private"));
    EXPECT_EQ(hint.value(QLatin1String("subscriptionID")).toString(), QStringLiteral("private-changes"));
    EXPECT_FALSE(phone.messages.last().contains(QStringLiteral("secret")));

    // Another account's commit says nothing to Alice.
    ASSERT_EQ(modify(bob, {record(QStringLiteral("Note"), QStringLiteral("b"), {})}).status, 200);
    waitFor([] { return false; }, 300);
    EXPECT_EQ(phone.hints(), 1);

    // A burst is coalesced, and the last change is still announced after it.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(modify(aliceLaptop, {record(QStringLiteral("Note"), QStringLiteral("n%1").arg(i), {})}).status, 200);
    QElapsedTimer sinceLast;
    sinceLast.start();
    const int before = phone.hints();
    waitFor([] { return false; }, 600);
    EXPECT_GT(phone.hints(), 1);
    EXPECT_LT(phone.hints() - 1, 30);
    Q_UNUSED(before);

    // Signing out closes the socket.
    ASSERT_EQ(m_client->request("POST", QStringLiteral("/v1/accounts/signout"), "{}", alice.token).status, 200);
    EXPECT_TRUE(waitFor([&] { return phone.closed; }, 5000));
}

// A hint of the owner's own database names the zones its commits changed, so the client can read
// those zones' feeds alone; hints coalesced into one name every zone, and a deleted zone none.
TEST_P(PushTest, AHintOfTheOwnersDatabaseNamesTheZonesItsCommitsChanged)
{
    const Account alice = account(QStringLiteral("alice"));
    const QJsonObject second = zoneID(QStringLiteral("Second"));
    ASSERT_EQ(post(alice, QStringLiteral("/v1/private/zones/modify"), QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{second}}}).status,
              200);
    ASSERT_EQ(subscribeToPrivateChanges(alice).status, 200);
    // The records are written from Alice's laptop: a session is not told of its own records' commits.
    const Account laptop = signInAgain(alice, QStringLiteral("alice"));
    ASSERT_FALSE(laptop.token.isEmpty());
    PushListener phone;
    phone.open(m_service->port(), alice.token);
    ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty(); }, 5000));
    // The zones each hint names, by name; "-" for a hint that names none.
    auto namedZones = [&](qsizetype from) {
        QList<QStringList> named;
        for (const QString &message : phone.messages.mid(from)) {
            const QJsonObject hint = QJsonDocument::fromJson(message.toUtf8()).object();
            if (hint.value(QLatin1String("type")) != QLatin1String("changed"))
                continue;
            if (!hint.contains(QLatin1String("zoneIDs"))) {
                named.append({QStringLiteral("-")});
                continue;
            }
            QStringList zones;
            for (const QJsonValue &zone : hint.value(QLatin1String("zoneIDs")).toArray()) {
                EXPECT_EQ(zone.toObject().value(QLatin1String("ownerName")).toString(), QStringLiteral("__currentUser__"));
                zones.append(zone.toObject().value(QLatin1String("zoneName")).toString());
            }
            zones.sort();
            named.append(zones);
        }
        return named;
    };
    waitFor([] { return false; }, 150);  // past the zone's own hint window

    qsizetype seen = phone.messages.size();
    ASSERT_EQ(modify(laptop, {record(QStringLiteral("Note"), QStringLiteral("one"), {})}).status, 200);
    ASSERT_TRUE(waitFor([&] { return phone.messages.size() > seen; }, 5000));
    EXPECT_EQ(namedZones(seen), QList<QStringList>{{QStringLiteral("myZone")}});

    // A burst over both zones: the first hint goes at once, the others wait and go as one.
    waitFor([] { return false; }, 150);
    seen = phone.messages.size();
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(modify(laptop, {record(QStringLiteral("Note"), QStringLiteral("burst%1").arg(i), {}, i % 2 ? second : zoneID())}).status, 200);
    waitFor([] { return false; }, 400);
    const QList<QStringList> burst = namedZones(seen);
    ASSERT_FALSE(burst.isEmpty());
    EXPECT_LT(burst.size(), 6);
    EXPECT_TRUE(burst.contains(QStringList{QStringLiteral("Second"), QStringLiteral("myZone")}))
        << "no coalesced hint names both zones of its commits";

    // A zone deleted: its hint names none (the database's feed lists the deletion), and neither does a
    // hint coalesced with it.
    waitFor([] { return false; }, 150);
    seen = phone.messages.size();
    ASSERT_EQ(modify(laptop, {record(QStringLiteral("Note"), QStringLiteral("before"), {})}).status, 200);
    ASSERT_EQ(post(alice, QStringLiteral("/v1/private/zones/modify"), QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("delete"), QJsonArray{second}}}).status,
              200);
    ASSERT_EQ(modify(laptop, {record(QStringLiteral("Note"), QStringLiteral("after"), {})}).status, 200);
    waitFor([] { return false; }, 400);
    const QList<QStringList> aroundDeletion = namedZones(seen);
    ASSERT_GE(aroundDeletion.size(), 2);
    EXPECT_EQ(aroundDeletion.at(0), QStringList{QStringLiteral("myZone")});
    EXPECT_EQ(aroundDeletion.at(1), QStringList{QStringLiteral("-")});
}

// Each machine's own upload is answered, not hinted back to it; every other session of the account is
// told, and the rule covers record writes only.
TEST_P(PushTest, ASessionIsNotToldOfItsOwnRecordCommitsButTheAccountsOtherSessionsAre)
{
    const Account alice = account(QStringLiteral("alice"));
    ASSERT_EQ(subscribeToPrivateChanges(alice).status, 200);
    const Account laptop = signInAgain(alice, QStringLiteral("alice"));
    ASSERT_FALSE(laptop.token.isEmpty());
    PushListener phone;
    PushListener laptopSocket;
    phone.open(m_service->port(), alice.token);
    laptopSocket.open(m_service->port(), laptop.token);
    ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty() && !laptopSocket.messages.isEmpty(); }, 5000));

    struct Step {
        const char *name;
        const Account *writer;
        int phoneHints, laptopHints;  // after the step
    };
    const Step steps[] = {
        {"the laptop writes", &laptop, 1, 0},
        {"the phone writes", &alice, 1, 1},
        {"the laptop writes again", &laptop, 2, 1},
    };
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        waitFor([] { return false; }, 150);  // past each socket's hint window
        ASSERT_EQ(modify(*step.writer, {record(QStringLiteral("Note"), QStringLiteral("n%1").arg(n++), {})}).status, 200);
        EXPECT_TRUE(waitFor([&] { return phone.hints() == step.phoneHints && laptopSocket.hints() == step.laptopHints; }, 5000));
        waitFor([] { return false; }, 150);
        EXPECT_EQ(phone.hints(), step.phoneHints);
        EXPECT_EQ(laptopSocket.hints(), step.laptopHints);
    }

    // A zone made by the laptop is still hinted to it: only record writes are answered in full.
    waitFor([] { return false; }, 150);
    ASSERT_EQ(post(laptop, QStringLiteral("/v1/private/zones/modify"),
                   QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("save"), QJsonArray{zoneID(QStringLiteral("Second"))}}})
                  .status,
              200);
    EXPECT_TRUE(waitFor([&] { return laptopSocket.hints() == 2 && phone.hints() == 3; }, 5000));
}

TEST(ChangePayloadTest, CarriesTheCommittingSessionAndReadsPayloadsWithoutOne)
{
    const QByteArray session = QByteArray::fromHex("00ff10ab");
    struct Case {
        const char *payload;
        bool readable;
        qint64 database;
        QList<qint64> zones;
        QByteArray committedBy;
    };
    const Case cases[] = {
        {"7:1,2", true, 7, {1, 2}, {}},  // written without a session: everyone is told
        {"7:1,2:00ff10ab", true, 7, {1, 2}, session},
        {"7:", true, 7, {}, {}},
        {"7::00ff10ab", true, 7, {}, session},
        {"7:1:", false, 0, {}, {}},
        {"7:1:0g", false, 0, {}, {}},
        {"7:1:abc", false, 0, {}, {}},
        {"x:1", false, 0, {}, {}},
        {":1", false, 0, {}, {}},
        {"7:1,y", false, 0, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.payload);
        qint64 database = -1;
        QList<qint64> zones;
        QByteArray committedBy = "stale";
        ASSERT_EQ(recordservice::decodeChangePayload(c.payload, database, zones, committedBy), c.readable);
        if (!c.readable)
            continue;
        EXPECT_EQ(database, c.database);
        EXPECT_EQ(zones, c.zones);
        EXPECT_EQ(committedBy, c.committedBy);
        EXPECT_EQ(recordservice::encodeChangePayload(database, zones, committedBy), QByteArray(c.payload));
    }
}

TEST_P(PushTest, ASocketWithoutAValidSessionGetsNothing)
{
    const Account alice = account(QStringLiteral("alice"));
    for (const QString &token : {QString(), QStringLiteral("made-up")}) {
        PushListener stranger;
        stranger.open(m_service->port(), token);
        EXPECT_TRUE(waitFor([&] { return stranger.closed; }, 5000));
        ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n") + token, {})}).status, 200);
        waitFor([] { return false; }, 200);
        EXPECT_TRUE(stranger.messages.isEmpty());
    }
}

TEST_P(PushTest, OnPostgresACommitInOneProcessReachesASocketOfAnother)
{
    if (GetParam() != EngineKind::Postgres)
        GTEST_SKIP() << "several processes share a database on PostgreSQL only";
    const Account alice = account(QStringLiteral("alice"));
    ASSERT_EQ(subscribeToPrivateChanges(alice).status, 200);
    QTemporaryDir otherFolder;
    rsharness::ServiceProcess other(EngineKind::Postgres, otherFolder.path(), m_conninfo);
    ASSERT_TRUE(other.start()) << other.output().toStdString();
    // The laptop commits here; both its socket and the phone's are on the other process, which learns
    // from the notice that the commit was the laptop's own.
    const Account laptop = signInAgain(alice, QStringLiteral("alice"));
    PushListener phone;
    PushListener laptopSocket;
    phone.open(other.port(), alice.token);
    laptopSocket.open(other.port(), laptop.token);
    ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty() && !laptopSocket.messages.isEmpty(); }, 5000));
    ASSERT_EQ(modify(laptop, {record(QStringLiteral("Note"), QStringLiteral("n"), {})}).status, 200);
    EXPECT_TRUE(waitFor([&] { return phone.hints() == 1; }, 5000));
    waitFor([] { return false; }, 200);
    EXPECT_EQ(laptopSocket.hints(), 0);
    // And the other process reads what this one wrote.
    HttpClient otherClient(other.port());
    EXPECT_EQ(otherClient.post(QStringLiteral("/v1/private/records/lookup"), QJsonObject{{QStringLiteral("recordIDs"), QJsonArray{recordID(QStringLiteral("n"))}}}, alice.token)
                  .json().value(QLatin1String("results")).toArray().first().toObject().contains(QLatin1String("record")),
              true);
}

INSTANTIATE_TEST_SUITE_P(Engines, PushTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
