// The service's PDF-to-Word conversions over the real program: upload, convert, download and delete by
// the owner's session alone, refused keys and other people's files, the page limit, and leftovers
// expired by the service.
#include "ConversionFixtures.h"
#include "RecordServiceFixture.h"

#include <QDir>
#include <QThread>

namespace rstest {
namespace {

// Drives upload, convert, result and delete requests against the service and judges it by the
// answers, the listed keys and, with SQLite, the files on disk. Requests made through call() carry
// the given account's token, so sending one key under two accounts tests ownership. A document has
// to be uploaded before it is converted, and converted before its result can be fetched. The
// expiry suite reuses the same helpers with other service arguments and polls the list until it is
// empty.
class ConversionTest : public ServiceTest {
protected:
    HttpResponse call(const Account &who, const QByteArray &method, const QString &path, const QByteArray &body = {})
    {
        return m_client->request(method, path, body, who.token);
    }
    // A JSON field that is missing reads as an empty array, so an answer without "objects" also
    // gives an empty list. The expiry test therefore asserts one key first, before it waits for
    // none.
    QStringList remaining(const Account &who)
    {
        QStringList names;
        for (const QJsonValue &name : call(who, "GET", QStringLiteral("/v1/conversions")).json().value(QLatin1String("objects")).toArray())
            names.append(name.toString());
        return names;
    }
    // Every file under the service's conversions folder, whoever it belongs to (given to the service as
    // its data folder with the embedded engine only).
    int filesOnDisk() const
    {
        // -1 can never equal a real count; the tests compare the number only under SQLite.
        if (GetParam() == EngineKind::Postgres)
            return -1;
        int count = 0;
        const QDir root(m_data.filePath(QStringLiteral("conversions")));
        // One folder per account, with the files directly inside. Without NoDotAndDotDot the
        // entries "." and ".." would be walked too and add files that belong to no account.
        for (const QString &account : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            count += int(QDir(root.filePath(account)).entryList(QDir::Files).size());
        return count;
    }
};

TEST_P(ConversionTest, TheOwnerUploadsConvertsDownloadsAndDeletesAndNothingStays)
{
    const Account owner = account(QStringLiteral("converter"));
    const QString key = uploadKey(1);
    const HttpResponse upload = call(owner, "PUT", QStringLiteral("/v1/conversions/") + key, textPdf(3));
    ASSERT_EQ(upload.status, 200) << upload.body.toStdString();
    EXPECT_EQ(remaining(owner), QStringList{key});

    const HttpResponse converted = call(owner, "POST", QStringLiteral("/v1/conversions/%1/convert").arg(key), "{}");
    ASSERT_EQ(converted.status, 200) << converted.body.toStdString();
    // A refusal can arrive as errorMessage in the JSON, as for the page limit below, so the status
    // alone does not prove a conversion.
    EXPECT_FALSE(converted.json().contains(QLatin1String("errorMessage"))) << converted.body.toStdString();
    EXPECT_EQ(converted.json().value(QLatin1String("pages")).toInt(), 3);
    const HttpResponse result = call(owner, "GET", QStringLiteral("/v1/conversions/%1/result").arg(key));
    ASSERT_EQ(result.status, 200);
    EXPECT_TRUE(result.body.startsWith("PK\x03\x04")) << "a zip: the Word document";
    if (GetParam() == EngineKind::Sqlite) {
        // The upload and its converted result: the delete below reports the same 2 and brings the
        // folder to 0.
        EXPECT_EQ(filesOnDisk(), 2);
    }

    const HttpResponse deleted = call(owner, "POST", QStringLiteral("/v1/conversions/%1/delete").arg(key), "{}");
    EXPECT_EQ(deleted.json().value(QLatin1String("deleted")).toInt(), 2);
    EXPECT_TRUE(remaining(owner).isEmpty());
    if (GetParam() == EngineKind::Sqlite) {
        EXPECT_EQ(filesOnDisk(), 0);
    }
}

TEST_P(ConversionTest, KeysOtherPeoplesFilesSessionsAndLimitsAreTheServicesToDecide)
{
    const Account owner = account(QStringLiteral("owner"));
    const Account other = account(QStringLiteral("other"));
    const QString key = uploadKey(2);
    ASSERT_EQ(call(owner, "PUT", QStringLiteral("/v1/conversions/") + key, textPdf(1)).status, 200);

    // Another account reaches nothing of it: not the document, not its conversion, not its deletion.
    EXPECT_EQ(call(other, "POST", QStringLiteral("/v1/conversions/%1/convert").arg(key), "{}").errorCode(), 11);
    EXPECT_EQ(call(other, "GET", QStringLiteral("/v1/conversions/%1/result").arg(key)).errorCode(), 11);
    // The answer is left unchecked; what counts is that the owner's list still holds the key
    // afterwards.
    call(other, "POST", QStringLiteral("/v1/conversions/%1/delete").arg(key), "{}");
    EXPECT_EQ(remaining(owner), QStringList{key});
    EXPECT_TRUE(remaining(other).isEmpty());

    // Without a session nothing is accepted; keys are only of the one shape, never a path.
    EXPECT_EQ(m_client->request("PUT", QStringLiteral("/v1/conversions/") + uploadKey(3), textPdf(1)).errorCode(), 9);
    // In turn: an encoded "../../", a plain file name, a key with its capitals lowered, and a
    // valid key with an extra extension.
    for (const QString &bad : {QStringLiteral("..%2F..%2Frecords.sqlite3"), QStringLiteral("report.pdf"), uploadKey(4).toLower(),
                               uploadKey(5) + QStringLiteral(".docx")})
        EXPECT_EQ(call(owner, "PUT", QStringLiteral("/v1/conversions/") + bad, textPdf(1)).errorCode(), 12) << bad.toStdString();
    // The key is well formed here, so the refusal comes from the content.
    EXPECT_EQ(call(owner, "PUT", QStringLiteral("/v1/conversions/") + uploadKey(6), "plain words").errorCode(), 12);

    // The page limit of one document is the service's, whatever a client checked.
    const QString longKey = uploadKey(7);
    // 101 pages is one over the limit. The upload is still accepted; the refusal comes at convert,
    // and no result exists afterwards.
    ASSERT_EQ(call(owner, "PUT", QStringLiteral("/v1/conversions/") + longKey, textPdf(101)).status, 200);
    const HttpResponse refused = call(owner, "POST", QStringLiteral("/v1/conversions/%1/convert").arg(longKey), "{}");
    EXPECT_EQ(refused.json().value(QLatin1String("errorMessage")).toString(),
              QStringLiteral("This PDF is more than 100 pages and is too big to convert."));
    EXPECT_EQ(call(owner, "GET", QStringLiteral("/v1/conversions/%1/result").arg(longKey)).errorCode(), 11);
}

class ConversionExpiryTest : public ConversionTest {
protected:
    QStringList extraArguments() const override
    {
        return {QStringLiteral("--conversion-lifetime"), QStringLiteral("1"), QStringLiteral("--prune-interval"), QStringLiteral("1")};
    }
};

TEST_P(ConversionExpiryTest, WhatAClientLeavesBehindIsRemovedOnceItIsOlderThanTheLifetime)
{
    const Account owner = account(QStringLiteral("forgetful"));
    ASSERT_EQ(call(owner, "PUT", QStringLiteral("/v1/conversions/") + uploadKey(8), textPdf(1)).status, 200);
    ASSERT_EQ(remaining(owner).size(), 1);
    bool gone = false;
    // Polls up to 40 times, 100 ms apart, so at least 4 seconds pass before the test gives up.
    for (int attempt = 0; attempt < 40 && !gone; ++attempt) {
        QThread::msleep(100);
        gone = remaining(owner).isEmpty();
    }
    EXPECT_TRUE(gone);
}

INSTANTIATE_TEST_SUITE_P(Engines, ConversionTest, ::testing::Values(EngineKind::Sqlite, EngineKind::Postgres), engineName);
// Deriving from ConversionTest brings its helpers, not its tests, so each suite needs its own
// instantiation.
INSTANTIATE_TEST_SUITE_P(Engines, ConversionExpiryTest, ::testing::Values(EngineKind::Sqlite), engineName);

}  // namespace
}  // namespace rstest
