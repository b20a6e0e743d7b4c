// A zone's feed saved page by page while later pages are still being fetched (the library's own zone):
// links come out whole in any arrival order, a download cut short keeps the pages it saved and the next
// one goes on from there, and a fetch from the beginning into a store that holds records of the zone
// still removes exactly what the service no longer has.
#include "DownloadFixture.h"

#include "platform/cloud/RecordZoneOperations.h"
#include "platform/cloud/UploadAssetsOperation.h"
#include "platform/store/SaveMetadata.h"
#include "sync/download/PagedZoneDownload.h"
#include "sync/download/ServerRecordWriter.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>

#include <csignal>
#include <thread>

using namespace downloadtest;

namespace {

const QDateTime kSentFromElsewhere = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);

QString newGroupName()
{
    return QStringLiteral("FolderGroup.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

class PagedDownloadTest : public DownloadTest {
protected:
    void SetUp() override
    {
        DownloadTest::SetUp();
        if (HasFatalFailure())
            return;
        auto zone = std::make_shared<cloud::ModifyRecordZonesOperation>(
            m_other, cloud::DatabaseScope::Private, QList{cloud::RecordZoneID::libraryMirror()}, QList<cloud::RecordZoneID>{});
        zone->start();
        zone->waitUntilFinished();
        ASSERT_FALSE(zone->error());
    }

    // A download of the library's zone into the "Cloud" store, one record per page of the feed.
    std::unique_ptr<cloudsync::PagedZoneDownload> makeDownload(int recordsPerSave)
    {
        store::PersistentStore *cloudStore = m_persistence->cloudPersistentStore();
        cloudsync::FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching{
            m_manager->transport(), &m_persistence->coordinator(), cloudStore, m_manager->accountScope(), 1, m_assets.path()};
        fetching.zone = cloud::RecordZoneID::libraryMirror();
        return std::make_unique<cloudsync::PagedZoneDownload>(
            fetching, cloudsync::ServerRecordWriter::Dependencies{m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path(), cloudStore},
            cloud::DatabaseScope::Private, recordsPerSave);
    }
    cloudsync::PagedZoneDownload::Outcome download(int recordsPerSave) { return makeDownload(recordsPerSave)->run(); }
    // A download while another connection holds the store's write lock: the first save waits until
    // `pages` pages of the feed have come in behind it, so each batch is decided while the one before it
    // is saved. Then the store is let go.
    cloudsync::PagedZoneDownload::Outcome downloadBehindHeldStore(int recordsPerSave, int pages)
    {
        sqlite3 *other = nullptr;
        EXPECT_EQ(sqlite3_open(QFile::encodeName(m_persistence->cloudPersistentStore()->filePath()).constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const qsizetype logBefore = requestLog().filter(QStringLiteral("/changes/zone")).size();
        cloudsync::PagedZoneDownload::Outcome outcome;
        std::thread downloading([&] { outcome = download(recordsPerSave); });
        EXPECT_TRUE(test::spinUntil([&] { return requestLog().filter(QStringLiteral("/changes/zone")).size() - logBefore >= pages; }, 10000));
        QThread::msleep(200);  // the last answers read and handed over
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        downloading.join();
        return outcome;
    }

    // Record name → the record name of its parent here (empty: none), for every object of the entities.
    QHash<QString, QString> parents(const QStringList &entities)
    {
        QHash<QString, QString> found;
        auto context = m_persistence->newWritingContext();
        context->performAndWait([&] {
            for (const QString &entity : entities)
                for (const auto &each : persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("TRUEPREDICATE")),
                                                                  *context, m_persistence->cloudPersistentStore())) {
                    auto object = std::dynamic_pointer_cast<persistence::CoreObject>(each);
                    const auto parent = object->parentObject();
                    found.insert(object->recordName().value_or(QString()), parent ? parent->recordName().value_or(QString()) : QString());
                }
        });
        return found;
    }

    std::optional<QString> storedZoneToken()
    {
        const cloudsync::SyncMetadataKeys keys(m_manager->accountScope());
        auto read = store::readSaveMetadata(m_persistence->coordinator(), m_persistence->cloudPersistentStore(),
                                            keys.zoneToken(cloud::DatabaseScope::Private, cloud::RecordZoneID::libraryMirror()));
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value() : std::nullopt;
    }

    static cloud::Record group(const QString &name)
    {
        return cloud::Record(QStringLiteral("FolderGroup"), cloud::RecordID{name, cloud::RecordZoneID::libraryMirror()});
    }
};

TEST_F(PagedDownloadTest, EveryLinkComesOutWholeWhateverOrderParentsArriveInAcrossPages)
{
    struct Case {
        const char *name;
        bool innermostFirst;
    };
    // Each case adds a tree of its own to the zone; the first download is from the beginning, the
    // second goes on from the token the first saved.
    for (const Case &each : {Case{"innermost first", true}, Case{"outermost first", false}}) {
        SCOPED_TRACE(each.name);
        const QString top = folderName(), topGroup = newGroupName(), middle = folderName(), middleGroup = newGroupName(), inner = folderName();
        const QString looped = folderName(), loopedGroup = newGroupName();
        QList<cloud::Record> tree = {
            inMirror(folderRecord(top, QStringLiteral("Top"), kSentFromElsewhere)),
            inMirror(group(topGroup), top),
            inMirror(folderRecord(middle, QStringLiteral("Middle"), kSentFromElsewhere), topGroup),
            inMirror(group(middleGroup), middle),
            inMirror(folderRecord(inner, QStringLiteral("Inner"), kSentFromElsewhere), middleGroup),
            inMirror(folderRecord(looped, QStringLiteral("Looped"), kSentFromElsewhere), loopedGroup),
            inMirror(group(loopedGroup), looped),
        };
        if (each.innermostFirst)
            std::reverse(tree.begin(), tree.end());
        // One save (a parent must exist once the save is through), whose changes the feed sends in order.
        modifyOnService(tree);

        const auto outcome = download(1);
        ASSERT_FALSE(outcome.fetched.error) << outcome.fetched.error->message.toStdString();
        ASSERT_FALSE(outcome.writeError) << outcome.writeError->message.toStdString();
        EXPECT_EQ(outcome.applied, int(tree.size()));
        EXPECT_TRUE(storedZoneToken());

        const QHash<QString, QString> links = parents({QStringLiteral("Folder"), QStringLiteral("FolderGroup")});
        EXPECT_EQ(links.value(inner), middleGroup);
        EXPECT_EQ(links.value(middleGroup), middle);
        EXPECT_EQ(links.value(middle), topGroup);
        EXPECT_EQ(links.value(topGroup), top);
        EXPECT_EQ(links.value(top, QStringLiteral("missing")), QString());
        // The cycle: the one applied second finds the first.
        EXPECT_TRUE(links.value(loopedGroup) == looped || links.value(looped) == loopedGroup);
    }
}

TEST_F(PagedDownloadTest, ADownloadCutShortKeepsThePagesItSavedAndTheNextGoesOnFromThem)
{
    constexpr int kFolders = 40;
    QStringList names;
    for (int i = 0; i < kFolders; ++i) {
        names << folderName();
        modifyOnService({inMirror(folderRecord(names.last(), QStringLiteral("Folder %1").arg(i), kSentFromElsewhere))});
    }
    const quint16 port = m_process->port();
    cloudsync::PagedZoneDownload::Outcome cut;
    ASSERT_TRUE(killServiceDuring(12, [&] { cut = download(1); }));
    EXPECT_TRUE(cut.fetched.error);
    ASSERT_FALSE(cut.writeError) << cut.writeError->message.toStdString();
    const qsizetype saved = parents({QStringLiteral("Folder")}).size();
    EXPECT_GT(saved, 0) << "the pages that came before the service went are kept";
    EXPECT_LT(saved, kFolders);
    EXPECT_TRUE(storedZoneToken()) << "with the token of the last page saved";

    startService(port);
    const qsizetype logBefore = requestLog().size();
    const auto rest = download(1);
    ASSERT_FALSE(rest.fetched.error) << rest.fetched.error->message.toStdString();
    ASSERT_FALSE(rest.writeError);
    EXPECT_LE(rest.applied, kFolders - saved + 2) << "the next download goes on from the pages saved";
    EXPECT_GT(requestLog().size(), logBefore);
    const QHash<QString, QString> folders = parents({QStringLiteral("Folder")});
    EXPECT_EQ(folders.size(), kFolders) << "every folder once";
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(folders.contains(name)) << name.toStdString();
}

TEST_F(PagedDownloadTest, PagesPiledUpBehindASlowSaveGoInBoundedBatchesEachRecordOnceWithTheLastToken)
{
    constexpr int kFolders = 40;
    constexpr int kRecordsPerSave = 4;
    QStringList names;
    for (int i = 0; i < kFolders; ++i) {
        names << folderName();
        modifyOnService({inMirror(folderRecord(names.last(), QStringLiteral("Folder %1").arg(i), kSentFromElsewhere))});
    }
    // The first save waits while every page of the feed (one record each) comes in behind it.
    const cloudsync::PagedZoneDownload::Outcome outcome = downloadBehindHeldStore(kRecordsPerSave, kFolders);

    ASSERT_FALSE(outcome.fetched.error) << outcome.fetched.error->message.toStdString();
    ASSERT_FALSE(outcome.writeError) << outcome.writeError->message.toStdString();
    EXPECT_EQ(outcome.applied, kFolders);
    // The first save took what had come; the rest had piled up and went at most two saves' worth at a
    // time, not all in one.
    EXPECT_GE(outcome.saves, 1 + (kFolders - 2 * kRecordsPerSave) / (2 * kRecordsPerSave));
    const QHash<QString, QString> folders = parents({QStringLiteral("Folder")});
    EXPECT_EQ(folders.size(), kFolders) << "every folder once";
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(folders.contains(name)) << name.toStdString();
    // The token saved is the feed's last: the next download finds nothing to bring.
    const auto again = download(kRecordsPerSave);
    ASSERT_FALSE(again.fetched.error);
    EXPECT_EQ(again.applied, 0);
    EXPECT_EQ(parents({QStringLiteral("Folder")}).size(), kFolders);
}

// Pages piled up behind a held store go in batches of two records, each decided while the one before it
// is saved: in a chain of folders and their groups, outermost first, every link crosses from a batch to
// the next (the parent not committed yet when the child is applied), and each comes out whole.
TEST_F(PagedDownloadTest, AChainWhoseLinksCrossEveryBatchComesOutWholeWhenThePagesPiledUp)
{
    constexpr int kLinks = 12;
    QStringList chain;  // folder, its group, the folder in that group, …
    QList<cloud::Record> records;
    for (int i = 0; i < kLinks; ++i) {
        const bool isFolder = i % 2 == 0;
        chain << (isFolder ? folderName() : newGroupName());
        const QString parent = i == 0 ? QString() : chain[i - 1];
        records << inMirror(isFolder ? folderRecord(chain.last(), QStringLiteral("Folder %1").arg(i), kSentFromElsewhere) : group(chain.last()),
                            parent);
    }
    // One record to a page of the feed: each a save of its own on the service, parents first.
    for (const cloud::Record &record : std::as_const(records))
        modifyOnService({record});
    const cloudsync::PagedZoneDownload::Outcome outcome = downloadBehindHeldStore(1, kLinks);

    ASSERT_FALSE(outcome.fetched.error) << outcome.fetched.error->message.toStdString();
    ASSERT_FALSE(outcome.writeError) << outcome.writeError->message.toStdString();
    EXPECT_EQ(outcome.applied, kLinks);
    EXPECT_GE(outcome.saves, 3) << "the pages went in several batches";
    const QHash<QString, QString> links = parents({QStringLiteral("Folder"), QStringLiteral("FolderGroup")});
    EXPECT_EQ(links.size(), kLinks) << "each record once";
    for (int i = 0; i < kLinks; ++i)
        EXPECT_EQ(links.value(chain[i], QStringLiteral("missing")), i == 0 ? QString() : chain[i - 1]) << "link " << i;
}

// A save that fails mid-way (here the store refuses one record's row) ends the download: what was
// saved before stays with its token, nothing after it is saved (not the batch decided while it ran),
// and the next download brings the rest, each record once.
TEST_F(PagedDownloadTest, ASaveFailingMidWayKeepsWhatWasSavedBeforeItAndNothingAfter)
{
    constexpr int kFolders = 40;
    constexpr int kPoisoned = 21;
    QStringList names;
    for (int i = 0; i < kFolders; ++i) {
        names << folderName();
        const QString title = i == kPoisoned ? QStringLiteral("Refused") : QStringLiteral("Folder %1").arg(i);
        modifyOnService({inMirror(folderRecord(names.last(), title, kSentFromElsewhere))});
    }
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(m_persistence->cloudPersistentStore()->filePath()).constData(), &other), SQLITE_OK);
    auto exec = [&](const char *sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
    ASSERT_EQ(exec("CREATE TRIGGER refuse BEFORE INSERT ON Folder WHEN NEW.name = 'Refused' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);

    // The first save waits until every page is here, so each batch is decided while the one before it
    // is saved.
    const cloudsync::PagedZoneDownload::Outcome cut = downloadBehindHeldStore(4, kFolders);
    EXPECT_TRUE(cut.writeError) << "the failed save is reported";
    const QHash<QString, QString> saved = parents({QStringLiteral("Folder")});
    EXPECT_LT(saved.size(), kPoisoned + 1);
    for (int i = 0; i < kFolders; ++i)
        EXPECT_EQ(saved.contains(names[i]), i < saved.size()) << "folder " << i << ": only those before the failed save, all of them";
    EXPECT_EQ(storedZoneToken().has_value(), !saved.isEmpty()) << "the saves before it keep their token";

    ASSERT_EQ(exec("DROP TRIGGER refuse"), SQLITE_OK);
    sqlite3_close(other);
    const auto rest = download(4);
    ASSERT_FALSE(rest.fetched.error) << rest.fetched.error->message.toStdString();
    ASSERT_FALSE(rest.writeError) << rest.writeError->message.toStdString();
    const QHash<QString, QString> folders = parents({QStringLiteral("Folder")});
    EXPECT_EQ(folders.size(), kFolders) << "every folder once";
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(folders.contains(name)) << name.toStdString();
}

TEST_F(PagedDownloadTest, ACancelWhileTheServiceStallsEndsAtOnceKeepingThePagesSavedWithTheirToken)
{
    constexpr int kFolders = 30;
    QStringList names;
    for (int i = 0; i < kFolders; ++i) {
        names << folderName();
        modifyOnService({inMirror(folderRecord(names.last(), QStringLiteral("Folder %1").arg(i), kSentFromElsewhere))});
    }
    auto paged = makeDownload(1);
    cloudsync::PagedZoneDownload::Outcome cut;
    std::thread running([&] { cut = paged->run(); });
    // Once a page is saved, the service stops answering (stopped, not gone): the fetch waits on it.
    const qint64 pid = m_process->pid();
    const bool someSaved = test::spinUntil([&] { return storedZoneToken().has_value(); }, 30000);
    ::kill(pid_t(pid), SIGSTOP);
    test::spinFor(100);
    QElapsedTimer cancelling;
    cancelling.start();
    paged->cancel();
    running.join();
    const qint64 took = cancelling.elapsed();
    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(someSaved);
    EXPECT_LT(took, 2000) << "the cancel waited for the stalled service";
    ASSERT_TRUE(cut.fetched.error);
    EXPECT_EQ(cut.fetched.error->code, cloud::ErrorCode::OperationCancelled);
    EXPECT_FALSE(cut.writeError);
    const std::optional<QString> token = storedZoneToken();
    const qsizetype saved = parents({QStringLiteral("Folder")}).size();
    EXPECT_TRUE(token) << "the pages saved keep their token";
    EXPECT_GT(saved, 0);
    EXPECT_LT(saved, kFolders) << "the service stalled before the end of the feed";

    const auto rest = download(1);
    ASSERT_FALSE(rest.fetched.error) << rest.fetched.error->message.toStdString();
    EXPECT_LE(rest.applied, kFolders - saved + 2) << "the next download goes on from the pages saved";
    const QHash<QString, QString> folders = parents({QStringLiteral("Folder")});
    EXPECT_EQ(folders.size(), kFolders) << "every folder once";
    for (const QString &name : std::as_const(names))
        EXPECT_TRUE(folders.contains(name)) << name.toStdString();
}

// A batch given up unsaved (the download cancelled before its end) takes the files its assets were
// downloaded into with it, and nothing else of the asset folder.
TEST_F(PagedDownloadTest, ABatchGivenUpLeavesNoDownloadedAssetFileBehind)
{
    constexpr int kNotes = 40;
    QTemporaryDir upload;
    ASSERT_TRUE(upload.isValid());
    QList<cloud::Asset> covers;
    for (int i = 0; i < kNotes; ++i) {
        QFile file(upload.filePath(QStringLiteral("cover-%1.pdf").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 cover " + QByteArray::number(i) + QByteArray(2000, 'x'));
        covers.append(cloud::Asset{file.fileName(), {}, 0});
    }
    auto sent = std::make_shared<cloud::UploadAssetsOperation>(m_other, covers);
    sent->start();
    sent->waitUntilFinished();
    ASSERT_FALSE(sent->error());
    QList<cloud::Record> notes;
    for (const cloud::Asset &cover : std::as_const(covers)) {
        cloud::Record note(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                                                   cloud::RecordZoneID::libraryMirror()});
        note.setValue(QStringLiteral("name"), cloud::RecordScalar{QStringLiteral("With a cover")});
        note.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{kSentFromElsewhere});
        note.setValue(QStringLiteral("deviceid"), cloud::RecordScalar{QStringLiteral("other-device")});
        note.setValue(QStringLiteral("coverpdf"), cloud::RecordScalar{sent->uploaded().value(cover.filePath)});
        notes.append(note);
    }
    modifyOnService(notes);
    QFile kept(m_assets.filePath(QStringLiteral("kept.bin")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("not the download's") > 0);
    kept.close();
    auto files = [&] { return QDir(m_assets.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(); };

    // Nothing is saved before the feed's end; once covers are on the disk the service stops answering.
    auto paged = makeDownload(1000);
    cloudsync::PagedZoneDownload::Outcome cut;
    std::thread running([&] { cut = paged->run(); });
    const qint64 pid = m_process->pid();
    const bool downloading = test::spinUntil([&] { return QDir(m_assets.path()).entryList(QDir::Files).size() > 2; }, 30000);
    ::kill(pid_t(pid), SIGSTOP);
    paged->cancel();
    running.join();
    ::kill(pid_t(pid), SIGCONT);
    ASSERT_TRUE(downloading);
    ASSERT_EQ(cut.saves, 0) << "the feed ended before the cancel";
    EXPECT_EQ(files(), "kept.bin");
}

TEST_F(PagedDownloadTest, ACancelBeforeTheRunSavesNothingAndSaysCancelled)
{
    modifyOnService({inMirror(folderRecord(folderName(), QStringLiteral("Folder"), kSentFromElsewhere))});
    auto paged = makeDownload(1);
    paged->cancel();
    const auto outcome = paged->run();
    ASSERT_TRUE(outcome.fetched.error) << "a cancelled download is never taken for a complete one";
    EXPECT_EQ(outcome.fetched.error->code, cloud::ErrorCode::OperationCancelled);
    EXPECT_EQ(outcome.saves, 0);
    EXPECT_FALSE(storedZoneToken());
}

TEST_F(PagedDownloadTest, AFetchFromTheBeginningIntoAStoreHoldingTheZoneIsSavedWholeAndRemovesWhatWentThere)
{
    QStringList names;
    for (int i = 0; i < 6; ++i) {
        names << folderName();
        modifyOnService({inMirror(folderRecord(names.last(), QStringLiteral("Folder %1").arg(i), kSentFromElsewhere))});
    }
    const auto first = download(1);
    ASSERT_FALSE(first.fetched.error);
    ASSERT_EQ(first.applied, 6);

    // One the service no longer has and sends no deletion of (its tombstone gone): it came from there
    // before, so it has a base tag here.
    const QString forgotten = folderName();
    cloudsync::FetchedZone earlier;
    earlier.zoneID = cloud::RecordZoneID::libraryMirror();
    const cloud::Record record = inMirror(folderRecord(forgotten, QStringLiteral("Forgotten"), kSentFromElsewhere));
    earlier.changes.append({record.recordID(), record.recordType(), record});
    cloudsync::FetchedChanges changes;
    changes.zones = {earlier};
    cloudsync::ServerRecordWriter writer({m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path(),
                                          m_persistence->cloudPersistentStore()});
    ASSERT_TRUE(writer.write(cloud::DatabaseScope::Private, changes).ok());
    ASSERT_TRUE(parents({QStringLiteral("Folder")}).contains(forgotten));
    // Deleted on the service too, with its deletion in the feed.
    modifyOnService({}, {cloud::RecordID{names.first(), cloud::RecordZoneID::libraryMirror()}});
    // The token lost (expired, or dropped after an export): the next fetch is from the beginning.
    const cloudsync::SyncMetadataKeys keys(m_manager->accountScope());
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_persistence->coordinator().shared_from_this());
    context->performAndWait([&] {
        store::SaveMetadata metadata;
        metadata.store = m_persistence->cloudPersistentStore();
        metadata.values.insert(keys.zoneToken(cloud::DatabaseScope::Private, cloud::RecordZoneID::libraryMirror()), std::nullopt);
        ASSERT_TRUE(context->addSaveMetadata(metadata).ok());
        ASSERT_TRUE(context->save().ok());
    });

    const auto again = download(1);
    ASSERT_FALSE(again.fetched.error);
    ASSERT_FALSE(again.writeError);
    EXPECT_EQ(again.saves, 1) << "the removal after it needs the whole feed";
    const QHash<QString, QString> folders = parents({QStringLiteral("Folder")});
    EXPECT_FALSE(folders.contains(forgotten)) << "the service no longer has it, so neither does this store";
    EXPECT_FALSE(folders.contains(names.first())) << "deleted on the service, so here";
    EXPECT_EQ(folders.size(), 5);
    EXPECT_TRUE(storedZoneToken());
}

}  // namespace
