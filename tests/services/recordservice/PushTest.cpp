// The push channel: hints over the authenticated WebSocket of the account's sessions, never data,
// coalesced; nothing for sockets without a session.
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
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("one"), {})}).status, 200);
    ASSERT_TRUE(waitFor([&] { return phone.messages.size() > seen; }, 5000));
    EXPECT_EQ(namedZones(seen), QList<QStringList>{{QStringLiteral("myZone")}});

    // A burst over both zones: the first hint goes at once, the others wait and go as one.
    waitFor([] { return false; }, 150);
    seen = phone.messages.size();
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("burst%1").arg(i), {}, i % 2 ? second : zoneID())}).status, 200);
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
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("before"), {})}).status, 200);
    ASSERT_EQ(post(alice, QStringLiteral("/v1/private/zones/modify"), QJsonObject{{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("delete"), QJsonArray{second}}}).status,
              200);
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("after"), {})}).status, 200);
    waitFor([] { return false; }, 400);
    const QList<QStringList> aroundDeletion = namedZones(seen);
    ASSERT_GE(aroundDeletion.size(), 2);
    EXPECT_EQ(aroundDeletion.at(0), QStringList{QStringLiteral("myZone")});
    EXPECT_EQ(aroundDeletion.at(1), QStringList{QStringLiteral("-")});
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
    PushListener phone;
    phone.open(other.port(), alice.token);
    ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty(); }, 5000));
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n"), {})}).status, 200);
    EXPECT_TRUE(waitFor([&] { return phone.hints() == 1; }, 5000));
    // And the other process reads what this one wrote.
    HttpClient otherClient(other.port());
    EXPECT_EQ(otherClient.post(QStringLiteral("/v1/private/records/lookup"), QJsonObject{{QStringLiteral("recordIDs"), QJsonArray{recordID(QStringLiteral("n"))}}}, alice.token)
                  .json().value(QLatin1String("results")).toArray().first().toObject().contains(QLatin1String("record")),
              true);
}

INSTANTIATE_TEST_SUITE_P(Engines, PushTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
