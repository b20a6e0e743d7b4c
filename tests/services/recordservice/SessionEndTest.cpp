// A connection's session, once checked, is not trusted past its end: a sign-out on another connection
// or in another service process sharing the store is refused on the next request of every connection
// that used the session, and tokens shown on one connection are never taken for one another.
#include "PushListener.h"
#include "RecordServiceFixture.h"

#include <QCryptographicHash>

namespace rstest {
namespace {

class SessionEndTest : public ServiceTest {
protected:
    static QString currentUser(HttpClient &client, const Account &who)
    {
        const HttpResponse answer = client.request("GET", QStringLiteral("/v1/accounts/current"), {}, who.token);
        return answer.status == 200 ? answer.json().value(QLatin1String("userRecordName")).toString() : QStringLiteral("code %1").arg(answer.errorCode());
    }
    static QString signedOut() { return QStringLiteral("code 9"); }

    // A second service process on the same store: the same database on PostgreSQL, the same file on
    // SQLite (whose processes tell each other nothing). `folder` holds its data where it has any.
    std::unique_ptr<rsharness::ServiceProcess> otherProcess(const QTemporaryDir &folder)
    {
        auto other = std::make_unique<rsharness::ServiceProcess>(GetParam(), postgres() ? folder.path() : m_data.path(), m_conninfo);
        EXPECT_TRUE(other->start()) << other->output().toStdString();
        return other;
    }
    bool postgres() const { return GetParam() == EngineKind::Postgres; }
};

TEST_P(SessionEndTest, OneConnectionAnswersEachTokenAsItsOwnAccountAndStopsAtASignOutElsewhere)
{
    const Account alice = account(QStringLiteral("alice"));
    const Account bob = account(QStringLiteral("bob"));
    HttpClient kept(m_service->port());
    // Both tokens on one connection, in turn, as a proxy in front of the service sends them.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(currentUser(kept, alice), alice.userRecordName);
        EXPECT_EQ(currentUser(kept, bob), bob.userRecordName);
        EXPECT_EQ(currentUser(kept, alice), alice.userRecordName);
    }
    // Right after a remembered session, tokens it does not match: one character changed, one cut
    // short, one longer by a character.
    QString changed = alice.token;
    changed[changed.size() - 1] = changed.back() == u'A' ? u'B' : u'A';
    for (const QString &other : {changed, alice.token.chopped(1), alice.token + u'A'}) {
        EXPECT_EQ(currentUser(kept, alice), alice.userRecordName);
        EXPECT_EQ(currentUser(kept, Account{other, {}}), signedOut()) << other.toStdString();
    }
    ASSERT_EQ(m_client->request("POST", QStringLiteral("/v1/accounts/signout"), "{}", alice.token).status, 200);
    EXPECT_EQ(currentUser(kept, alice), signedOut());
    EXPECT_EQ(kept.request("POST", QStringLiteral("/v1/community/feed"), "{}", alice.token).errorCode(), 9);
    EXPECT_EQ(currentUser(kept, bob), bob.userRecordName);
    EXPECT_EQ(currentUser(kept, alice), signedOut());
}

// A sign-out in one service process, and in the other.
TEST_P(SessionEndTest, ASignOutInOneProcessIsRefusedAtOnceInAnother)
{
    const Account alice = account(QStringLiteral("alice"));
    const Account bob = account(QStringLiteral("bob"));
    QTemporaryDir otherFolder;
    const auto started = otherProcess(otherFolder);
    ASSERT_FALSE(HasFailure());
    rsharness::ServiceProcess &other = *started;
    HttpClient kept(other.port());
    HttpClient firstKept(m_service->port());
    // Each connection ends on a session answered twice: the second time as remembered.
    EXPECT_EQ(currentUser(kept, bob), bob.userRecordName);
    EXPECT_EQ(currentUser(kept, alice), alice.userRecordName);
    EXPECT_EQ(kept.request("POST", QStringLiteral("/v1/community/feed"), "{}", alice.token).status, 200);
    EXPECT_EQ(currentUser(firstKept, bob), bob.userRecordName);
    EXPECT_EQ(currentUser(firstKept, bob), bob.userRecordName);
    PushListener phone;
    if (postgres()) {
        phone.open(other.port(), alice.token);
        ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty(); }, 5000));
    }

    ASSERT_EQ(m_client->request("POST", QStringLiteral("/v1/accounts/signout"), "{}", alice.token).status, 200);
    EXPECT_EQ(kept.request("POST", QStringLiteral("/v1/community/feed"), "{}", alice.token).errorCode(), 9);
    EXPECT_EQ(currentUser(kept, alice), signedOut());
    EXPECT_EQ(currentUser(kept, bob), bob.userRecordName) << "another session is still answered";

    // And the other way round, and a sign-out in the process itself.
    HttpClient otherClient(other.port());
    ASSERT_EQ(otherClient.request("POST", QStringLiteral("/v1/accounts/signout"), "{}", bob.token).status, 200);
    EXPECT_EQ(currentUser(firstKept, bob), signedOut());
    EXPECT_EQ(currentUser(kept, bob), signedOut());
    if (postgres()) {
        EXPECT_TRUE(waitFor([&] { return phone.closed; }, 5000)) << "the other process's push socket of the session is closed";
    }
}

// The session's push socket held by the other process: closed soon after the sign-out, and told
// nothing of a commit that process makes for the account right after it (on SQLite, where that
// process hears of no sign-out, it learns of it from the store before the hint would go).
TEST_P(SessionEndTest, ASignedOutSessionsPushSocketInAnotherProcessGetsNoHintAndIsClosed)
{
    const Account alice = account(QStringLiteral("alice"));
    const HttpResponse subscribed = post(alice, QStringLiteral("/v1/private/subscriptions/modify"),
                                         QJsonObject{{QStringLiteral("idempotencyKey"), newKey()},
                                                     {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("subscriptionID"), QStringLiteral("private-changes")},
                                                                                                     {QStringLiteral("type"), QStringLiteral("database")}}}}});
    ASSERT_EQ(subscribed.status, 200) << subscribed.body.toStdString();
    const HttpResponse signIn = m_client->post(QStringLiteral("/v1/accounts/signin"),
                                               QJsonObject{{QStringLiteral("userName"), QStringLiteral("alice")}, {QStringLiteral("password"), QStringLiteral("correct horse battery")}});
    const QString laptop = signIn.json().value(QLatin1String("sessionToken")).toString();
    ASSERT_FALSE(laptop.isEmpty());

    QTemporaryDir otherFolder;
    const auto started = otherProcess(otherFolder);
    ASSERT_FALSE(HasFailure());
    rsharness::ServiceProcess &other = *started;
    HttpClient otherClient(other.port());
    const auto commitFromLaptop = [&](const QString &name) {
        return otherClient.post(QStringLiteral("/v1/private/records/modify"),
                                QJsonObject{{QStringLiteral("idempotencyKey"), newKey()},
                                            {QStringLiteral("atomic"), true},
                                            {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
                                            {QStringLiteral("save"), QJsonArray{record(QStringLiteral("Note"), name, {})}}},
                                laptop)
            .status;
    };
    PushListener phone;
    phone.open(other.port(), alice.token);
    ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty(); }, 5000));
    ASSERT_EQ(commitFromLaptop(QStringLiteral("before")), 200);
    ASSERT_TRUE(waitFor([&] { return phone.hints() == 1; }, 5000)) << "the socket is told while its session lasts";

    ASSERT_EQ(m_client->request("POST", QStringLiteral("/v1/accounts/signout"), "{}", alice.token).status, 200);
    ASSERT_EQ(commitFromLaptop(QStringLiteral("after")), 200);
    EXPECT_TRUE(waitFor([&] { return phone.closed; }, 3000)) << "the signed-out session's socket stays open";
    EXPECT_EQ(phone.hints(), 1) << "a hint went to a signed-out session";
}

// With nothing to hint, the socket still goes soon after the sign-out elsewhere.
TEST_P(SessionEndTest, AnIdlePushSocketInAnotherProcessIsClosedSoonAfterItsSignOut)
{
    const Account alice = account(QStringLiteral("alice"));
    const Account bob = account(QStringLiteral("bob"));
    QTemporaryDir otherFolder;
    const auto started = otherProcess(otherFolder);
    ASSERT_FALSE(HasFailure());
    rsharness::ServiceProcess &other = *started;
    PushListener phone;
    PushListener bobsPhone;
    phone.open(other.port(), alice.token);
    bobsPhone.open(other.port(), bob.token);
    ASSERT_TRUE(waitFor([&] { return !phone.messages.isEmpty() && !bobsPhone.messages.isEmpty(); }, 5000));

    ASSERT_EQ(m_client->request("POST", QStringLiteral("/v1/accounts/signout"), "{}", alice.token).status, 200);
    EXPECT_TRUE(waitFor([&] { return phone.closed; }, 3000)) << "the signed-out session's socket stays open";
    waitFor([] { return false; }, 300);
    EXPECT_FALSE(bobsPhone.closed) << "another session's socket is kept";
}

// What the store keeps of a session is the SHA-256 of its token and nothing else of it: sessions kept
// by an earlier version of the service stay signed in.
TEST_P(SessionEndTest, TheStoreKeepsTheSha256OfASessionsTokenAlone)
{
    const Account alice = account(QStringLiteral("alice"));
    const std::unique_ptr<recordservice::SqlConnection> store = openStore();
    ASSERT_TRUE(store);
    const QByteArray sha256 = QCryptographicHash::hash(alice.token.toLatin1(), QCryptographicHash::Sha256);
    auto rows = store->run("SELECT token_hash FROM sessions");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1);
    EXPECT_EQ(rows->first().blob(0), sha256);
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionEndTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
