// Assets through the client: files uploaded before the records that name them, downloaded on fetch into
// files of the caller's folder, checked against their hash and size, and refused over the limits.
#include "ServiceClientFixture.h"

#include "platform/cloud/FetchRecordZoneChangesOperation.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/RecordZoneOperations.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "support/InterceptingProxy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using namespace cloud;

namespace {

// The service takes assets of up to 4,000,000 bytes here.
class AssetTransferTest : public cloudtest::ServiceClientTest {
protected:
    // The limit has to stay between the sizes the tests use: 3 * 1024 * 1024 = 3,145,728 bytes
    // must go up, and 5 * 1000 * 1000 = 5,000,000 bytes must be refused.
    QStringList serviceArguments() const override { return {QStringLiteral("--max-asset-bytes"), QStringLiteral("4000000")}; }

    void SetUp() override
    {
        // The base class sets up first, because the zone request below already goes through the
        // inherited transport.
        ServiceClientTest::SetUp();
        // Every record of these tests lives in this zone, so it is saved before any of them; the
        // second, empty list means that no zone is deleted.
        auto zone = run(std::make_shared<ModifyRecordZonesOperation>(m_transport, DatabaseScope::Private,
                                                                     QList<RecordZoneID>{RecordZoneID::myZone()}, QList<RecordZoneID>{}));
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on without its
        // zone.
        ASSERT_FALSE(zone->error());
    }

    // Fills a file with pseudo-random bytes seeded by its size. The same size gives the same bytes
    // and therefore the same hash, so a test that needs two distinct assets must ask for two
    // different sizes.
    QString writeFile(const QString &name, qint64 size)
    {
        // The buffer can start uninitialized because the loop below writes each of its bytes.
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator generator{quint32(size)};
        for (char &byte : bytes)
            byte = char(generator.generate() & 0xff);
        const QString path = m_files.filePath(name);
        QFile file(path);
        // An EXPECT, since the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The local QFile closes as the function returns, which flushes the bytes before a caller
        // reads or uploads the file.
        return path;
    }

    // The asset may name a local file to upload, or carry only a hash and a size, as the "never
    // uploaded" case below does.
    static Record pageRecord(const QString &name, const Asset &asset)
    {
        Record record(QStringLiteral("Page"), RecordID{name, RecordZoneID::myZone()});
        record.setValue(QStringLiteral("pdf"), RecordScalar{asset});
        return record;
    }

    // Keeps the operation's error apart from the record's own, as the two can differ: a hash
    // without an upload gives PartialFailure for the operation and AssetNotFound for the record.
    struct Saved {
        std::optional<CloudError> error;
        std::optional<CloudError> itemError;
    };
    // Saves one record and gathers both errors. The block writes into the local result by
    // reference, so it is set before the run, and the result is read only after it.
    Saved save(const Record &record)
    {
        auto op = std::make_shared<ModifyRecordsOperation>(m_transport, DatabaseScope::Private, QList<Record>{record}, QList<RecordID>{});
        Saved out;
        op->perRecordSaveBlock = [&out](const RecordID &, const std::optional<Record> &, const std::optional<CloudError> &error) {
            out.itemError = error;
        };
        run(op);
        out.error = op->error();
        return out;
    }

    struct Fetched {
        std::optional<Record> record;
        std::optional<CloudError> error;
    };
    // Fetches one record by its ID and returns what the per-record block reported; the operation's
    // own error is not kept. With an empty folder, the asset comes back without a file path.
    Fetched fetch(const QString &name, const QString &folder)
    {
        auto op = std::make_shared<FetchRecordsOperation>(m_transport, DatabaseScope::Private,
                                                          QList<RecordID>{RecordID{name, RecordZoneID::myZone()}});
        op->assetDownloadFolder = folder;
        Fetched out;
        op->perRecordCompletionBlock = [&out](const RecordID &, const std::optional<Record> &record, const std::optional<CloudError> &error) {
            out.record = record;
            out.error = error;
        };
        run(op);
        return out;
    }

    // An unreadable file yields an empty array, so a download that is missing fails the comparison
    // with its non-empty source.
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Sources and downloads have separate folders, so a listing of the download folder shows only
    // what a fetch put there. Both are removed with the fixture.
    QTemporaryDir m_files;
    QTemporaryDir m_downloads;
};

TEST_F(AssetTransferTest, AThreeMegabyteFileGoesUpWithItsRecordAndComesBackIntoTheCallersFolder)
{
    const QString path = writeFile(QStringLiteral("page.pdf"), 3 * 1024 * 1024);
    const Saved saved = save(pageRecord(QStringLiteral("Page.1"), Asset{path}));
    ASSERT_FALSE(saved.error) << saved.error->message.toStdString();

    const Fetched fetched = fetch(QStringLiteral("Page.1"), m_downloads.path());
    ASSERT_FALSE(fetched.error) << fetched.error->message.toStdString();
    ASSERT_TRUE(fetched.record);
    // The value stays in a named local because the asset below is reached through a pointer taken
    // from it.
    const RecordValue value = fetched.record->value(QStringLiteral("pdf")).value();
    const Asset *asset = scalarAs<Asset>(value);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->size, 3 * 1024 * 1024);
    EXPECT_EQ(asset->sha256, QString::fromLatin1(QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex()));
    // The added slash makes this a test for a file inside the folder; a sibling whose name merely
    // begins with the folder's name would not pass.
    EXPECT_TRUE(asset->filePath.startsWith(m_downloads.path() + u'/'));
    EXPECT_EQ(contents(asset->filePath), contents(path));
    EXPECT_TRUE(fetched.record->changedKeys().isEmpty());  // the file names are not changes to send

    // Without a folder the asset carries its hash and size only.
    const Fetched bare = fetch(QStringLiteral("Page.1"), QString());
    ASSERT_TRUE(bare.record);
    const RecordValue bareValue = bare.record->value(QStringLiteral("pdf")).value();
    ASSERT_TRUE(scalarAs<Asset>(bareValue));
    EXPECT_TRUE(scalarAs<Asset>(bareValue)->filePath.isEmpty());
}

// A zone's feed downloads the bytes of the records the caller wants them of, each into one file of its
// own (nothing half-written left beside it); the others come at once with their hash and size.
TEST_F(AssetTransferTest, AZoneFeedDownloadsOnlyTheAssetsItIsAskedFor)
{
    const QString wanted = writeFile(QStringLiteral("wanted.pdf"), 300 * 1024);
    const QString skipped = writeFile(QStringLiteral("skipped.pdf"), 200 * 1024);
    ASSERT_FALSE(save(pageRecord(QStringLiteral("Page.wanted"), Asset{wanted})).error);
    ASSERT_FALSE(save(pageRecord(QStringLiteral("Page.skipped"), Asset{skipped})).error);

    auto op = std::make_shared<FetchRecordZoneChangesOperation>(
        m_transport, DatabaseScope::Private, QList<FetchRecordZoneChangesOperation::ZoneConfiguration>{{RecordZoneID::myZone(), {}, 0, {}}});
    op->assetDownloadFolder = m_downloads.path();
    // Answers false for one record only: its asset must arrive with hash and size but no path,
    // while the other one gets a file.
    op->assetsWanted = [](const Record &record) { return record.recordID().recordName != QLatin1String("Page.skipped"); };
    QHash<QString, Asset> arrived;
    // Collects assets by record name. A record without an asset under "pdf" is passed over, so the
    // count of two below also shows that both records carried theirs.
    op->recordChangedBlock = [&](const Record &record) {
        if (const auto value = record.value(QStringLiteral("pdf")); value && scalarAs<Asset>(*value))
            arrived.insert(record.recordID().recordName, *scalarAs<Asset>(*value));
    };
    run(op);
    ASSERT_FALSE(op->error()) << op->error()->message.toStdString();
    ASSERT_EQ(arrived.size(), 2);
    EXPECT_EQ(contents(arrived.value(QStringLiteral("Page.wanted")).filePath), contents(wanted));
    const Asset bare = arrived.value(QStringLiteral("Page.skipped"));
    EXPECT_TRUE(bare.filePath.isEmpty());
    EXPECT_EQ(bare.size, 200 * 1024);
    EXPECT_EQ(bare.sha256, QString::fromLatin1(QCryptographicHash::hash(contents(skipped), QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(QDir(m_downloads.path()).entryList(QDir::Files), QStringList{QFileInfo(arrived.value(QStringLiteral("Page.wanted")).filePath).fileName()});
}

TEST_F(AssetTransferTest, BytesThatDoNotMatchTheirHashAreRefusedOnDownloadAndNoFileIsLeft)
{
    const QString path = writeFile(QStringLiteral("page.pdf"), 200 * 1024);
    ASSERT_FALSE(save(pageRecord(QStringLiteral("Page.2"), Asset{path})).error);
    // The service's stored copy goes bad (same size, other bytes).
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(contents(path), QCryptographicHash::Sha256).toHex());
    // The service keeps an asset under a folder named after the first two digits of its hash, with
    // the whole hash as the file name: a hash starting "ab" lies in assets/ab/.
    QFile stored(m_service->dataPath() + QStringLiteral("/assets/%1/%2").arg(hash.left(2), hash));
    // ReadWrite keeps the existing content, where WriteOnly alone would truncate it. Overwriting
    // the first 16 bytes leaves the size at 204,800, so a check of the size alone could not notice
    // the change.
    ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
    stored.write(QByteArray(16, 'x'));
    // Closing flushes the changed bytes before the service is asked for them.
    stored.close();

    const Fetched fetched = fetch(QStringLiteral("Page.2"), m_downloads.path());
    ASSERT_TRUE(fetched.error);
    EXPECT_FALSE(fetched.record);
    EXPECT_TRUE(QDir(m_downloads.path()).entryList(QDir::Files).isEmpty());
}

// A record of two assets whose one goes bad on the service: whichever comes first, the record is
// refused and the file of the other, good one does not stay behind either.
TEST_F(AssetTransferTest, ARecordRefusedForOneBadAssetLeavesNoFileOfItsGoodOnes)
{
    // Each round spoils one of the two assets. The length of the key goes into the file sizes,
    // 122,883 and 92,163 bytes for "pdf" against 122,885 and 92,165 for "thumb", so the second
    // round's hashes differ from those of the copies spoiled in the first.
    for (const char *bad : {"pdf", "thumb"}) {
        SCOPED_TRACE(bad);
        const QString name = QStringLiteral("Page.two.") + QLatin1String(bad);
        Record record = pageRecord(name, Asset{writeFile(name + QStringLiteral(".pdf"), 120 * 1024 + qint64(qstrlen(bad)))});
        const QString thumb = writeFile(name + QStringLiteral(".png"), 90 * 1024 + qint64(qstrlen(bad)));
        record.setValue(QStringLiteral("thumb"), RecordScalar{Asset{thumb}});
        ASSERT_FALSE(save(record).error);
        const QString badPath = QLatin1String(bad) == QLatin1String("thumb") ? thumb : m_files.filePath(name + QStringLiteral(".pdf"));
        const QString hash = QString::fromLatin1(QCryptographicHash::hash(contents(badPath), QCryptographicHash::Sha256).toHex());
        QFile stored(m_service->dataPath() + QStringLiteral("/assets/%1/%2").arg(hash.left(2), hash));
        ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
        stored.write(QByteArray(16, 'x'));
        stored.close();

        const Fetched fetched = fetch(name, m_downloads.path());
        ASSERT_TRUE(fetched.error);
        EXPECT_FALSE(fetched.record);
        // Joined into one string so that a failure prints the names of the files left behind.
        EXPECT_EQ(QDir(m_downloads.path()).entryList(QDir::Files).join(u' ').toStdString(), "");
    }
}

// A record of two assets, cancelled once the first is in its file while the second's bytes are still
// to come (a relay never answers that request): the first file is nobody's, and goes with the cancel,
// whether the record was asked for by ID or came in a zone's feed.
TEST_F(AssetTransferTest, ACancelBetweenTwoAssetsOfARecordLeavesNoFileOfTheFirst)
{
    // The different sizes give the two assets different bytes and hashes, so the record needs two
    // separate downloads.
    Record record = pageRecord(QStringLiteral("Page.two"), Asset{writeFile(QStringLiteral("two.pdf"), 150 * 1024)});
    record.setValue(QStringLiteral("thumb"), RecordScalar{Asset{writeFile(QStringLiteral("two.png"), 70 * 1024)}});
    ASSERT_FALSE(save(record).error);

    enum class Asked { ByID, InZoneFeed };
    for (const Asked asked : {Asked::ByID, Asked::InZoneFeed}) {
        SCOPED_TRACE(asked == Asked::ByID ? "by ID" : "in a zone's feed");
        testsupport::InterceptingProxy relay(m_service->port());
        ASSERT_TRUE(relay.isListening());
        // Holds back one asset request and lets the other through, which leaves the record half
        // downloaded for as long as the test needs.
        relay.swallowFirst("GET /v1/assets/", 1);
        // The endpoint reuses the fixture's session token and changes only the address, so the
        // fetch passes through the relay while the save above went directly.
        auto endpoint = m_service->endpoint(m_endpoint->sessionToken());
        endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(relay.port())));
        auto relayed = std::make_shared<ServiceTransport>(endpoint);
        QTemporaryDir folder;

        std::shared_ptr<CloudOperation> op;
        // Counts records given to the caller. It must stay zero, since a record whose second asset
        // never came is not complete.
        std::atomic<int> handedOver{0};
        if (asked == Asked::ByID) {
            auto fetch = std::make_shared<FetchRecordsOperation>(relayed, DatabaseScope::Private, QList<RecordID>{record.recordID()});
            fetch->assetDownloadFolder = folder.path();
            fetch->perRecordCompletionBlock = [&](const RecordID &, const std::optional<Record> &, const std::optional<CloudError> &) {
                ++handedOver;
            };
            op = fetch;
        } else {
            auto feed = std::make_shared<FetchRecordZoneChangesOperation>(
                relayed, DatabaseScope::Private,
                QList<FetchRecordZoneChangesOperation::ZoneConfiguration>{{RecordZoneID::myZone(), {}, 0, {}}});
            feed->assetDownloadFolder = folder.path();
            feed->recordChangedBlock = [&](const Record &) { ++handedOver; };
            op = feed;
        }
        // Hidden files are listed too, so a partial file under a hidden name would also count as
        // left behind.
        const auto files = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
        // Queued directly instead of going through run, because the test has to act while the
        // operation is still under way.
        m_queue.addOperation(op);
        // Both conditions are needed before the cancel: one request is held and one file exists,
        // which places the cancel between the two assets.
        ASSERT_TRUE(waitFor([&] { return relay.swallowed() && files().size() == 1; })) << files().join(u' ').toStdString();

        op->cancel();
        if (asked == Asked::InZoneFeed)  // as the sync does with a feed it gives up
            std::static_pointer_cast<FetchRecordZoneChangesOperation>(op)->discardUndeliveredAssetFiles();
        ASSERT_TRUE(waitFor([&] { return op->isFinished(); }));
        ASSERT_TRUE(op->error());
        EXPECT_EQ(op->error()->code, ErrorCode::OperationCancelled);
        EXPECT_EQ(handedOver.load(), 0);
        // The folder is given time to empty, so the removal may complete shortly after the
        // operation reports that it has finished.
        EXPECT_TRUE(waitFor([&] { return files().isEmpty(); }, 5000)) << files().join(u' ').toStdString();
    }
}

TEST_F(AssetTransferTest, AssetsOverTheLimitOrNeverUploadedAreRefusedAndTheRecordIsNotSaved)
{
    struct Case {
        const char *name;
        Asset asset;
        int code;      // the operation's error
        int itemCode;  // the record's own
    };
    const QString big = writeFile(QStringLiteral("big.pdf"), 5 * 1000 * 1000);
    const Case cases[] = {
        // The service's own limit answers.
        {"over the service's limit", Asset{big}, ErrorCode::LimitExceeded, ErrorCode::LimitExceeded},
        // A hash and size with no upload behind them.
        {"never uploaded", Asset{QString(), QString(64, u'a'), 1234}, ErrorCode::PartialFailure, ErrorCode::AssetNotFound},
        // A file that is not there stops the operation before anything is sent.
        {"missing file", Asset{m_files.filePath(QStringLiteral("gone.pdf"))}, ErrorCode::InternalError, ErrorCode::InternalError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes part of the record name with its spaces replaced, for example
        // "Page.never_uploaded", so each case has a record of its own.
        const QString name = QStringLiteral("Page.") + QString::fromLatin1(c.name).replace(u' ', u'_');
        const Saved saved = save(pageRecord(name, c.asset));
        ASSERT_TRUE(saved.error);
        EXPECT_EQ(saved.error->code, c.code);
        ASSERT_TRUE(saved.itemError);
        EXPECT_EQ(saved.itemError->code, c.itemCode);
        // Asking for the record again shows that nothing was saved under its name; no folder is
        // given because no asset is expected.
        const Fetched fetched = fetch(name, QString());
        ASSERT_TRUE(fetched.error);
        EXPECT_EQ(fetched.error->code, ErrorCode::UnknownItem);
    }
}

}  // namespace
