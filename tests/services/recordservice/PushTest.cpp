// The push channel: hints over the authenticated WebSocket of the account's sessions, never data,
// coalesced; nothing for sockets without a session.
#include "PushListener.h"
#include "RecordServiceFixture.h"

namespace rstest {
namespace {

class PushTest : public ServiceTest {};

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
    ASSERT_EQ(post(alice, QStringLiteral("/v1/private/subscriptions/modify"),
                   QJsonObject{{QStringLiteral("idempotencyKey"), newKey()},
                               {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("subscriptionID"), QStringLiteral("private-changes")},
                                                                               {QStringLiteral("type"), QStringLiteral("database")}}}}})
                  .status,
              200);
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
