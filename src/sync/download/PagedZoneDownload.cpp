#include "sync/download/PagedZoneDownload.h"

#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/SyncEntityType.h"
#include "sync/download/DownloadedAssetFiles.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace cloudsync {

namespace {

// The pages handed over by the fetch's thread, taken by the writing one.
struct PageQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<FetchedZone> pages;  // Guarded by `mutex`.
    bool finished = false;          // Guarded by `mutex`.
};

// The record names saved by this download or found in the store. Each saved batch's names are kept as
// the set they were gathered in, not copied into one: a download of many thousand records would
// otherwise hash every name a second time at each save.
class HeldNames {
public:
    bool contains(const QString &name) const
    {
        return std::any_of(m_sets.crbegin(), m_sets.crend(), [&name](const QSet<QString> &each) { return each.contains(name); });
    }
    void add(QSet<QString> &&names)
    {
        if (!names.isEmpty())
            m_sets.push_back(std::move(names));
    }

private:
    std::vector<QSet<QString>> m_sets;
};

// The pages handed over and not saved yet, with what their records name as parents that is neither
// among them nor known to be held, kept up to date page by page rather than worked out again from the
// whole batch each time a page comes.
struct PendingBatch {
    FetchedZone zone;
    bool hasPages = false;
    QSet<QString> named;    // the records the batch brings
    QSet<QString> missing;  // parents named, neither brought nor held

    // Appends a page: its changes after those before, its token the batch's. `held`: what earlier saves
    // wrote or the store was found to hold.
    void append(FetchedZone &&page, const HeldNames &held)
    {
        for (const ServerChange &change : std::as_const(page.changes)) {
            if (change.isDeletion())
                continue;
            named.insert(change.recordID.recordName);
            missing.remove(change.recordID.recordName);
        }
        for (const ServerChange &change : std::as_const(page.changes)) {
            if (!change.record || !change.record->parent())
                continue;
            const QString &parent = change.record->parent()->recordID.recordName;
            if (!named.contains(parent) && !held.contains(parent))
                missing.insert(parent);
        }
        // Moved, not copied: a page's records hold a thousand field maps.
        if (zone.changes.isEmpty())
            zone.changes = std::move(page.changes);
        else
            zone.changes.append(std::move(page.changes));
        zone.zoneID = page.zoneID;
        zone.token = std::move(page.token);
        hasPages = true;
    }
    // The batch to save, ordinary pages all (see handPagesFromScratch); what it brings joins `held`.
    FetchedZone take(HeldNames &held)
    {
        held.add(std::exchange(named, {}));
        FetchedZone taken = std::exchange(zone, FetchedZone{});
        taken.fromScratch = false;
        missing.clear();
        hasPages = false;
        return taken;
    }
};

// Of `names`, those the store holds an object of.
QSet<QString> heldInStore(persistence::PersistenceManager &manager, store::PersistentStore *written, const QSet<QString> &names)
{
    QHash<QString, QStringList> byEntity;
    for (const QString &name : names)
        if (const auto entity = findEntityName(name))
            byEntity[*entity].append(name);
    QSet<QString> held;
    if (byEntity.isEmpty())
        return held;
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       manager.coordinator().shared_from_this());
    context->performAndWait([&] {
        for (auto it = byEntity.cbegin(); it != byEntity.cend(); ++it) {
            const auto found = persistence::fetchObjects(
                it.key(), persistence::predicateFor(QStringLiteral("recordName IN %@"), {QVariant(it.value())}), *context, written);
            for (const auto &each : found)
                held.insert(each->value(QStringLiteral("recordName")).toString());
        }
    });
    return held;
}

}  // namespace

PagedZoneDownload::PagedZoneDownload(FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching,
                                     ServerRecordWriter::Dependencies writing, cloud::DatabaseScope database, int recordsPerSave)
    : m_fetching(std::move(fetching)), m_writing(std::move(writing)), m_database(database), m_recordsPerSave(recordsPerSave)
{
}

bool PagedZoneDownload::hasZoneToken() const
{
    const SyncMetadataKeys keys(m_fetching.accountScope);
    auto read = store::readSaveMetadata(*m_fetching.coordinator, m_fetching.store, keys.zoneToken(m_database, *m_fetching.zone));
    return read && read.value().has_value();
}

bool PagedZoneDownload::keepsNoBaseTags() const
{
    const SyncMetadataKeys keys(m_fetching.accountScope);
    auto read = store::readSaveMetadataWithPrefix(*m_fetching.coordinator, m_fetching.store, keys.recordTagPrefix());
    return read && read.value().isEmpty();
}

void PagedZoneDownload::cancel()
{
    std::shared_ptr<FetchRecordChangesForCloudKitZoneOperation> fetch;
    {
        std::lock_guard lock(m_cancelMutex);
        m_cancelled = true;
        fetch = m_fetch;
    }
    if (fetch)
        fetch->cancel();
}

std::shared_ptr<FetchRecordChangesForCloudKitZoneOperation>
PagedZoneDownload::makeFetch(FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching)
{
    auto fetch = std::make_shared<FetchRecordChangesForCloudKitZoneOperation>(std::move(fetching), m_database);
    std::lock_guard lock(m_cancelMutex);
    m_fetch = fetch;
    if (m_cancelled)
        fetch->cancel();
    return fetch;
}

FetchedChanges PagedZoneDownload::fetchResult(const FetchRecordChangesForCloudKitZoneOperation &fetch) const
{
    FetchedChanges fetched = fetch.result();
    std::lock_guard lock(m_cancelMutex);
    if (m_cancelled && !fetched.error)
        fetched.error = cloud::CloudError{cloud::ErrorCode::OperationCancelled, QStringLiteral("The fetch was cancelled"), {}, {}};
    return fetched;
}

PagedZoneDownload::Outcome PagedZoneDownload::fetchOnly()
{
    auto fetch = makeFetch(m_fetching);
    fetch->start();
    fetch->waitUntilFinished();
    Outcome outcome;
    outcome.fetched = fetchResult(*fetch);
    // Nothing of it is applied: the files of its assets are not kept.
    removeDownloadedAssetFiles(outcome.fetched, m_fetching.assetFolder);
    return outcome;
}

PagedZoneDownload::Outcome PagedZoneDownload::run()
{
    Outcome outcome;
    ServerRecordWriter writer(m_writing);
    persistence::PersistenceManager &manager = *m_writing.manager;
    // Counts a save in; false when it failed.
    auto accountFor = [&](std::shared_ptr<persistence::Result<ServerRecordWriter::Outcome>> written,
                          std::shared_ptr<FetchedChanges> changes) {
        const bool saved = bool(*written);
        if (!saved)
            outcome.writeError = written->error();
        else {
            outcome.applied += written->value().applied;
            ++outcome.saves;
        }
        // The batch and its plan are many thousand records: freed off this thread, which goes on with
        // the next batch meanwhile.
        manager.releaseLater(std::move(written), std::move(changes));
        return saved;
    };
    auto save = [&](FetchedZone zone) {
        auto changes = std::make_shared<FetchedChanges>();
        changes->zones = {std::move(zone)};
        auto written = std::make_shared<persistence::Result<ServerRecordWriter::Outcome>>(writer.write(m_database, *changes));
        return accountFor(std::move(written), std::move(changes));
    };

    PageQueue queue;
    FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching = m_fetching;
    // Read only when the fetch starts from the beginning, where it matters.
    fetching.handPagesFromScratch = !hasZoneToken() && keepsNoBaseTags();
    fetching.pageReached = [&queue](FetchedZone page) {
        std::lock_guard lock(queue.mutex);
        queue.pages.push_back(std::move(page));
        queue.arrived.notify_one();
    };
    auto fetch = makeFetch(fetching);
    std::thread fetcher([&] {
        fetch->start();
        fetch->waitUntilFinished();
        std::lock_guard lock(queue.mutex);
        queue.finished = true;
        queue.arrived.notify_one();
    });

    store::PersistentStore *written = m_writing.store ? m_writing.store : manager.sharedPersistentStore();
    PendingBatch batch;
    HeldNames held;  // record names saved by this download, or found in the store
    // Whether every parent the batch's records name is among them, saved or held (else it is to come).
    // Parents the store was asked for and lacks are not asked for again: such a parent can only come
    // with a later page, which takes it off `missing`.
    QSet<QString> absent;
    auto allParentsHeld = [&] {
        QSet<QString> unasked = batch.missing - absent;
        if (!unasked.isEmpty()) {
            QSet<QString> found = heldInStore(manager, written, unasked);
            batch.missing -= found;
            absent += unasked - found;
            held.add(std::move(found));
        }
        return batch.missing.isEmpty();
    };
    // Pages that piled up while a save ran go at most two saves' worth at a time (unless a parent is
    // still to come): each save's memory stays bounded, and the last save after the feed's end is short.
    const qsizetype batchBound = 2 * qsizetype(m_recordsPerSave);
    bool parentsToCome = false;  // the batch waits for a page that brings a parent it names
    // Takes the pages that are here into the batch, up to its bound unless `unbounded`, with the queue's
    // lock held. True once the feed ended and every page is taken.
    auto takePagesHeld = [&](bool unbounded) {
        for (; !queue.pages.empty() && (unbounded || batch.zone.changes.size() < batchBound || parentsToCome);
             queue.pages.pop_front()) {
            batch.append(std::move(queue.pages.front()), held);
            parentsToCome = false;
        }
        return queue.finished && queue.pages.empty();
    };
    // The same, waiting for nothing.
    auto takeReadyPages = [&] {
        std::lock_guard lock(queue.mutex);
        return takePagesHeld(false);
    };
    // Takes the pages that are here and, when they make a batch to save, that batch; waits for nothing.
    // The last pages of a feed that ended well make the last batch, as after the loop below.
    auto takeReadyBatch = [&]() -> std::optional<FetchedZone> {
        const bool ended = takeReadyPages();
        if (batch.zone.changes.size() < m_recordsPerSave) {
            if (!ended || !batch.hasPages)
                return std::nullopt;
            const FetchedChanges fetched = fetchResult(*fetch);
            if (fetched.error || fetched.fixedZoneDeleted)
                return std::nullopt;
            return batch.take(held);
        }
        if (!allParentsHeld()) {
            parentsToCome = true;
            return std::nullopt;
        }
        return batch.take(held);
    };

    // The save running on a thread of its own, while the writing thread decides the next batch. Once
    // its store committed, the next batch may be read for and saved: what the save still does after
    // that (bringing its objects in line, telling other contexts) goes on beside it.
    struct Progress {
        std::mutex mutex;
        std::condition_variable changed;
        bool committed = false;  // Guarded by `mutex`.
        bool ended = false;      // Guarded by `mutex`.
    };
    struct Running {
        std::thread thread;
        std::shared_ptr<FetchedChanges> changes;
        std::shared_ptr<std::optional<persistence::Result<ServerRecordWriter::Outcome>>> result;
        std::shared_ptr<Progress> progress;
    };
    std::optional<Running> running;
    auto startRunning = [&](std::shared_ptr<ServerRecordWriter::Prepared> prepared, std::shared_ptr<FetchedChanges> changes) {
        auto result = std::make_shared<std::optional<persistence::Result<ServerRecordWriter::Outcome>>>();
        auto progress = std::make_shared<Progress>();
        auto tell = [progress](bool Progress::*what) {
            std::lock_guard lock(progress->mutex);
            (*progress).*what = true;
            progress->changed.notify_all();
        };
        running = Running{std::thread([&writer, prepared = std::move(prepared), result, tell] {
                              result->emplace(writer.save(prepared, [&tell] { tell(&Progress::committed); }));
                              tell(&Progress::ended);
                          }),
                          std::move(changes), result, progress};
    };
    // Waits for the running save's end; false when it failed.
    auto finishRunning = [&] {
        if (!running)
            return true;
        running->thread.join();
        Running finished = std::move(*running);
        running.reset();
        return accountFor(std::make_shared<persistence::Result<ServerRecordWriter::Outcome>>(std::move(**finished.result)),
                          std::move(finished.changes));
    };
    // Waits until the running save committed, or ended without; false when it failed.
    auto awaitCommit = [&] {
        if (!running)
            return true;
        Progress &progress = *running->progress;
        std::unique_lock lock(progress.mutex);
        progress.changed.wait(lock, [&progress] { return progress.committed || progress.ended; });
        const bool committed = progress.committed;
        lock.unlock();
        return committed || finishRunning();
    };
    // Writes a batch, and those that are here once its save starts: each is decided while the one before
    // it is saved, and saved once that one committed (prepare() leaves out what hangs on its records).
    auto write = [&](FetchedZone zone) {
        if (!finishRunning())
            return false;
        auto changes = std::make_shared<FetchedChanges>();
        changes->zones = {std::move(zone)};
        auto prepared = writer.prepare(m_database, *changes, {});
        writer.apply(*prepared);
        for (;;) {
            std::optional<FetchedZone> next = takeReadyBatch();
            std::shared_ptr<FetchedChanges> nextChanges;
            std::shared_ptr<ServerRecordWriter::Prepared> nextPrepared;
            if (next) {
                nextChanges = std::make_shared<FetchedChanges>();
                nextChanges->zones = {std::move(*next)};
                // Read before the save below starts, which would hold the store meanwhile (the save
                // before, committed, may still be bringing its objects in line).
                nextPrepared = writer.prepare(m_database, *nextChanges, ServerRecordWriter::namesOf(*prepared));
            }
            if (!finishRunning()) {
                // The save before failed (it committed, so this does not happen): nothing after it is
                // saved, as when its commit failed.
                removeDownloadedAssetFiles(*changes, m_writing.assetFolder);
                manager.releaseLater(std::move(prepared), std::move(changes));
                if (nextChanges) {
                    removeDownloadedAssetFiles(*nextChanges, m_writing.assetFolder);
                    manager.releaseLater(std::move(nextPrepared), std::move(nextChanges));
                }
                return false;
            }
            startRunning(std::move(prepared), std::move(changes));
            if (!nextPrepared)
                return true;
            writer.apply(*nextPrepared);
            // The pages come on meanwhile: taken while the save runs rather than once it committed.
            (void)takeReadyPages();
            if (!awaitCommit()) {
                // Never saved: its downloaded files go, and what it made goes off this thread.
                removeDownloadedAssetFiles(*nextChanges, m_writing.assetFolder);
                manager.releaseLater(std::move(nextPrepared), std::move(nextChanges));
                return false;
            }
            changes = std::move(nextChanges);
            prepared = std::move(nextPrepared);
        }
    };
    for (;;) {
        {
            std::unique_lock lock(queue.mutex);
            queue.arrived.wait(lock, [&] { return !queue.pages.empty() || queue.finished; });
            // After a failed save every page is taken (and none saved) until the feed ends.
            if (takePagesHeld(outcome.writeError.has_value()))
                break;
        }
        if (outcome.writeError || batch.zone.changes.size() < m_recordsPerSave)
            continue;
        if (!allParentsHeld()) {
            parentsToCome = true;
            continue;
        }
        // A page of a fetch from the beginning comes only into a store that kept no base tag (see
        // handPagesFromScratch): the removal after it has nothing to look for, so it is saved as an
        // ordinary page, which spares reading every tag saved so far at each save.
        if (!write(batch.take(held)))
            fetch->cancel();  // nothing more is saved; the next fetch goes on from the last page saved
    }
    if (!finishRunning())
        fetch->cancel();
    fetcher.join();
    outcome.fetched = fetchResult(*fetch);
    // What the run did not save is given up: the files its assets were downloaded into go (each save
    // removed its own, so this finds only the unsaved ones).
    auto givenUp = [&] {
        removeDownloadedAssetFiles(batch.zone.changes, m_writing.assetFolder);
        removeDownloadedAssetFiles(outcome.fetched, m_writing.assetFolder);
        return outcome;
    };
    if (outcome.writeError || outcome.fetched.fixedZoneDeleted)
        return givenUp();
    // The pages handed over are whole steps of the feed even when a later one failed: they are kept,
    // and the next fetch starts after them, unless a parent of theirs is still to come (the child
    // would never be sent again to be linked) or the fetch was cancelled (a quit waits for no save).
    const bool failed = outcome.fetched.error.has_value();
    const bool cancelled = failed && outcome.fetched.error->code == cloud::ErrorCode::OperationCancelled;
    if (batch.hasPages && !cancelled && (!failed || allParentsHeld())) {
        if (!save(batch.take(held)))
            return givenUp();
    }
    if (outcome.fetched.error)
        return givenUp();
    // What the fetch kept: a fetch from the beginning it did not hand over, written whole with the
    // removal after it; otherwise what came after the last page handed over, if anything.
    for (FetchedZone zone : std::as_const(outcome.fetched.zones)) {
        const bool keptWhole = zone.fromScratch && !fetching.handPagesFromScratch;
        if (!keptWhole) {
            zone.fromScratch = false;
            if (zone.changes.isEmpty() && outcome.saves > 0)
                continue;
        }
        if (!save(std::move(zone)))
            return givenUp();
    }
    return outcome;
}

}  // namespace cloudsync
