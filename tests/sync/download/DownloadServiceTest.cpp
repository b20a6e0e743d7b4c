/*
 * Runs the downloading side of sync against a live service process: records are saved or deleted
 * there as if by another device, a sync, pull, fetch or write runs here, and the local stores, the
 * pending changes and the saved tokens are then inspected. The tests share the fixture's
 * persistence manager, its sync manager with an operation queue, the chains that put work on that
 * queue, and a folder for downloaded assets. Some tests drive the chains; others hand made-up
 * changes straight to the writer, which lets them fix the order, the change tags or the faults
 * exactly. Work finishes on other threads, so a test waits for the queue, an operation or a
 * callback before it reads a result.
 */
#include "DownloadFixture.h"

#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/ModifySubscriptionsOperation.h"
#include "platform/cloud/UploadAssetsOperation.h"
#include "platform/cloud/PushClient.h"
#include "platform/store/SaveMetadata.h"
#include "sync/download/DownloadedAssetFiles.h"
#include "sync/download/SaveChangedRecordsToCoreDataOperation.h"
#include "sync/download/ServerRecordWriter.h"
#include "sync/download/SyncMetadataKeys.h"
#include <QDir>
#include <QUuid>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <thread>

#include <signal.h>
#include <sqlite3.h>
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/SaveMetadata.h"
#include "support/InterceptingProxy.h"
#include "support/WaitHelpers.h"
#include "sync/download/FetchRecordChangesForCloudKitZoneOperation.h"
#include "sync/download/ServerRecordWriter.h"
#include "sync/download/SyncMetadataKeys.h"

using namespace downloadtest;
using namespace std::chrono_literals;

namespace {

// A fixed moment in the past. Edits dated with the current time are later than it and its small
// offsets, and pairs such as 10 s against 20 s after it settle which edit is newer without reading
// the clock.
const QDateTime kEarlier = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);

// The bytes sent to the service as an asset by `device`: the asset as records name it (no hash when
// the upload failed).
cloud::Asset uploadedAsset(const std::shared_ptr<cloud::ServiceTransport> &device, const QByteArray &bytes)
{
    // The directory and its file vanish when the function returns, which is why the upload is
    // waited for below instead of being left to run.
    QTemporaryDir upload;
    QFile file(upload.filePath(QStringLiteral("asset.bin")));
    // A short write counts as a failure too. The default asset returned here has no hash, and the
    // callers assert on the hash before they use the asset.
    if (!upload.isValid() || !file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    // Closing flushes QFile's buffer, so the bytes are on disk before the operation is handed the
    // path.
    file.close();
    auto assets = std::make_shared<cloud::UploadAssetsOperation>(device, QList<cloud::Asset>{cloud::Asset{file.fileName(), {}, 0}});
    assets->start();
    assets->waitUntilFinished();
    // The results are keyed by the local path that was uploaded. A path missing from them gives a
    // default asset, the same answer as an error.
    return assets->error() ? cloud::Asset{} : assets->uploaded().value(file.fileName());
}

}  // namespace

TEST_F(DownloadTest, RecordsAnotherDeviceWroteArriveInTheStoreWithEveryField)
{
    const QString name = folderName();
    modifyOnService({folderRecord(name, QStringLiteral("Maths"), kEarlier)});
    ASSERT_TRUE(fullSync());

    auto folder = localFolder(name);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->name(), QStringLiteral("Maths"));
    // The order, icon and tag values below are not passed in by this test: they are what
    // folderRecord fills in, so a change to that helper has to be repeated here.
    EXPECT_EQ(folder->order(), 2.5);
    EXPECT_EQ(folder->icon_name(), QStringLiteral("star"));
    EXPECT_EQ(folder->icon_type(), 3);
    EXPECT_EQ(folder->icon_color(), 7);
    EXPECT_EQ(folder->parenttag(), QStringLiteral("tag-1"));
    EXPECT_EQ(folder->added(), kEarlier.addDays(-1));
    EXPECT_EQ(folder->lastUpdate(), kEarlier);
    EXPECT_TRUE(cloud::isCurrentUserOwnerName(folder->ownername().value_or(QString())));
    EXPECT_TRUE(pendingEntries().isEmpty()) << "what came from the service is no local change to send back";
    // The fallback is true, so a flag that was never written fails as well: a successful sync has
    // to have stored false explicitly.
    EXPECT_FALSE(m_defaults->boolIfPresent(QLatin1String(cloudsync::kUploadFailedPrivateKey)).value_or(true));

    // A second sync asks only for what is new: nothing changes, nothing is pending.
    ASSERT_TRUE(fullSync());
    EXPECT_TRUE(localFolder(name));
    EXPECT_TRUE(pendingEntries().isEmpty());
}

// Three folders stand for the three cases a fetch from the beginning must tell apart: synced and
// since deleted on the service, synced and still there, and made here but never uploaded. Both the
// first and the last are absent from the service's answer, yet only the first may be removed.
TEST_F(DownloadTest, AFetchFromTheBeginningRemovesWhatTheServiceNoLongerHasAndKeepsWhatWasNeverSent)
{
    const QString gone = folderName();
    const QString kept = folderName();
    modifyOnService({folderRecord(gone, QStringLiteral("Gone"), kEarlier), folderRecord(kept, QStringLiteral("Kept"), kEarlier)});
    ASSERT_TRUE(fullSync());
    ASSERT_TRUE(localFolder(gone));

    // A folder made here and not yet uploaded.
    const QString newHere = folderName();
    auto context = m_persistence->newWritingContext();
    context->performAndWait([&] {
        auto folder = context->insertNewObject<persistence::Folder>();
        folder->setRecordName(newHere);
        // The persistence manager has more than one store, so the new object is placed in the
        // shared one by hand, before the save that writes it.
        ASSERT_TRUE(context->assignObject(folder, m_persistence->sharedPersistentStore()).ok());
        ASSERT_TRUE(context->save().ok());
    });
    m_persistence->savePrivateObjectContext({});
    // The folder may become visible to localFolder only after events have run, so they are
    // processed in slices of at most 10 ms for up to five seconds. Running out of time fails
    // nothing here; the last expectation of the test then reports the missing folder.
    QDeadlineTimer saved(5000);
    while (!localFolder(newHere) && !saved.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    // Deleted after the first sync, so the local copy exists and the tokens saved so far are older
    // than the deletion.
    modifyOnService({}, {cloud::RecordID{gone, cloud::RecordZoneID::myZone()}});
    // Forget the tokens, as after an expired one: the next fetch starts from the beginning.
    const cloudsync::SyncMetadataKeys keys(m_manager->accountScope());
    auto forget = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                      m_persistence->coordinator().shared_from_this());
    forget->performAndWait([&] {
        store::SaveMetadata metadata;
        metadata.store = m_persistence->sharedPersistentStore();
        // Both the database's and the zone's token are cleared. With the zone's token left in
        // place, the zone could be resumed from it and the deletion would arrive as an ordinary
        // change, which is not the path under test.
        metadata.values.insert(keys.databaseToken(cloud::DatabaseScope::Private), std::nullopt);
        metadata.values.insert(keys.zoneToken(cloud::DatabaseScope::Private, cloud::RecordZoneID::myZone()), std::nullopt);
        ASSERT_TRUE(forget->addSaveMetadata(metadata).ok());
        ASSERT_TRUE(forget->save().ok());
    });

    ASSERT_TRUE(fullSync());
    EXPECT_FALSE(localFolder(gone)) << "deleted elsewhere, it must not come back";
    EXPECT_TRUE(localFolder(kept));
    EXPECT_TRUE(localFolder(newHere)) << "never sent, so the service's silence says nothing about it";
}

// The library mirroring's zone has a change feed of its own: the full sync of "myZone" brings none of
// its records into the "Shared" store, and the zone's deletion takes none of the user's objects with it.
TEST_F(DownloadTest, TheLibraryMirrorsZoneIsLeftToTheMirroring)
{
    // Creates or deletes the zone with one operation: the same one-element list goes in as the
    // zones to save or as the zones to delete, and the other argument stays empty.
    auto makeMirrorZone = [&](bool remove) {
        const QList<cloud::RecordZoneID> zone{cloud::RecordZoneID::libraryMirror()};
        auto modify = std::make_shared<cloud::ModifyRecordZonesOperation>(
            m_other, cloud::DatabaseScope::Private, remove ? QList<cloud::RecordZoneID>{} : zone,
            remove ? zone : QList<cloud::RecordZoneID>{});
        modify->start();
        modify->waitUntilFinished();
        // A failed ASSERT returns from this lambda only, so the test body would run on after it.
        // The error is dereferenced just for the failure text, which GoogleTest builds only when
        // the check fails.
        ASSERT_FALSE(modify->error()) << modify->error()->message.toStdString();
    };
    // The zone has to exist before a record can be saved into it below.
    makeMirrorZone(false);
    const QString mirrored = folderName();
    cloud::Record inMirror = folderRecord(mirrored, QStringLiteral("Mirrored"), kEarlier);
    // The zone is part of a record's ID, so the record is built anew with the same type and name
    // under the mirror's zone. The new record carries none of the fields set on the old one, hence
    // the name set again on the next line.
    inMirror = cloud::Record(inMirror.recordType(), cloud::RecordID{mirrored, cloud::RecordZoneID::libraryMirror()});
    inMirror.setValue(QStringLiteral("name"), cloud::RecordScalar{QStringLiteral("Mirrored")});
    const QString own = folderName();
    // Both records are saved before the same sync, so the arrival of the second shows that the
    // sync did run and that the absence of the first is no accident.
    modifyOnService({inMirror, folderRecord(own, QStringLiteral("Own"), kEarlier)});

    ASSERT_TRUE(fullSync());
    EXPECT_TRUE(localFolder(own));
    EXPECT_FALSE(localFolder(mirrored)) << "a record of the mirroring's zone reached the \"Shared\" store";

    makeMirrorZone(true);
    ASSERT_TRUE(fullSync());
    EXPECT_TRUE(localFolder(own)) << "the mirroring's zone went, and took the user's own folder with it";
    EXPECT_TRUE(pendingEntries().isEmpty());
}

// Runs the service with a retention and a prune interval of 1 each, so that a deletion is
// forgotten there within the time a test can afford to sleep.
class ExpiringTokensTest : public DownloadTest {
protected:
    QStringList serviceArguments() const override
    {
        // Each option and its value are separate entries, as a process argument list needs them.
        return {QStringLiteral("--tombstone-retention"), QStringLiteral("1"), QStringLiteral("--prune-interval"),
                QStringLiteral("1")};
    }
};

TEST_F(ExpiringTokensTest, AnExpiredTokenLeadsToAFullFetchWithoutZombies)
{
    const QString gone = folderName();
    const QString kept = folderName();
    modifyOnService({folderRecord(gone, QStringLiteral("Gone"), kEarlier), folderRecord(kept, QStringLiteral("Kept"), kEarlier)});
    ASSERT_TRUE(fullSync());
    modifyOnService({}, {cloud::RecordID{gone, cloud::RecordZoneID::myZone()}});
    // The sleep has to outlast the retention and a prune interval together. Cut too short, the
    // deletion would still be delivered as a normal change, and the test would pass without ever
    // meeting an expired token.
    QThread::msleep(3500);  // the tombstone is pruned: the stored token now predates it
    ASSERT_TRUE(fullSync());
    // The service no longer reports this deletion, so the folder can go only because the full
    // fetch does not list it.
    EXPECT_FALSE(localFolder(gone));
    EXPECT_TRUE(localFolder(kept));
}

TEST_F(DownloadTest, AServiceGoneMidSyncStopsTheChainAndTheNextSyncCatchesUp)
{
    const QString name = folderName();
    modifyOnService({folderRecord(name, QStringLiteral("Later"), kEarlier)});
    // Atomic because the upload callback may run on one of the queue's threads while the counter
    // belongs to the test's thread.
    std::atomic<int> uploads{0};
    // The fixture's chains are replaced by ones whose upload step just counts and reports a
    // default outcome at once. The step has to call done, as that is how the chain learns that the
    // upload is over.
    m_chains = std::make_unique<cloudsync::SyncChains>(cloudsync::SyncChains::Dependencies{
        m_manager.get(), m_persistence.get(), m_assets.path(),
        [&](cloud::DatabaseScope, std::function<void(cloudsync::UploadOutcome)> done) {
            ++uploads;
            done({});
        }});
    // Read while the process is alive: the restart below must listen on the same port, since the
    // fixture's transports keep the address they were given.
    const quint16 port = m_process->port();
    // The service dies while the chain runs: held back until the queue starts it.
    m_manager->operationQueue().setSuspended(true);
    // Starts at -1 so that a callback that never came is told apart from one that reported
    // failure, which stores 0.
    std::atomic<int> result{-1};
    ASSERT_TRUE(m_chains->performFullSync([&](bool ok) { result.store(ok ? 1 : 0); }));
    // The chain is queued but held by the suspension, so its first request is sure to meet a dead
    // service. Killing it after the queue is released would leave that to timing.
    m_process->kill();
    m_manager->operationQueue().setSuspended(false);
    m_manager->operationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(result.load(), 0) << "a failed fetch is no success";
    EXPECT_EQ(uploads.load(), 0) << "nothing is uploaded after a failed download";
    // Here the fallback is false, the reverse of the check after a good sync: the failure has to
    // be recorded, and a missing flag does not count.
    EXPECT_TRUE(m_defaults->boolIfPresent(QLatin1String(cloudsync::kUploadFailedPrivateKey)).value_or(false));
    EXPECT_FALSE(m_manager->syncDone_Private.load());
    EXPECT_FALSE(localFolder(name));
    const cloudsync::SyncMetadataKeys keys(m_manager->accountScope());
    // No sync has succeeded in this test, so a token found here could only come from the failed
    // one. It would make the next sync skip the record that never arrived.
    auto token = store::readSaveMetadata(m_persistence->coordinator(), m_persistence->sharedPersistentStore(),
                                         keys.databaseToken(cloud::DatabaseScope::Private));
    ASSERT_TRUE(token.ok());
    EXPECT_FALSE(token.value()) << "no token moves ahead of records that were not saved";

    startService(port);  // same data, same port
    ASSERT_TRUE(fullSync());
    EXPECT_TRUE(localFolder(name));
    // The counter was still 0 after the failed sync, so both uploads belong to this one: one for
    // the private and one for the shared database.
    EXPECT_EQ(uploads.load(), 2);  // once per database
}

TEST_F(DownloadTest, WithSyncOffNoEntryPointSendsAnything)
{
    m_defaults->setBool(QLatin1String(cloudsync::kICloudSyncPreferenceKey), false);
    // Changing the stored setting is not enough; the manager has to be told to apply it before the
    // entry points are tried.
    m_manager->applySyncPreference();
    // The baseline is taken after the preference is applied, so requests made while the fixture
    // was set up are not counted against the calls below.
    const qsizetype before = requestLog().size();
    // The three entry points report false instead of accepting work, and the empty queue checked
    // after them shows that nothing was added on the way.
    EXPECT_FALSE(m_chains->performFullSync());
    EXPECT_FALSE(m_chains->fetchChangesForNotification(cloud::DatabaseScope::Private, nullptr));
    EXPECT_FALSE(m_chains->handlePush(cloud::PushHint{cloud::DatabaseScope::Private, QStringLiteral("private-changes")}));
    EXPECT_EQ(m_manager->operationQueue().operationCount(), 0);
    // Even chains built directly (as other parts used to) send nothing: the endpoint refuses.
    m_chains->addFullSyncOperations(nullptr, cloud::DatabaseScope::Private, {});
    m_manager->operationQueue().waitUntilAllOperationsAreFinished();
    // A request sent in spite of the preference may reach the service's log a little late; the
    // pause gives it time to show up before the lengths are compared.
    QThread::msleep(200);
    EXPECT_EQ(requestLog().size(), before) << requestLog().join(QLatin1Char('\n')).toStdString();
}

// Pulls are queued from the push channel's thread and the main thread alike. Each holds the queue while
// it adds its chain; none may leave it held, nor lift a suspension the queue's owner set meanwhile.
TEST_F(DownloadTest, PullsQueuedFromTwoThreadsAtOnceLeaveTheQueueAsTheyFoundIt)
{
    foundation::OperationQueue &queue = m_manager->operationQueue();
    constexpr int kPullsPerThread = 20;
    // The counters are captured by reference in callbacks that run after the loop has ended, so
    // the test has to wait for the last callback before they go out of scope.
    std::atomic<int> finished{0};
    std::atomic<int> succeeded{0};
    const auto pullMany = [&] {
        for (int i = 0; i < kPullsPerThread; ++i) {
            EXPECT_TRUE(m_chains->fetchChangesForNotification(cloud::DatabaseScope::Private, nullptr, [&](bool ok) {
                // The success is counted before the finish. The waiting thread watches only the
                // finish count, so once that reaches its goal the success count is final too.
                succeeded += ok ? 1 : 0;
                ++finished;
            }));
        }
    };
    // Each thread queues 20 pulls, 40 together, and both run at once so that their holds on the
    // queue overlap.
    std::thread push(pullMany);
    std::thread other(pullMany);
    push.join();
    other.join();
    // A suspension set by the owner and a hold taken while a chain is added are separate states,
    // so each is checked. Both threads have been joined, so no hold may remain even if pulls are
    // still running.
    EXPECT_FALSE(queue.isSuspended());
    EXPECT_FALSE(queue.isHeldBack());
    ASSERT_TRUE(test::waitUntil([&] { return finished.load() == 2 * kPullsPerThread; }, 30s)) << finished.load();
    EXPECT_EQ(succeeded.load(), 2 * kPullsPerThread);

    // A pull inside the owner's suspension starts nothing, and leaves the queue suspended.
    queue.setSuspended(true);
    // Captured by reference like the counters, so the wait at the end of the test also keeps the
    // late callback from writing to a variable that is gone.
    std::atomic<bool> pulled{false};
    std::thread late([&] {
        EXPECT_TRUE(m_chains->fetchChangesForNotification(cloud::DatabaseScope::Private, nullptr,
                                                          [&](bool) { pulled = true; }));
    });
    // Joining ends only the call that queues the pull. It returns true although nothing can run
    // yet: accepted means queued, not done.
    late.join();
    EXPECT_TRUE(queue.isSuspended());
    // Gives a chain that was started by mistake time to show itself. The pause can only miss a
    // fault, never cause a failure on a slow machine.
    QThread::msleep(50);
    EXPECT_FALSE(pulled.load());
    queue.setSuspended(false);
    EXPECT_TRUE(test::waitUntil([&] { return pulled.load(); }, 30s));
}

TEST_F(DownloadTest, APushKeepsAnEditMadeDuringThePackagersCountdown)
{
    const QString edited = folderName();
    const QString other = folderName();
    modifyOnService({folderRecord(edited, QStringLiteral("Before"), kEarlier), folderRecord(other, QStringLiteral("Other"), kEarlier)});
    ASSERT_TRUE(fullSync());

    // Edited here; the packager has not uploaded it yet. Meanwhile the other device changes both
    // folders, with an older edit of the first.
    editLocally(edited, QStringLiteral("Mine"), QDateTime::currentDateTimeUtc());
    modifyOnService({folderRecord(edited, QStringLiteral("Theirs"), kEarlier.addSecs(60)),
                     folderRecord(other, QStringLiteral("Other changed"), kEarlier.addSecs(60))});

    std::atomic<int> pulled{-1};
    // The follow-up is handed to the chain, which runs it after its own work. Waiting for it is
    // how this test knows that the pull is over.
    auto followUp = std::make_shared<foundation::BlockOperation>();
    ASSERT_TRUE(m_chains->fetchChangesForNotification(cloud::DatabaseScope::Private, followUp,
                                                      [&](bool ok) { pulled.store(ok ? 1 : 0); }));
    followUp->waitUntilFinished();
    EXPECT_EQ(pulled.load(), 1);
    // The local edit carries the current time and the service's edit is one minute after kEarlier,
    // so the local one is the later of the two.
    EXPECT_EQ(localFolder(edited)->name(), QStringLiteral("Mine")) << "the newer local edit is not overwritten";
    EXPECT_EQ(localFolder(other)->name(), QStringLiteral("Other changed"));
    bool stillPending = false;
    // The entry is searched by record name because the list may hold entries of other records as
    // well.
    for (const auto &entry : pendingEntries())
        stillPending = stillPending || entry.recordName == edited;
    EXPECT_TRUE(stillPending) << "the edit still waits for its upload";
}

// A push that names the zones it changed is pulled from those zones' feeds alone; the database's token
// stays where it was, so what a lost push announced still comes with the next pull.
TEST_F(DownloadTest, APushNamingItsZonesSparesTheDatabasesFeedAndMissesNothing)
{
    const QString first = folderName();
    modifyOnService({folderRecord(first, QStringLiteral("First"), kEarlier)});
    ASSERT_TRUE(fullSync());
    const cloudsync::SyncMetadataKeys keys(m_manager->accountScope());
    // EXPECT is used because GoogleTest's ASSERT macros cannot return from a function with a
    // result. A failed read and a missing token both come back as nullopt, but the failed read is
    // also reported.
    auto databaseToken = [&] {
        auto read = store::readSaveMetadata(m_persistence->coordinator(), m_persistence->sharedPersistentStore(),
                                            keys.databaseToken(cloud::DatabaseScope::Private));
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value() : std::nullopt;
    };
    const std::optional<QString> tokenBefore = databaseToken();
    ASSERT_TRUE(tokenBefore);
    // Sends one push and returns which change feeds the pull read, in order, each with its status.
    // The service's own request log is the evidence, so the result does not rest on what the
    // client says it did.
    auto pull = [&](std::optional<QList<cloud::RecordZoneID>> zones) {
        std::atomic<int> pulled{-1};
        const qsizetype logged = requestLog().size();
        EXPECT_TRUE(m_chains->handlePush(cloud::PushHint{cloud::DatabaseScope::Private, QStringLiteral("private-changes"), zones},
                                         [&](bool ok) { pulled.store(ok ? 1 : 0); }));
        // The queue must be drained before the log is read: requests still to come would be
        // missing from the list.
        m_manager->operationQueue().waitUntilAllOperationsAreFinished();
        EXPECT_EQ(pulled.load(), 1);
        QStringList feeds;
        // Only lines added since the push are looked at. A line is split at spaces: the field at
        // index 2 is the path, of which the last part is kept, and the one at index 3 is the
        // status. A path ending in /changes/zone with status 200 gives "zone 200".
        for (const QString &line : requestLog().mid(logged))
            if (line.contains(QLatin1String("/changes/")))
                feeds.append(line.section(QLatin1Char(' '), 2, 2).section(QLatin1Char('/'), -1) + QLatin1Char(' ') +
                             line.section(QLatin1Char(' '), 3, 3));
        return feeds;
    };

    // One push and what its pull must do. The cases run in order on the same stores, so a case
    // starts from what the earlier ones left behind.
    struct Case {
        const char *what;
        // No value means a push that names nothing, which is not the same as a push with a list of
        // zones.
        std::optional<QList<cloud::RecordZoneID>> zones;
        QStringList feeds;  // last part of each change feed's path and its HTTP status, in order
        bool arrives;       // the folders saved so far are here after its pull
    };
    // The order matters. The second case leaves its folder on the service, so that the third has
    // to bring two folders, the missed one and its own. In the last case the first zone feed
    // answers 200 although the zone does not exist, so the fall back to the database's feed cannot
    // hang on the HTTP status.
    const QList<Case> cases{
        {"the changed zone named", QList{cloud::RecordZoneID::myZone()}, {QStringLiteral("zone 200")}, true},
        // Only the mirroring's zone named: "myZone" is not read, as if its own push were lost ...
        {"another zone named", QList{cloud::RecordZoneID::libraryMirror()}, {}, false},
        // ... and the next push that names nothing reads the database's feed, which still lists it.
        {"nothing named", std::nullopt, {QStringLiteral("database 200"), QStringLiteral("zone 200")}, true},
        // A zone the service does not have: the database's feed tells what there is.
        {"a zone the service lacks", QList{cloud::RecordZoneID{QStringLiteral("Gone"), QString::fromLatin1(cloud::kCurrentUserOwnerName)}},
         {QStringLiteral("zone 200"), QStringLiteral("database 200"), QStringLiteral("zone 200")}, true},
    };
    QStringList waiting;  // saved on the service, not yet here
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        waiting.append(folderName());
        modifyOnService({folderRecord(waiting.last(), QStringLiteral("Pushed"), kEarlier)});
        EXPECT_EQ(pull(each.zones), each.feeds);
        // A case that brings nothing keeps its name in the waiting list, and the next case that
        // reads the database's feed must account for it.
        if (!each.arrives) {
            EXPECT_FALSE(localFolder(waiting.last()));
            // tokenBefore is read once, ahead of the loop. A case of this kind placed after one
            // that reads the database's feed would be compared with a token that may have moved
            // since.
            EXPECT_EQ(databaseToken(), tokenBefore) << "a pull that did not read the database's feed moved its token";
            continue;
        }
        for (const QString &name : std::as_const(waiting))
            EXPECT_TRUE(localFolder(name)) << name.toStdString();
        // Cleared only after each waiting folder was found, so the next case is answerable for its
        // own folder alone.
        waiting.clear();
    }
    EXPECT_TRUE(localFolder(first));
    EXPECT_TRUE(pendingEntries().isEmpty());
}

TEST_F(DownloadTest, AnEditThatLosesIsAcknowledgedAndNotSent)
{
    const QString name = folderName();
    modifyOnService({folderRecord(name, QStringLiteral("Before"), kEarlier)});
    ASSERT_TRUE(fullSync());
    // The edit here is dated 10 s after kEarlier and the service's 20 s after it, so by date the
    // service's wins. Both are later than the version synced first, which makes this a real
    // conflict between two changes.
    editLocally(name, QStringLiteral("Mine, older"), kEarlier.addSecs(10));
    modifyOnService({folderRecord(name, QStringLiteral("Theirs, newer"), kEarlier.addSecs(20))});
    ASSERT_TRUE(fullSync());
    EXPECT_EQ(localFolder(name)->name(), QStringLiteral("Theirs, newer"));
    EXPECT_TRUE(pendingEntries().isEmpty()) << "the losing edit is never uploaded";
}

// A record fetched again with the tag this store keeps for it has not changed on the service since: the
// local edit of it wins whatever the dates say. With another tag the later date decides.
TEST_F(DownloadTest, TheBaseTagKeptHereDecidesARecordAFetchBringsThatWasEditedHereToo)
{
    // Whether the service's copy carries the tag kept here, and the folder name that must be left
    // after the write.
    struct Case {
        const char *name;
        bool sameTag;
        const char *kept;
    };
    // In both cases the local edit is dated +10 s and the service's +20 s. With the same tag the
    // older local name stays; with "-since" added to the tag the dates decide and the service's
    // name replaces it. Only the tag differs, so only the tag can explain the result.
    const Case cases[] = {
        {"the service's copy is the one this store last saw", true, "Mine, older"},
        {"the service's copy changed since", false, "Theirs, newer"},
    };
    const cloudsync::SyncMetadataKeys keys(m_manager->accountScope());
    // Each case uses a folder of its own, so the edit and the tag left by one cannot influence the
    // other.
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        const QString name = folderName();
        modifyOnService({folderRecord(name, QStringLiteral("Before"), kEarlier)});
        ASSERT_TRUE(fullSync());
        const auto base = store::readSaveMetadata(m_persistence->coordinator(), m_persistence->sharedPersistentStore(), keys.recordTag(name));
        // Both cases derive their tag from this one, and it is dereferenced below, so the test
        // stops here if the sync did not save it.
        ASSERT_TRUE(base.ok() && base.value() && !base.value()->isEmpty());
        editLocally(name, QStringLiteral("Mine, older"), kEarlier.addSecs(10));

        // This record is never sent to the service, which would choose the tag itself. It goes to
        // the writer by hand with the tag the case needs.
        cloud::Record theirs = folderRecord(name, QStringLiteral("Theirs, newer"), kEarlier.addSecs(20));
        theirs.setRecordChangeTag(each.sameTag ? *base.value() : *base.value() + QStringLiteral("-since"));
        cloudsync::FetchedZone zone;
        zone.zoneID = cloud::RecordZoneID::myZone();
        zone.changes.append({theirs.recordID(), theirs.recordType(), theirs});
        cloudsync::FetchedChanges changes;
        changes.zones.append(zone);
        cloudsync::ServerRecordWriter writer({m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path()});
        const auto written = writer.write(cloud::DatabaseScope::Private, changes);
        ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
        EXPECT_EQ(localFolder(name)->name(), QLatin1String(each.kept));
    }
}

// The writer gives up before its save when the store's local changes or base tags cannot be read (a
// row of the store's file gone bad): the files the fetch downloaded the records' assets into go all the
// same, as nothing writes those changes again, and only those inside the asset folder.
TEST_F(DownloadTest, AWriteThatFailsBeforeItsSaveStillRemovesTheFilesItWasToRead)
{
    // A fault in the store's file and the kind of fetch that makes the writer run into it.
    struct Case {
        const char *name;
        const char *fault;  // run on the "Shared" store's file from another connection
        bool fromScratch;   // a fetch from the beginning, which reads every base tag kept
    };
    // The first fault adds a row to the change log that makes reading it fail. The second replaces
    // the metadata table with one that lacks the usual columns; it is paired with a fetch from the
    // beginning because that one reads the base tags up front. Otherwise the broken table could go
    // unnoticed until the save, which is not the failure meant here.
    const Case cases[] = {
        {"the local changes cannot be read", "INSERT INTO Z_CHANGELOG (kind, entity, pk, recordName) VALUES (9, 'Folder', 1, 'Folder.X')", false},
        {"the base tags cannot be read", "DROP TABLE IF EXISTS Z_SAVEMETA; CREATE TABLE Z_SAVEMETA (other TEXT)", true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        // Each case damages a store of its own in a fresh folder, so the fixture's stores stay
        // intact and the first fault does not carry over to the second case.
        QTemporaryDir data;
        auto created = persistence::PersistenceManager::create(data.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        const std::shared_ptr<persistence::PersistenceManager> stores = created.value();
        const QString name = folderName();
        // The damage is done over a separate SQLite connection, after the manager has created its
        // tables and before the writer reads them.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(stores->sharedPersistentStore()->filePath()).constData(), &db), SQLITE_OK);
        // The result is kept and checked only after the close, so that a failed statement does not
        // leave the connection open when the ASSERT returns.
        const int faulted = sqlite3_exec(db, each.fault, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(faulted, SQLITE_OK);

        // The QFile is closed when the lambda returns, so the bytes are on disk by the time the
        // caller goes on.
        auto writeFile = [](const QString &path) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("bytes of an asset");
        };
        const QString downloaded = m_assets.filePath(name + QStringLiteral(".cover"));
        writeFile(downloaded);
        // A second folder, standing for a file that belongs to someone else. The record names this
        // file in the same way as the downloaded one, so only its place tells the writer to leave
        // it alone.
        QTemporaryDir elsewhere;
        const QString notDownloaded = elsewhere.filePath(QStringLiteral("thumb.png"));
        writeFile(notDownloaded);
        cloud::Record theirs = folderRecord(name, QStringLiteral("Theirs"), kEarlier);
        theirs.setValue(QStringLiteral("cover"), cloud::RecordScalar{cloud::Asset{downloaded}});
        theirs.setValue(QStringLiteral("thumb"), cloud::RecordScalar{cloud::Asset{notDownloaded}});
        cloudsync::FetchedZone zone;
        zone.zoneID = cloud::RecordZoneID::myZone();
        zone.changes.append({theirs.recordID(), theirs.recordType(), theirs});
        // Passed on from the case: it decides whether the writer takes the path that needs the
        // base tags.
        zone.fromScratch = each.fromScratch;
        cloudsync::FetchedChanges changes;
        changes.zones.append(zone);

        cloudsync::ServerRecordWriter writer({stores.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path()});
        const auto written = writer.write(cloud::DatabaseScope::Private, changes);
        // Has to stop the test: the lines below read the error, and the checks on the files would
        // say nothing about a write that went through.
        ASSERT_FALSE(written.ok()) << "the fault did not reach the writer";
        // Refused before the save, which would say the metadata's table has no such column.
        EXPECT_FALSE(written.error().message.contains(QStringLiteral("no column named"))) << written.error().message.toStdString();
        EXPECT_FALSE(QFile::exists(downloaded)) << "the downloaded file stayed behind";
        EXPECT_TRUE(QFile::exists(notDownloaded)) << "a file outside the asset folder is not the writer's";
    }
}

TEST_F(DownloadTest, ANewStoreFileGetsADeviceIDOfItsOwn)
{
    const QString first = m_manager->deviceID();
    EXPECT_FALSE(first.isEmpty());
    // The same settings file beside a new data folder: another store, another ID.
    QTemporaryDir otherData;
    auto created = persistence::PersistenceManager::create(otherData.path(), {});
    ASSERT_TRUE(created.ok());
    cloudsync::CloudKitManager sameSettings(*m_defaults);
    // The manager is tied to a store when the chains are built around both, so its device ID is
    // read only after this line.
    cloudsync::SyncChains chains({&sameSettings, created.value().get(), m_assets.path(), {}});
    EXPECT_NE(sameSettings.deviceID(), first);
    // The first store keeps its own across a restart.
    cloudsync::CloudKitManager restarted(*m_defaults);
    // A new manager and new chains on the first store stand for a restart. Both managers here use
    // the same settings, so the ID has to depend on the store and not on the settings.
    cloudsync::SyncChains again({&restarted, m_persistence.get(), m_assets.path(), {}});
    EXPECT_EQ(restarted.deviceID(), first);
}

// Four folders separate the two conditions of the removal, the owner and the store. The same owner
// appears in both stores, and the shared store holds three different owners; only the folder that
// matches on both counts may go.
TEST_F(DownloadTest, ALostSharedZoneRemovesOnlyWhatLiesInItInTheSharedStore)
{
    const QString own = folderName();
    const QString bobsShared = folderName();
    const QString bobsInCloud = folderName();
    const QString carols = folderName();
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_persistence->coordinator().shared_from_this());
    context->performAndWait([&] {
        // Puts a folder with the given owner into the given store. A failed ASSERT leaves only
        // this lambda, and the save after the calls is checked on its own.
        auto add = [&](const QString &name, const std::optional<QString> &owner, store::PersistentStore *where) {
            auto folder = context->insertNewObject<persistence::Folder>();
            folder->setRecordName(name);
            folder->setOwnername(owner);
            ASSERT_TRUE(context->assignObject(folder, where).ok());
        };
        add(own, std::nullopt, m_persistence->sharedPersistentStore());
        add(bobsShared, QStringLiteral("_bob"), m_persistence->sharedPersistentStore());
        add(bobsInCloud, QStringLiteral("_bob"), m_persistence->cloudPersistentStore());
        add(carols, QStringLiteral("_carol"), m_persistence->sharedPersistentStore());
        ASSERT_TRUE(context->save().ok());
    });
    cloudsync::FetchedChanges changes;
    // A zone is identified by its name and its owner, so this is Bob's zone and neither the user's
    // own nor Carol's, though all of them bear the same name.
    changes.deletedZones = {cloud::RecordZoneID::myZone(QStringLiteral("_bob"))};
    cloudsync::ServerRecordWriter writer({m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path()});
    ASSERT_TRUE(writer.write(cloud::DatabaseScope::Shared, changes).ok());

    EXPECT_TRUE(localFolder(own));
    EXPECT_FALSE(localFolder(bobsShared)) << "access to that share is gone";
    EXPECT_TRUE(localFolder(carols));
    // The folder in the other store is looked up by record name through a context of its own, as
    // the check concerns an object outside the shared store.
    auto check = m_persistence->newWritingContext();
    check->performAndWait([&] {
        EXPECT_TRUE(persistence::fetchObjectByRecordName(QStringLiteral("Folder"), bobsInCloud, *check))
            << "the user's own store is not the lost zone";
    });
    // Removing an object locally normally counts as a change to upload. This removal came from the
    // service, so it must not leave an entry behind.
    for (const auto &entry : pendingEntries())
        EXPECT_NE(entry.recordName, bobsShared) << "the removal is not sent to a zone the user cannot reach";
}

// The service dies after the first pages of a long download: nothing of it is applied (no record, no
// token), and the next sync brings every record exactly once.
TEST_F(DownloadTest, TheServiceKilledMidDownloadAppliesNothingAndTheNextSyncBringsEverythingOnce)
{
    QStringList names;
    // Three saves of 200 records make 600 folders, enough for the download to take several
    // requests and be cut off between them.
    for (int batch = 0; batch < 3; ++batch) {
        QList<cloud::Record> records;
        for (int i = 0; i < 200; ++i) {
            // The name is appended first, so the size used for the title on the next line already
            // counts it: the titles run from "Folder 1" to "Folder 600".
            names << folderName();
            records << folderRecord(names.last(), QStringLiteral("Folder %1").arg(names.size()), kEarlier);
        }
        modifyOnService(records);
    }
    m_chains = std::make_unique<cloudsync::SyncChains>(
        cloudsync::SyncChains::Dependencies{m_manager.get(), m_persistence.get(), m_assets.path(), {}, 5});
    const quint16 port = m_process->port();
    // Starts as true, so the check below fails if the sync never ran, and not only if it wrongly
    // reported success.
    bool synced = true;
    ASSERT_TRUE(killServiceDuring(2, [&] { synced = fullSync(); }));
    EXPECT_FALSE(synced);
    EXPECT_FALSE(localFolder(names.first())) << "a partial download is not applied";
    const cloudsync::SyncMetadataKeys keys(m_manager->accountScope());
    // Read by prefix, so that any entry whose key begins with the database token's key is found,
    // not just the exact one.
    auto tokens = store::readSaveMetadataWithPrefix(m_persistence->coordinator(), m_persistence->sharedPersistentStore(),
                                                    keys.databaseToken(cloud::DatabaseScope::Private));
    ASSERT_TRUE(tokens.ok());
    EXPECT_TRUE(tokens.value().isEmpty());

    startService(port);
    ASSERT_TRUE(fullSync());
    // Counting the folders is what shows "once": looking them up by name would find each of them
    // but would not reveal a second copy.
    int found = 0;
    auto context = m_persistence->newWritingContext();
    context->performAndWait([&] {
        // The predicate matches every folder, and the last argument limits the fetch to the shared
        // store, where the downloaded records go.
        found = int(persistence::fetchObjects(QStringLiteral("Folder"), persistence::predicateFor(QStringLiteral("TRUEPREDICATE")),
                                              *context, m_persistence->sharedPersistentStore())
                        .size());
    });
    EXPECT_EQ(found, names.size());
    EXPECT_TRUE(localFolder(names.last()));
}

// The whole road of a change from another device: its save on the service, the push channel's hint,
// the pull chain it routes to; an edit made here meanwhile (waiting for its upload) stays.
TEST_F(DownloadTest, AChangeElsewhereArrivesThroughThePushChannel)
{
    const QString edited = folderName();
    const QString other = folderName();
    modifyOnService({folderRecord(edited, QStringLiteral("Before"), kEarlier), folderRecord(other, QStringLiteral("Other"), kEarlier)});
    ASSERT_TRUE(fullSync());

    // The subscription has to be in place before the other device saves anything, or the service
    // would have nobody to tell about the change.
    auto subscribe = std::make_shared<cloud::ModifySubscriptionsOperation>(
        m_manager->transport(), cloud::DatabaseScope::Private,
        QList<cloud::Subscription>{{QStringLiteral("private-changes"), cloud::Subscription::Kind::Database, std::nullopt, std::nullopt}},
        QStringList{});
    subscribe->start();
    subscribe->waitUntilFinished();
    ASSERT_FALSE(subscribe->error());

    std::atomic<int> routed{0};
    std::atomic<bool> connected{false};
    cloud::PushClient push(m_manager->transport());
    // Both blocks are set before start, so neither the connection nor an early hint can slip by
    // unseen.
    push.connectedBlock = [&](int) { connected.store(true); };
    // Only hints that the chains accepted are counted, so a hint that was refused cannot end the
    // wait below.
    push.hintBlock = [&](const cloud::PushHint &hint) {
        if (m_chains->handlePush(hint))
            ++routed;
    };
    push.start();
    QDeadlineTimer open(10000);
    while (!connected.load() && !open.hasExpired())
        QThread::msleep(10);
    ASSERT_TRUE(connected.load());

    // Made before the other device's save, so the edit is already pending when the hint arrives.
    editLocally(edited, QStringLiteral("Mine"), QDateTime::currentDateTimeUtc());
    modifyOnService({folderRecord(edited, QStringLiteral("Theirs"), kEarlier.addSecs(60)),
                     folderRecord(other, QStringLiteral("Other changed"), kEarlier.addSecs(60))});
    QDeadlineTimer arrived(15000);
    // Both conditions are needed. The queue is also empty before the hint has come, and a routed
    // hint alone does not mean that its pull has run.
    while ((routed.load() == 0 || m_manager->operationQueue().operationCount() > 0) && !arrived.hasExpired())
        QThread::msleep(20);
    m_manager->operationQueue().waitUntilAllOperationsAreFinished();
    // The blocks refer to local variables, so the client is stopped before the checks below, of
    // which the first may leave the test early.
    push.stop();
    ASSERT_GE(routed.load(), 1);
    EXPECT_EQ(localFolder(other)->name(), QStringLiteral("Other changed"));
    EXPECT_EQ(localFolder(edited)->name(), QStringLiteral("Mine"));
}

// The service takes a zone's changes request and never answers it: once nothing has arrived for the
// stall wait, the fetch is cancelled and asked again from the same tokens, and it brings the record.
TEST_F(DownloadTest, AZoneFetchThatStallsIsAskedAgainAndBringsItsRecords)
{
    const QString name = folderName();
    modifyOnService({folderRecord(name, QStringLiteral("Stalled once"), kEarlier)});
    // Sits between the fetch and the service, so that one request can be lost while the service
    // itself stays up.
    testsupport::InterceptingProxy proxy(m_process->port());
    ASSERT_TRUE(proxy.isListening());
    // Only the first request to this path is swallowed; the repeated one goes through and can
    // bring the record.
    proxy.swallowFirst("/v1/private/changes/zone");
    // The fixture's own transport talks to the service directly, so the fetch gets a separate
    // endpoint that points to the proxy's port and uses the same session token.
    auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
    endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port())));
    // An endpoint refuses to send unless it is allowed to, and then no request would reach the
    // proxy at all.
    endpoint->setSendingAllowed(true);
    endpoint->setSessionToken(m_token);
    auto transport = std::make_shared<cloud::ServiceTransport>(endpoint);

    cloudsync::FetchRecordChangesForCloudKitZoneOperation::Dependencies dependencies{
        transport, &m_persistence->coordinator(), m_persistence->sharedPersistentStore(), m_manager->accountScope(), 0, m_assets.path()};
    // One short wait is enough, since a single request is lost. It is set to 400 ms to keep the
    // test quick.
    dependencies.stallWaits = {std::chrono::milliseconds(400)};
    auto fetch = std::make_shared<cloudsync::FetchRecordChangesForCloudKitZoneOperation>(dependencies, cloud::DatabaseScope::Private);
    std::atomic<bool> done{false};
    // The fetch blocks until it is done. Run on this thread, it would keep the proxy's events from
    // being processed, and no answer could ever come through.
    std::thread worker([&] {
        fetch->start();
        done.store(true);
    });
    const bool finished = test::waitUntil([&] {
        test::spinOnce();  // the relay runs on this thread
        return done.load();
    }, std::chrono::seconds(30));
    // Joined before the ASSERT below can return: destroying a thread that is still joinable ends
    // the whole process.
    worker.join();
    ASSERT_TRUE(finished);
    EXPECT_TRUE(proxy.swallowed());
    // Exactly one: the swallowed request stalls, and the second asking must not be taken for
    // another stall.
    EXPECT_EQ(fetch->stalls(), 1);
    const cloudsync::FetchedChanges changes = fetch->result();
    ASSERT_FALSE(changes.error) << changes.error->message.toStdString();
    ASSERT_EQ(changes.zones.size(), 1);
    // The names are gathered in a list, not a set, so that a record delivered by both askings
    // would appear twice and fail the comparison.
    QStringList names;
    for (const cloudsync::ServerChange &change : changes.zones.first().changes)
        names << change.recordID.recordName;
    EXPECT_EQ(names, QStringList{name}) << "once, from the second asking";
}

// A record with an asset (a note's cover PDF) written on another device arrives through the zone's
// changes with the asset's bytes, not only its hash; the downloaded file is not left behind.
TEST_F(DownloadTest, AnAssetOfAChangedRecordArrivesWithItsBytes)
{
    QByteArray bytes("%PDF-1.4 cover page ");
    bytes += QByteArray(3000, 'x');
    // The upload comes first because the record below refers to the asset by what the service
    // returned for it, including its hash.
    const cloud::Asset cover = uploadedAsset(m_other, bytes);
    ASSERT_FALSE(cover.sha256.isEmpty());

    // A fresh UUID keeps the name from colliding with notes of other tests or earlier rounds.
    const QString name = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    cloud::Record note(QStringLiteral("Note"), cloud::RecordID{name, cloud::RecordZoneID::myZone()});
    note.setValue(QStringLiteral("name"), cloud::RecordScalar{QStringLiteral("With a cover")});
    note.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{kEarlier});
    note.setValue(QStringLiteral("deviceid"), cloud::RecordScalar{QStringLiteral("other-device")});
    note.setValue(QStringLiteral("coverpdf"), cloud::RecordScalar{cover});
    modifyOnService({note});
    ASSERT_TRUE(fullSync());

    auto context = m_persistence->newWritingContext();
    context->performAndWait([&] {
        auto local = persistence::fetchObjectByRecordName<persistence::Note>(name, *context);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->name(), QStringLiteral("With a cover"));
        // A missing cover becomes an empty array and fails the comparison. The whole content is
        // compared, so a cover cut short fails too.
        EXPECT_EQ(local->coverpdf().value_or(QByteArray()), bytes);
    });
    EXPECT_TRUE(QDir(m_assets.path()).entryList(QDir::Files).isEmpty()) << "the downloaded file went after the save";
}

// The same bytes downloaded twice into the asset folder, by two records of one fetch or by two fetches
// of the same record, are two files: the changes given up take theirs, and the ones saved still read
// their own.
TEST_F(DownloadTest, TheSameBytesDownloadedTwiceAreReadByTheSaveAfterTheOtherIsGivenUp)
{
    QByteArray bytes("%PDF-1.4 one cover for two notes ");
    bytes += QByteArray(3000, 'y');
    const cloud::Asset cover = uploadedAsset(m_other, bytes);
    ASSERT_FALSE(cover.sha256.isEmpty());
    // The notes built here share one uploaded cover, so the service holds the bytes once while
    // each download of them has to get a file of its own.
    auto note = [&](const QString &name) {
        cloud::Record record(QStringLiteral("Note"), cloud::RecordID{name, cloud::RecordZoneID::myZone()});
        record.setValue(QStringLiteral("name"), cloud::RecordScalar{QStringLiteral("Shared cover")});
        record.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{kEarlier});
        record.setValue(QStringLiteral("deviceid"), cloud::RecordScalar{QStringLiteral("other-device")});
        record.setValue(QStringLiteral("coverpdf"), cloud::RecordScalar{cover});
        return record;
    };
    // Every change of the zone from the beginning, with its assets' bytes in files of the asset folder.
    auto fetchAll = [&] {
        // Nothing in this test saves a zone token, so a second call starts from the beginning
        // again and downloads the same records once more.
        cloudsync::FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching{
            m_manager->transport(), &m_persistence->coordinator(), m_persistence->sharedPersistentStore(), m_manager->accountScope(), 0,
            m_assets.path()};
        // Limits the fetch to this one zone, which is why the first zone of the result can be
        // taken below.
        fetching.zone = cloud::RecordZoneID::myZone();
        auto fetch = std::make_shared<cloudsync::FetchRecordChangesForCloudKitZoneOperation>(fetching, cloud::DatabaseScope::Private);
        fetch->start();
        fetch->waitUntilFinished();
        const cloudsync::FetchedChanges fetched = fetch->result();
        EXPECT_FALSE(fetched.error) << fetched.error->message.toStdString();
        return fetched.zones.isEmpty() ? QList<cloudsync::ServerChange>{} : fetched.zones.first().changes;
    };
    // The search goes by name because the second round's fetch also returns the notes saved in the
    // first. A miss is reported and gives an empty change, which the ASSERT on both records then
    // stops.
    auto changeOf = [](const QList<cloudsync::ServerChange> &changes, const QString &name) {
        for (const cloudsync::ServerChange &change : changes)
            if (change.recordID.recordName == name)
                return change;
        ADD_FAILURE() << "not fetched: " << name.toStdString();
        return cloudsync::ServerChange{};
    };
    // Gives an empty array both when the note is missing and when it has no cover; either differs
    // from the expected bytes.
    auto storedCover = [&](const QString &name) {
        QByteArray stored;
        auto context = m_persistence->newWritingContext();
        context->performAndWait([&] {
            if (auto local = persistence::fetchObjectByRecordName<persistence::Note>(name, *context))
                stored = local->coverpdf().value_or(QByteArray());
        });
        return stored;
    };

    const struct {
        const char *name;
        bool twoFetches;  // else two records of one fetch
    } cases[] = {{"two records of one fetch", false}, {"one record of two fetches", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString saved = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        const QString givenUp = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // With two fetches one note is enough, as it is downloaded twice. With one fetch two notes
        // are saved, and each brings its own copy of the cover.
        modifyOnService(c.twoFetches ? QList<cloud::Record>{note(saved)} : QList<cloud::Record>{note(saved), note(givenUp)});
        const QList<cloudsync::ServerChange> first = fetchAll();
        // In the one-fetch case this is the same list again, so the kept and the dropped change
        // come from one download.
        const QList<cloudsync::ServerChange> second = c.twoFetches ? fetchAll() : first;
        const cloudsync::ServerChange kept = changeOf(second, saved);
        // One fetch: the saved note is kept and the other is dropped. Two fetches: the saved note
        // from the second is kept, and the same note from the first is dropped.
        const cloudsync::ServerChange dropped = changeOf(first, c.twoFetches ? saved : givenUp);
        ASSERT_TRUE(kept.record && dropped.record);

        // This removal has to come before the write. If both downloads shared one file, it would
        // be gone by now and the writer would have no cover to read.
        cloudsync::removeDownloadedAssetFiles(QList{dropped}, m_assets.path());
        // The changes are put together by hand with the kept one alone, so the writer never hears
        // of the dropped one.
        cloudsync::FetchedChanges changes;
        changes.zones = {cloudsync::FetchedZone{}};
        changes.zones.first().zoneID = cloud::RecordZoneID::myZone();
        changes.zones.first().changes = {kept};
        cloudsync::ServerRecordWriter writer({m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path()});
        const auto written = writer.write(cloud::DatabaseScope::Private, changes);
        ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
        EXPECT_EQ(storedCover(saved), bytes) << "the save lost the cover the other download's removal took";
        // What else was fetched is given up too: nothing stays behind.
        cloudsync::removeDownloadedAssetFiles(first, m_assets.path());
        // In the one-fetch case this repeats the removal over the same list, and the kept file was
        // already used up by the save, so files that are gone have to be tolerated.
        cloudsync::removeDownloadedAssetFiles(second, m_assets.path());
        EXPECT_TRUE(QDir(m_assets.path()).entryList(QDir::Files).isEmpty());
    }
}

// A fetch that failed is saved not at all: the files it downloaded its assets into go with it, those
// of the asset folder only.
TEST_F(DownloadTest, AFailedFetchLeavesNoDownloadedAssetFileBehind)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    auto written = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("cover bytes") > 0;
    };
    // Both files have the same name, so nothing but the folder can tell them apart.
    const QString downloaded = m_assets.filePath(QStringLiteral("0123abcd"));
    const QString outside = elsewhere.filePath(QStringLiteral("0123abcd"));
    ASSERT_TRUE(written(downloaded) && written(outside));
    cloudsync::FetchedChanges changes;
    // The changes carry an error and a zone with records at once, as a fetch does that broke off
    // part way: the operation must save nothing and still go through the records to find their
    // files.
    changes.error = cloud::CloudError{cloud::ErrorCode::NetworkFailure, QStringLiteral("The service went away."), {}, {}};
    cloudsync::FetchedZone zone;
    zone.zoneID = cloud::RecordZoneID::myZone();
    // One note for each file. The asset's size of 11 matches the length of "cover bytes" written
    // above.
    for (const QString &path : {downloaded, outside}) {
        cloud::Record note(QStringLiteral("Note"), cloud::RecordID{QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                                                   cloud::RecordZoneID::myZone()});
        note.setValue(QStringLiteral("coverpdf"), cloud::RecordScalar{cloud::Asset{path, {}, 11}});
        zone.changes.append({note.recordID(), note.recordType(), note});
    }
    changes.zones = {zone};
    // The operation takes a function that delivers the changes instead of the changes themselves.
    // The lambda holds a copy, so it does not depend on the local variable.
    cloudsync::SaveChangedRecordsToCoreDataOperation save({m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path()},
                                                          cloud::DatabaseScope::Private, [changes] { return changes; });
    save.start();
    save.waitUntilFinished();
    EXPECT_FALSE(save.succeeded());
    EXPECT_FALSE(QFile::exists(downloaded)) << "the failed fetch's download stays";
    EXPECT_TRUE(QFile::exists(outside)) << "a file outside the asset folder was removed";
}

// Folders and their groups link to each other: whatever order they arrive in, each is made after the
// one it lies in, so every link holds; records linked in a cycle are still all applied.
TEST_F(DownloadTest, AFolderTreeArrivingInnermostFirstKeepsEveryLink)
{
    const auto groupName = [] { return QStringLiteral("FolderGroup.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); };
    // Takes the record by value and returns the altered copy. The link is set twice, as the
    // "parent" field and as the record's own parent, both pointing to the same ID.
    auto inside = [](cloud::Record record, const QString &parent) {
        const cloud::RecordID parentID{parent, cloud::RecordZoneID::myZone()};
        record.setValue(QStringLiteral("parent"), cloud::RecordScalar{cloud::Reference{parentID, cloud::Reference::Action::DeleteSelf}});
        record.setParent(cloud::Reference{parentID, cloud::Reference::Action::None});
        return record;
    };
    auto group = [](const QString &name) { return cloud::Record(QStringLiteral("FolderGroup"), cloud::RecordID{name, cloud::RecordZoneID::myZone()}); };
    // The nesting from the outside in: top, topGroup, middle, middleGroup, inner. Folders and
    // groups alternate, so a folder's parent is a group and a group's parent a folder.
    const QString top = folderName(), topGroup = groupName(), middle = folderName(), middleGroup = groupName(), inner = folderName();
    // These two lie in each other, so no order puts both after their parent; the writer has to
    // apply them anyway.
    const QString looped = folderName(), loopedGroup = groupName();
    // Innermost first: each record before the one it lies in.
    const QList<cloud::Record> arriving = {
        inside(folderRecord(inner, QStringLiteral("Inner"), kEarlier), middleGroup),
        inside(group(middleGroup), middle),
        inside(folderRecord(middle, QStringLiteral("Middle"), kEarlier), topGroup),
        inside(group(topGroup), top),
        folderRecord(top, QStringLiteral("Top"), kEarlier),
        inside(folderRecord(looped, QStringLiteral("Looped"), kEarlier), loopedGroup),
        inside(group(loopedGroup), looped),
    };
    cloudsync::FetchedZone zone;
    zone.zoneID = cloud::RecordZoneID::myZone();
    zone.token = QStringLiteral("token-1");
    // Marks the zone as read from the beginning, so the list counts as all that the service has
    // there.
    zone.fromScratch = true;
    for (const cloud::Record &record : arriving)
        zone.changes.append({record.recordID(), record.recordType(), record});
    cloudsync::FetchedChanges changes;
    changes.zones = {zone};
    cloudsync::ServerRecordWriter writer({m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path()});
    const auto written = writer.write(cloud::DatabaseScope::Private, changes);
    ASSERT_TRUE(written.ok()) << written.error().message.toStdString();
    // Seven in all: five from the tree and two from the cycle. A writer that put off records until
    // their parent exists, and never came back to the cycle, would stop at five.
    EXPECT_EQ(written->applied, int(arriving.size()));

    auto check = m_persistence->newWritingContext();
    check->performAndWait([&] {
        // Returns the record name of the object's parent, or an empty string if it has none. A
        // missing object gives the same string but is reported by the EXPECT, so the check on the
        // top folder cannot pass just because that folder is absent.
        auto parentOf = [&](const QString &entity, const QString &name) {
            // The cast gives null for an object of another type as well as for one not found, and
            // both fail the next line.
            const auto object = std::dynamic_pointer_cast<persistence::CoreObject>(persistence::fetchObjectByRecordName(entity, name, *check));
            EXPECT_TRUE(object) << name.toStdString();
            const auto parent = object ? object->parentObject() : nullptr;
            return parent ? parent->recordName().value_or(QString()) : QString();
        };
        EXPECT_EQ(parentOf(QStringLiteral("Folder"), inner), middleGroup);
        EXPECT_EQ(parentOf(QStringLiteral("FolderGroup"), middleGroup), middle);
        EXPECT_EQ(parentOf(QStringLiteral("Folder"), middle), topGroup);
        EXPECT_EQ(parentOf(QStringLiteral("FolderGroup"), topGroup), top);
        EXPECT_EQ(parentOf(QStringLiteral("Folder"), top), QString());
        // The cycle: the one applied second finds the first.
        EXPECT_TRUE(parentOf(QStringLiteral("FolderGroup"), loopedGroup) == looped ||
                    parentOf(QStringLiteral("Folder"), looped) == loopedGroup);
    });
}
