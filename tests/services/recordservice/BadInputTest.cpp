// Bad requests are refused with a code, store nothing, and leave the service serving.
#include "RecordServiceFixture.h"

namespace rstest {
namespace {

// Parameterized by storage engine; the tests run for the engines named in the instantiation at the
// end.
class BadInputTest : public ServiceTest {};

TEST_P(BadInputTest, EachBadBodyIsRefusedAndNothingIsStored)
{
    // Requests carry a valid session token, so a refusal is due to the body and not to a missing
    // sign-in.
    const Account alice = account(QStringLiteral("alice"));
    const QByteArray zone = compact(zoneID());
    // Wraps records in an otherwise well-formed request and calls newKey() for each body, so that
    // the part under test is what gets it refused.
    auto modifyBody = [&](const QByteArray &saves) {
        return "{\"idempotencyKey\":\"" + newKey().toLatin1() + "\",\"save\":[" + saves + "]}";
    };
    // Builds a save of one Note in which only the fields vary; a case then differs from a valid
    // request just in the field it spoils.
    auto one = [&](const QByteArray &fields) {
        return modifyBody("{\"recordType\":\"Note\",\"recordID\":{\"recordName\":\"bad\",\"zoneID\":" + zone + "},\"fields\":" + fields + "}");
    };
    // The list stays well-formed JSON, with a comma before each entry but the first, so its size
    // earns the refusal and not its syntax.
    QByteArray hugeList = "{\"idempotencyKey\":\"" + newKey().toLatin1() + "\",\"delete\":[";
    for (int i = 0; i < 100000; ++i)
        hugeList += (i ? ",{" : "{") + QByteArray("\"recordName\":\"x\",\"zoneID\":") + zone + "}";
    hugeList += "]}";
    // Used twice: the first half is the truncated case, and the whole is sent at the end to show
    // that the service still accepts good requests.
    const QByteArray valid = one("{\"t\":{\"type\":\"string\",\"value\":\"ok\"}}");
    struct Case {
        const char *name;
        QByteArray body;
        int code;
    };
    // Code 27 is expected for the two oversized bodies and 12 for the rest. The first case is
    // padded with 5 MiB of spaces, which JSON allows after a value, so its length is what gives
    // 27. An int64 travels as a decimal string: the bare number 5 is refused, and so is
    // "99999999999999999999", which exceeds the largest value, 9223372036854775807. The deep
    // nesting case is balanced and only 10000 bytes long, so it gets 12 and not 27.
    const Case cases[] = {
        {"over the body limit", modifyBody("{}") + QByteArray(5 * 1024 * 1024, ' '), 27},
        {"not JSON", "{{{", 12},
        {"truncated", valid.left(valid.size() / 2), 12},
        {"empty", "", 12},
        {"an array", "[]", 12},
        {"wrong type of a member", "{\"idempotencyKey\":\"" + newKey().toLatin1() + "\",\"atomic\":\"yes\"}", 12},
        {"unknown member", "{\"idempotencyKey\":\"" + newKey().toLatin1() + "\",\"sudo\":true}", 12},
        {"unknown member of a record", modifyBody("{\"recordType\":\"Note\",\"recordID\":{\"recordName\":\"bad\",\"zoneID\":" + zone + "},\"owner\":\"me\"}"), 12},
        {"no idempotency key", "{\"save\":[]}", 12},
        {"short idempotency key", "{\"idempotencyKey\":\"abc\"}", 12},
        {"int64 as a number", one("{\"n\":{\"type\":\"int64\",\"value\":5}}"), 12},
        {"int64 out of range", one("{\"n\":{\"type\":\"int64\",\"value\":\"99999999999999999999\"}}"), 12},
        {"bytes not base64", one("{\"b\":{\"type\":\"bytes\",\"value\":\"***\"}}"), 12},
        {"unknown value type", one("{\"b\":{\"type\":\"pointer\",\"value\":1}}"), 12},
        {"nested list", one("{\"l\":{\"type\":\"list\",\"value\":[{\"type\":\"list\",\"value\":[]}]}}"), 12},
        {"bad asset hash", one("{\"a\":{\"type\":\"asset\",\"value\":{\"sha256\":\"../../etc/passwd\",\"size\":1}}}"), 12},
        {"bad field key", one("{\"bad key\":{\"type\":\"string\",\"value\":\"x\"}}"), 12},
        {"bad record name", modifyBody("{\"recordType\":\"Note\",\"recordID\":{\"recordName\":\"\",\"zoneID\":" + zone + "}}"), 12},
        {"bad zone name", modifyBody("{\"recordType\":\"Note\",\"recordID\":{\"recordName\":\"x\",\"zoneID\":{\"zoneName\":\"../x\",\"ownerName\":\"\"}}}"), 12},
        {"bad record type", modifyBody("{\"recordType\":\"'; DROP TABLE records; --\",\"recordID\":{\"recordName\":\"x\",\"zoneID\":" + zone + "}}"), 12},
        {"huge list of deletions", hugeList, 27},
        {"deep nesting", QByteArray(5000, '[') + QByteArray(5000, ']'), 12},
    };
    // EXPECT keeps the loop going after a failure, and the case name in each message tells which
    // body caused it.
    for (const Case &c : cases) {
        const HttpResponse refused = m_client->request("POST", QStringLiteral("/v1/private/records/modify"), c.body, alice.token);
        EXPECT_EQ(refused.errorCode(), c.code) << c.name << ": " << refused.body.left(300).toStdString();
        EXPECT_GE(refused.status, 400) << c.name;
        // Asked after each case, so a body that brings the service down is named at once instead
        // of showing up as failures of later cases.
        EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/health")).status, 200) << "not serving after " << c.name;
    }
    // Has to come before the valid request at the end, which does store a record.
    EXPECT_TRUE(allChangedNames(alice).isEmpty());
    // Other endpoints decode as strictly.
    EXPECT_EQ(m_client->request("POST", QStringLiteral("/v1/private/changes/zone"), "{\"zones\":[{\"zoneID\":" + zone + ",\"resultsLimit\":-1}]}", alice.token).errorCode(), 12);
    EXPECT_EQ(m_client->request("POST", QStringLiteral("/v1/private/zones/list"), "{\"x\":1}", alice.token).errorCode(), 12);
    // A bad change token is reported for its zone, in zones[0].error.code, and not as an error of
    // the whole reply. If a member on that path is absent, Qt's JSON accessors yield 0 and the
    // comparison fails.
    EXPECT_EQ(m_client->request("POST", QStringLiteral("/v1/private/changes/zone"), "{\"zones\":[{\"zoneID\":" + zone + ",\"changeToken\":\"garbage\"}]}", alice.token)
                  .json().value(QLatin1String("zones")).toArray().first().toObject().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt(),
              12);
    EXPECT_EQ(m_client->request("POST", QStringLiteral("/v1/nowhere/records/modify"), "{}", alice.token).status, 404);
    // Sixty-four times "a" has the form of a SHA-256 in hex, so the address is well-formed; the
    // upload is refused because the bytes do not have that hash.
    EXPECT_EQ(m_client->request("PUT", QStringLiteral("/v1/assets/") + QString(64, u'a'), "not those bytes", alice.token).errorCode(), 12);
    // The valid request still works afterwards.
    EXPECT_EQ(m_client->request("POST", QStringLiteral("/v1/private/records/modify"), valid, alice.token).status, 200);
}

// Walks one account through its life: refused sign-ups, a good one, sign-in, sign-out, then
// repeated wrong guesses. The order matters, since each step relies on the state left by the one
// before.
TEST_P(BadInputTest, SignUpAndSignInRefuseBadCredentials)
{
    auto call = [&](const char *path, const QJsonObject &body) { return m_client->post(QLatin1String(path), body); };
    EXPECT_EQ(call("/v1/accounts/signup", {{QStringLiteral("userName"), QStringLiteral("carol")}, {QStringLiteral("password"), QStringLiteral("short")}}).errorCode(), 12);
    EXPECT_EQ(call("/v1/accounts/signup", {{QStringLiteral("userName"), QStringLiteral("a b")}, {QStringLiteral("password"), QStringLiteral("long enough")}}).errorCode(), 12);
    ASSERT_EQ(call("/v1/accounts/signup", {{QStringLiteral("userName"), QStringLiteral("Carol")}, {QStringLiteral("password"), QStringLiteral("long enough")}}).status, 200);
    // "carol" is already taken by "Carol", as user names are compared without regard to case.
    // Sign-in accepts the lower-case form too, and the account reports its name as "carol".
    EXPECT_EQ(call("/v1/accounts/signup", {{QStringLiteral("userName"), QStringLiteral("carol")}, {QStringLiteral("password"), QStringLiteral("other pass")}}).errorCode(), 19);
    const HttpResponse wrong = call("/v1/accounts/signin", {{QStringLiteral("userName"), QStringLiteral("carol")}, {QStringLiteral("password"), QStringLiteral("wrong pass")}});
    const HttpResponse nobody = call("/v1/accounts/signin", {{QStringLiteral("userName"), QStringLiteral("nobody")}, {QStringLiteral("password"), QStringLiteral("wrong pass")}});
    EXPECT_EQ(wrong.errorCode(), 9);
    // An existing user with a wrong password and an unknown user get byte-identical bodies, so the
    // body does not tell which names exist.
    EXPECT_EQ(wrong.body, nobody.body);
    const HttpResponse right = call("/v1/accounts/signin", {{QStringLiteral("userName"), QStringLiteral("carol")}, {QStringLiteral("password"), QStringLiteral("long enough")}});
    ASSERT_EQ(right.status, 200);
    const QString token = right.json().value(QLatin1String("sessionToken")).toString();
    EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/accounts/current"), {}, token).json().value(QLatin1String("userName")).toString(), QStringLiteral("carol"));
    EXPECT_EQ(m_client->request("POST", QStringLiteral("/v1/accounts/signout"), "{}", token).status, 200);
    // The token that worked two lines earlier is refused after sign-out with the same code as a
    // failed sign-in.
    EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/accounts/current"), {}, token).errorCode(), 9);
    // Guessing is slowed down per user name.
    int limited = 0;
    // Kept last, because once the limit is reached further sign-ins for carol may be answered with
    // 7 as well. The test asks for at least one 7 in twelve guesses and does not fix where the
    // limit starts.
    for (int i = 0; i < 12; ++i) {
        if (call("/v1/accounts/signin", {{QStringLiteral("userName"), QStringLiteral("carol")}, {QStringLiteral("password"), QStringLiteral("guess %1 xx").arg(i)}}).errorCode() == 7)
            ++limited;
    }
    EXPECT_GT(limited, 0);
}

// One engine is listed, so each test above runs once; engineName supplies the suffix of the test
// names.
INSTANTIATE_TEST_SUITE_P(Engines, BadInputTest, ::testing::Values(EngineKind::Sqlite), engineName);

}  // namespace
}  // namespace rstest
