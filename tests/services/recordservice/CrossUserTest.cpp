// One account can reach nothing of another's private database, and the service stamps who made a
// record from the session alone.
#include "RecordServiceFixture.h"

#include <QCryptographicHash>

namespace rstest {
namespace {

// Sets two accounts against each other on one service, where the token sent with a request decides
// whose request it is. The first test stores a record and an asset as Alice, then sends Bob's
// attempts one by one and checks after each that Alice's data is as before. The second has Bob
// save a public record that names Alice as its author and reads back whom the service recorded.
// Refusals are compared by code, which may sit on the whole answer or on a single item in it.
class CrossUserTest : public ServiceTest {};

TEST_P(CrossUserTest, AnotherAccountCannotReachAPrivateZone)
{
    const Account alice = account(QStringLiteral("alice"));
    const Account bob = account(QStringLiteral("bob"));
    const QByteArray secret = "alice's page";
    // Assets are addressed by the SHA-256 of their bytes in hex. The same string serves as the
    // upload path and as the sha256 field of the record, so it has to be computed from exactly the
    // bytes sent.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(secret, QCryptographicHash::Sha256).toHex());
    ASSERT_EQ(m_client->request("PUT", QStringLiteral("/v1/assets/") + hash, secret, alice.token).status, 200);
    ASSERT_EQ(modify(alice, {record(QStringLiteral("Note"), QStringLiteral("n1"),
                                    {{QStringLiteral("title"), str(QStringLiteral("s3cr3t-title"))},
                                     {QStringLiteral("page"), value("asset", QJsonObject{{QStringLiteral("sha256"), hash}, {QStringLiteral("size"), secret.size()}})}})})
                  .status,
              200);
    // Taken after the save, so the token already covers n1. Any change listed from this token on
    // must have come from one of Bob's requests.
    QString aliceToken;
    allChangedNames(alice, &aliceToken);
    // The whole record as Alice sees it, compared in full after each case, so a changed tag or
    // modifier would show as well as a changed title.
    const QJsonObject before = lookupOne(alice, QStringLiteral("n1"));
    // The zone ID carries Alice as its owner. Bob's requests have to name her this way, since a
    // plain zoneID() is used below for his own zone.
    const QJsonObject aliceZone = zoneID(QStringLiteral("myZone"), alice.userRecordName);

    // One attempt by Bob: the request to send and the code it must be refused with. The name
    // appears only in failure messages.
    struct Case {
        const char *name;
        QString path;
        QJsonObject body;
        int code;  // the request's code, or the first item's
    };
    const QString key = newKey();
    // The same owner-qualified IDs are tried through both views: the private paths must answer 10,
    // the shared ones 26. The last case is different: the zone is Bob's own and only the change
    // token is Alice's, which must give 21.
    const Case cases[] = {
        {"lookup by owner name", QStringLiteral("/v1/private/records/lookup"), {{QStringLiteral("recordIDs"), QJsonArray{recordID(QStringLiteral("n1"), aliceZone)}}}, 10},
        {"lookup through the shared view", QStringLiteral("/v1/shared/records/lookup"), {{QStringLiteral("recordIDs"), QJsonArray{recordID(QStringLiteral("n1"), aliceZone)}}}, 26},
        {"overwrite", QStringLiteral("/v1/private/records/modify"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
          {QStringLiteral("save"), QJsonArray{record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("title"), str(QStringLiteral("bob was here"))}}, aliceZone)}}}, 10},
        {"overwrite through the shared view", QStringLiteral("/v1/shared/records/modify"),
         {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("savePolicy"), QStringLiteral("changedKeys")},
          {QStringLiteral("save"), QJsonArray{record(QStringLiteral("Note"), QStringLiteral("n1"), {{QStringLiteral("title"), str(QStringLiteral("bob was here"))}}, aliceZone)}}}, 26},
        {"delete", QStringLiteral("/v1/private/records/modify"), {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("delete"), QJsonArray{recordID(QStringLiteral("n1"), aliceZone)}}}, 10},
        {"list changes", QStringLiteral("/v1/private/changes/zone"), {{QStringLiteral("zones"), QJsonArray{QJsonObject{{QStringLiteral("zoneID"), aliceZone}}}}}, 10},
        {"query", QStringLiteral("/v1/private/records/query"), {{QStringLiteral("zoneID"), aliceZone}, {QStringLiteral("recordType"), QStringLiteral("Note")}}, 10},
        {"subscribe", QStringLiteral("/v1/private/subscriptions/modify"),
         {{QStringLiteral("idempotencyKey"), newKey()},
          {QStringLiteral("save"), QJsonArray{QJsonObject{{QStringLiteral("subscriptionID"), QStringLiteral("spy")}, {QStringLiteral("type"), QStringLiteral("zone")}, {QStringLiteral("zoneID"), aliceZone}}}}}, 10},
        {"delete the zone", QStringLiteral("/v1/private/zones/modify"), {{QStringLiteral("idempotencyKey"), newKey()}, {QStringLiteral("delete"), QJsonArray{aliceZone}}}, 10},
        {"Alice's change token on Bob's zone", QStringLiteral("/v1/private/changes/zone"),
         {{QStringLiteral("zones"), QJsonArray{QJsonObject{{QStringLiteral("zoneID"), zoneID()}, {QStringLiteral("changeToken"), aliceToken}}}}}, 21},
    };
    Q_UNUSED(key);
    for (const Case &c : cases) {
        const HttpResponse response = post(bob, c.path, c.body);
        const QJsonObject json = response.json();
        int code = response.errorCode();
        // With 0 or 2 the refusal is looked for inside the answer. A lookup, for example, may
        // carry it as results[0].error.code. Each case that sends a list puts one entry in it, so
        // the first item is the one that matters. If no list is found the code stays 0 or 2, which
        // no case expects, and the check fails.
        if (code == 0 || code == 2) {
            // Per-item answers: the first item's code.
            const QJsonArray items = json.value(QLatin1String("error")).toObject().value(QLatin1String("items")).toArray();
            const QJsonArray results = json.value(QLatin1String("results")).toArray();
            const QJsonArray zones = json.value(QLatin1String("zones")).toArray();
            if (!items.isEmpty())
                code = items.first().toObject().value(QLatin1String("code")).toInt();
            else if (!results.isEmpty())
                code = results.first().toObject().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt();
            else if (!zones.isEmpty())
                code = zones.first().toObject().value(QLatin1String("error")).toObject().value(QLatin1String("code")).toInt();
        }
        EXPECT_EQ(code, c.code) << c.name << ": " << response.body.left(400).toStdString();
        // Bob's requests never contain this title, so finding it in an answer cannot be an echo of
        // what he sent.
        EXPECT_FALSE(response.body.contains("s3cr3t-title")) << c.name << " leaked the record";
        // Nothing changed for Alice after each.
        EXPECT_EQ(lookupOne(alice, QStringLiteral("n1")), before) << c.name;
        // Each round starts from the same token, so a change made in an earlier case would go on
        // showing in the later ones.
        const QJsonObject since = zoneChanges(alice, aliceToken);
        EXPECT_TRUE(since.value(QLatin1String("changed")).toArray().isEmpty()) << c.name;
        EXPECT_TRUE(since.value(QLatin1String("deleted")).toArray().isEmpty()) << c.name;
    }
    // The asset's bytes: by hash, Bob gets the same answer as for a hash nobody has.
    const HttpResponse asset = m_client->request("GET", QStringLiteral("/v1/assets/") + hash, {}, bob.token);
    EXPECT_EQ(asset.errorCode(), 11);
    EXPECT_FALSE(asset.body.contains(secret));
    // 64 characters is the length of a SHA-256 in hex, so the two requests differ only in the
    // hash. Comparing whole bodies, not just codes, also catches a difference in wording that
    // would tell Bob the asset exists.
    const HttpResponse unknown = m_client->request("GET", QStringLiteral("/v1/assets/") + QString(64, u'0'), {}, bob.token);
    EXPECT_EQ(unknown.body, asset.body);
    // Alice still gets the bytes, so Bob's refusals are not due to the asset being gone.
    EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/assets/") + hash, {}, alice.token).body, secret);
    // Nor can Bob put the hash into a record of his own to read it later.
    const HttpResponse borrowed = modify(bob, {record(QStringLiteral("Note"), QStringLiteral("b1"),
                                                      {{QStringLiteral("page"), value("asset", QJsonObject{{QStringLiteral("sha256"), hash}, {QStringLiteral("size"), secret.size()}})}})});
    EXPECT_EQ(itemCodes(borrowed), QList<int>{16});
    // Asked again after the refused save, which must not have given Bob access to the asset.
    EXPECT_EQ(m_client->request("GET", QStringLiteral("/v1/assets/") + hash, {}, bob.token).errorCode(), 11);
    // Without a session nothing at all.
    EXPECT_EQ(m_client->post(QStringLiteral("/v1/private/zones/list"), QJsonObject{}).errorCode(), 9);
    // A made-up token must get the same code as no token.
    EXPECT_EQ(m_client->post(QStringLiteral("/v1/private/zones/list"), QJsonObject{}, QStringLiteral("forged-token")).errorCode(), 9);
}

TEST_P(CrossUserTest, CreatorAndModifierComeFromTheSession)
{
    const Account alice = account(QStringLiteral("alice"));
    const Account bob = account(QStringLiteral("bob"));
    QJsonObject forged = record(QStringLiteral("Post"), QStringLiteral("p1"), {{QStringLiteral("text"), str(QStringLiteral("hello"))}},
                                zoneID(QStringLiteral("_defaultZone")));
    // Bob claims Alice as creator and modifier, with a time of 0. None of this may survive the
    // save: the names must come back as Bob's and the creation time above 0.
    forged.insert(QStringLiteral("created"), QJsonObject{{QStringLiteral("userRecordName"), alice.userRecordName}, {QStringLiteral("timestamp"), 0}});
    forged.insert(QStringLiteral("modified"), QJsonObject{{QStringLiteral("userRecordName"), alice.userRecordName}, {QStringLiteral("timestamp"), 0}});
    const HttpResponse saved = modify(bob, {forged}, {}, QStringLiteral("changedKeys"), true, QStringLiteral("public"));
    ASSERT_EQ(saved.status, 200) << saved.body.toStdString();
    // Read as Alice, which also shows that a public record is open to an account that did not
    // write it.
    const QJsonObject stored = lookupOne(alice, QStringLiteral("p1"), zoneID(QStringLiteral("_defaultZone")), QStringLiteral("public"));
    EXPECT_EQ(stored.value(QLatin1String("created")).toObject().value(QLatin1String("userRecordName")).toString(), bob.userRecordName);
    EXPECT_EQ(stored.value(QLatin1String("modified")).toObject().value(QLatin1String("userRecordName")).toString(), bob.userRecordName);
    EXPECT_GT(stored.value(QLatin1String("created")).toObject().value(QLatin1String("timestamp")).toDouble(), 0);
    // Everyone reads the public database; only the creator changes or deletes a record there.
    QJsonObject overwrite = record(QStringLiteral("Post"), QStringLiteral("p1"), {{QStringLiteral("text"), str(QStringLiteral("taken over"))}},
                                   zoneID(QStringLiteral("_defaultZone")));
    // Alice is refused even though the record as sent named her its creator: the right to change
    // it follows the stored creator, Bob.
    EXPECT_EQ(itemCodes(modify(alice, {overwrite}, {}, QStringLiteral("changedKeys"), true, QStringLiteral("public"))), QList<int>{10});
    EXPECT_EQ(itemCodes(modify(alice, {}, {recordID(QStringLiteral("p1"), zoneID(QStringLiteral("_defaultZone")))}, QStringLiteral("changedKeys"), true,
                               QStringLiteral("public"))),
              QList<int>{10});
    // The original text shows that neither the refused overwrite nor the refused delete took
    // effect.
    EXPECT_EQ(fieldString(lookupOne(bob, QStringLiteral("p1"), zoneID(QStringLiteral("_defaultZone")), QStringLiteral("public")), "text"),
              QStringLiteral("hello"));
}

// Both engines run the same tests, so they must agree on every code expected above.
INSTANTIATE_TEST_SUITE_P(Engines, CrossUserTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);

}  // namespace
}  // namespace rstest
