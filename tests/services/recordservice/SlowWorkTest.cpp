// Slow work beside the rest: while a sign-up or a conversion is in progress other connections are
// answered, one connection's pipelined answers keep the order of its requests, and a stop signal lets
// the work in flight finish and be answered before the program ends.
#include "ConversionFixtures.h"
#include "RecordServiceFixture.h"

namespace rstest {
namespace {

// A sign-up with these has to succeed before a sign-in with them can, so the sign-in after the
// restart shows that the account was stored.
const QJsonObject kCredentials{{QStringLiteral("userName"), QStringLiteral("newcomer")},
                               {QStringLiteral("password"), QStringLiteral("correct horse battery")}};

// Each test uploads under its own key and picks a page count that keeps the conversion busy while
// the other requests are made.
class SlowWorkTest : public ServiceTest {
protected:
    // An account with a PDF of `pages` pages uploaded under `key`.
    Account accountWithUpload(const QString &key, int pages)
    {
        const Account owner = account(QStringLiteral("converter"));
        // The upload goes through m_client and is answered before the helper returns, so a test's
        // second connection carries nothing but the requests under test.
        const HttpResponse upload =
            m_client->request("PUT", QStringLiteral("/v1/conversions/") + key, textPdf(pages), owner.token);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value; after a failed upload the test still goes on.
        EXPECT_EQ(upload.status, 200) << upload.body.toStdString();
        return owner;
    }
    static QString convertPath(const QString &key)
    {
        return QStringLiteral("/v1/conversions/%1/convert").arg(key);
    }
};

TEST_P(SlowWorkTest, AnotherConnectionIsAnsweredWhileASignUpOrAConversionIsInProgress)
{
    const QString key = uploadKey(1);
    const Account owner = accountWithUpload(key, 60);
    HttpClient slow(m_service->port());

    // The answer is left unread until receive(), which leaves room to use the other connection in
    // between.
    ASSERT_TRUE(slow.send("POST", convertPath(key), "{}", owner.token));
    const HttpResponse meanwhile =
        m_client->request("GET", QStringLiteral("/v1/accounts/current"), {}, owner.token);
    EXPECT_EQ(meanwhile.status, 200);
    // This has to come before receive(), and it relies on 60 pages taking longer to convert than
    // the GET takes to be answered. With far fewer pages the conversion could end first and the
    // check would fail although nothing had waited.
    EXPECT_FALSE(slow.answerArrived()) << "the other connection waited for the conversion";
    // Taking this answer ends the conversion, so the second half measures the sign-up alone.
    const HttpResponse converted = slow.receive();
    EXPECT_EQ(converted.json().value(QLatin1String("pages")).toInt(), 60) << converted.body.toStdString();

    ASSERT_TRUE(slow.send("POST", QStringLiteral("/v1/accounts/signup"), compact(kCredentials), {}));
    const HttpResponse health = m_client->request("GET", QStringLiteral("/v1/health"));
    EXPECT_EQ(health.status, 200);
    EXPECT_FALSE(slow.answerArrived()) << "the other connection waited for the password's hash";
    const HttpResponse signedUp = slow.receive();
    EXPECT_FALSE(signedUp.json().value(QLatin1String("sessionToken")).toString().isEmpty())
        << signedUp.body.toStdString();
}

TEST_P(SlowWorkTest, PipelinedAnswersComeBackInTheOrderOfTheirRequests)
{
    const QString key = uploadKey(2);
    const Account owner = accountWithUpload(key, 20);
    HttpClient pipelined(m_service->port());
    // Slow, fast, slow, fast, and a refusal, all sent before any answer is read.
    ASSERT_TRUE(pipelined.send("POST", convertPath(key), "{}", owner.token));
    // If answers were sent as soon as they were ready, this one could overtake the conversion; the
    // first receive() would then find no "pages" in it and read 0 instead of 20.
    ASSERT_TRUE(pipelined.send("GET", QStringLiteral("/v1/accounts/current"), {}, owner.token));
    ASSERT_TRUE(pipelined.send("POST", QStringLiteral("/v1/accounts/signup"), compact(kCredentials), {}));
    ASSERT_TRUE(pipelined.send("GET", QStringLiteral("/v1/health"), {}, {}));
    // The name is the one signed up two requests earlier but the password differs, so a refusal is
    // expected.
    ASSERT_TRUE(pipelined.send("POST", QStringLiteral("/v1/accounts/signin"),
                               compact({{QStringLiteral("userName"), QStringLiteral("newcomer")},
                                        {QStringLiteral("password"), QStringLiteral("not the password")}}),
                               {}));

    // Each answer is recognised by its content: 20 pages, then "converter", "newcomer", "ok" and
    // error 9. A swapped pair fails at both places.
    const HttpResponse converted = pipelined.receive();
    EXPECT_EQ(converted.json().value(QLatin1String("pages")).toInt(), 20) << converted.body.toStdString();
    const HttpResponse current = pipelined.receive();
    EXPECT_EQ(current.json().value(QLatin1String("userName")).toString(), QStringLiteral("converter"))
        << current.body.toStdString();
    const HttpResponse signedUp = pipelined.receive();
    EXPECT_EQ(signedUp.json().value(QLatin1String("userName")).toString(), QStringLiteral("newcomer"))
        << signedUp.body.toStdString();
    const HttpResponse health = pipelined.receive();
    EXPECT_EQ(health.json().value(QLatin1String("status")).toString(), QStringLiteral("ok"))
        << health.body.toStdString();
    const HttpResponse refused = pipelined.receive();
    EXPECT_EQ(refused.errorCode(), 9) << refused.body.toStdString();

    // The connection goes on as before.
    EXPECT_EQ(pipelined.request("GET", QStringLiteral("/v1/health")).status, 200);
}

TEST_P(SlowWorkTest, AStopSignalLetsTheWorkInFlightFinishAndBeAnswered)
{
    const QString key = uploadKey(3);
    const Account owner = accountWithUpload(key, 40);
    HttpClient slow(m_service->port());
    ASSERT_TRUE(slow.send("POST", convertPath(key), "{}", owner.token));
    ASSERT_TRUE(slow.send("POST", QStringLiteral("/v1/accounts/signup"), compact(kCredentials), {}));
    // Two answers on another connection: by then the service has read the slow requests.
    for (int round = 0; round < 2; ++round)
        ASSERT_EQ(m_client->request("GET", QStringLiteral("/v1/health")).status, 200);

    // The signal is sent before either slow answer is read; reading them first would leave no work
    // in flight to test.
    m_service->terminate();
    const HttpResponse converted = slow.receive();
    EXPECT_EQ(converted.json().value(QLatin1String("pages")).toInt(), 40) << converted.body.toStdString();
    const HttpResponse signedUp = slow.receive();
    EXPECT_EQ(signedUp.status, 200) << signedUp.body.toStdString();
    EXPECT_TRUE(m_service->waitForExit(30000)) << m_service->output().toStdString();

    // What was answered was kept.
    ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
    // The service was started anew, so the port is asked for again and a new connection is made.
    HttpClient after(m_service->port());
    // The token was issued before the stop, so the session must have outlived the restart as well
    // as the result.
    const HttpResponse result =
        after.request("GET", QStringLiteral("/v1/conversions/%1/result").arg(key), {}, owner.token);
    // A ZIP file with entries begins with these four bytes, so an error text in place of the
    // converted document fails here.
    EXPECT_TRUE(result.body.startsWith("PK\x03\x04")) << result.body.left(200).toStdString();
    EXPECT_EQ(after.post(QStringLiteral("/v1/accounts/signin"), kCredentials).status, 200);
}

// Runs each of the three tests once per engine, six runs in all.
INSTANTIATE_TEST_SUITE_P(Engines, SlowWorkTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres),
                         engineName);

}  // namespace
}  // namespace rstest
