// A connection's session, once checked, is not trusted past its end: a sign-out on another connection
// or in another service process sharing the store is refused on the next request of every connection
// that used the session, and tokens shown on one connection are never taken for one another.
#include "Accounts.h"
#include "PushListener.h"
#include "RecordServiceFixture.h"

#include <QCryptographicHash>

#include <set>

namespace rstest {
namespace {

// The store's connection, with a count of the statements run on it.
class CountingConnection : public recordservice::SqlConnection {
public:
    explicit CountingConnection(std::unique_ptr<recordservice::SqlConnection> inner) : m_inner(std::move(inner)) {}
    int statements = 0;

    recordservice::Outcome<recordservice::SqlRows> run(const char *sql, const QList<recordservice::SqlValue> &params) override
    {
        ++statements;
        return m_inner->run(sql, params);
    }
    recordservice::Status forEachRow(const char *sql, const QList<recordservice::SqlValue> &params,
                                     const std::function<bool(const recordservice::SqlRowView &)> &visit) override
    {
        ++statements;
        return m_inner->forEachRow(sql, params, visit);
    }
    recordservice::Status script(const QString &sql) override { return m_inner->script(sql); }
    std::optional<qint64> othersCommitStamp() override { return m_inner->othersCommitStamp(); }
    recordservice::Status beginWrite() override { return m_inner->beginWrite(); }
    recordservice::Status beginRead() override { return m_inner->beginRead(); }
    recordservice::Status commit() override { return m_inner->commit(); }
    void rollback() override { m_inner->rollback(); }
    const char *engineName() const override { return m_inner->engineName(); }

private:
    std::unique_ptr<recordservice::SqlConnection> m_inner;
};

QByteArray hashOf(const QString &token) { return QCryptographicHash::hash(token.toLatin1(), QCryptographicHash::Sha256); }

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
    // Another session of an account made by account().
    QString signIn(const QString &userName)
    {
        const HttpResponse answer = m_client->post(QStringLiteral("/v1/accounts/signin"),
                                                   QJsonObject{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), QStringLiteral("correct horse battery")}});
        const QString token = answer.json().value(QLatin1String("sessionToken")).toString();
        EXPECT_FALSE(token.isEmpty()) << answer.body.toStdString();
        return token;
    }
    void signOut(const QString &token)
    {
        ASSERT_EQ(m_client->request("POST", QStringLiteral("/v1/accounts/signout"), "{}", token).status, 200);
    }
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

// Sockets of several sessions of several accounts in the other process, some of them signed out in
// this one: exactly those close.
TEST_P(SessionEndTest, OfManyPushSocketsInAnotherProcessExactlyThoseOfSessionsSignedOutClose)
{
    account(QStringLiteral("alice"));
    account(QStringLiteral("bob"));
    account(QStringLiteral("carol"));
    const struct {
        const char *who;
        bool signedOut;
    } sessions[] = {{"alice", true}, {"alice", false}, {"bob", false}, {"bob", true}, {"bob", true}, {"carol", false}};
    QStringList tokens;
    for (const auto &session : sessions)
        tokens << signIn(QLatin1String(session.who));
    ASSERT_FALSE(HasFailure());
    QTemporaryDir otherFolder;
    const auto started = otherProcess(otherFolder);
    ASSERT_FALSE(HasFailure());
    std::vector<std::unique_ptr<PushListener>> sockets;
    for (const QString &token : std::as_const(tokens)) {
        sockets.push_back(std::make_unique<PushListener>());
        sockets.back()->open(started->port(), token);
    }
    ASSERT_TRUE(waitFor([&] { return std::all_of(sockets.begin(), sockets.end(), [](const auto &s) { return !s->messages.isEmpty(); }); }, 5000));

    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (sessions[i].signedOut)
            signOut(tokens[i]);
    auto closedAsSignedOut = [&] {
        for (qsizetype i = 0; i < tokens.size(); ++i)
            if (sockets[size_t(i)]->closed != sessions[i].signedOut)
                return false;
        return true;
    };
    EXPECT_TRUE(waitFor(closedAsSignedOut, 3000)) << "a signed-out session's socket stays open";
    waitFor([] { return false; }, 300);
    for (qsizetype i = 0; i < tokens.size(); ++i)
        EXPECT_EQ(sockets[size_t(i)]->closed, sessions[i].signedOut) << "session " << i << " of " << sessions[i].who;
}

// Of the sessions of a process's sockets, those signed out or expired, found in one statement however
// many there are; asked again only after another commit on SQLite, with the same one statement.
TEST_P(SessionEndTest, TheSessionsEndedElsewhereAreFoundInOneStatement)
{
    const Account alice = account(QStringLiteral("alice"));
    const Account bob = account(QStringLiteral("bob"));
    QStringList tokens{alice.token, bob.token};
    for (int i = 0; i < 3; ++i)
        tokens << signIn(QStringLiteral("alice")) << signIn(QStringLiteral("bob"));
    ASSERT_FALSE(HasFailure());
    QList<QByteArray> hashes;
    for (const QString &token : std::as_const(tokens))
        hashes << hashOf(token);
    hashes << hashOf(QStringLiteral("never-a-session"));
    signOut(tokens[1]);
    signOut(tokens[4]);
    {
        const std::unique_ptr<recordservice::SqlConnection> store = openStore();
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->run("UPDATE sessions SET expires_ms = 1 WHERE token_hash = $1", {hashes[6]}));
    }
    CountingConnection connection(openStore());
    recordservice::Accounts accounts(connection, 3'600'000);
    auto asSet = [](const QList<QByteArray> &list) { return std::set<QByteArray>(list.begin(), list.end()); };

    EXPECT_EQ(asSet(accounts.endedElsewhere(hashes)), asSet({hashes[1], hashes[4], hashes[6], hashes[8]}));
    EXPECT_EQ(connection.statements, 1);
    if (!postgres()) {
        EXPECT_TRUE(accounts.endedElsewhere(hashes).isEmpty()) << "nobody committed since";
        EXPECT_EQ(connection.statements, 1);
    }
    signOut(tokens[2]);
    EXPECT_EQ(asSet(accounts.endedElsewhere(hashes)), asSet({hashes[1], hashes[2], hashes[4], hashes[6], hashes[8]}));
    EXPECT_EQ(connection.statements, 2);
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
