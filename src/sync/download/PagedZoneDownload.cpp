#include "sync/download/PagedZoneDownload.h"

#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/SyncEntityType.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace cloudsync {

namespace {

// The pages handed over by the fetch's thread, taken by the writing one.
struct PageQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<FetchedZone> pages;  // Guarded by `mutex`.
    bool finished = false;          // Guarded by `mutex`.
};

// Appends a page to what waits to be saved: its changes after those before, its token the batch's.
void append(FetchedZone &batch, FetchedZone &&page)
{
    if (batch.changes.isEmpty())
        batch.changes = std::move(page.changes);
    else
        batch.changes += page.changes;
    batch.zoneID = page.zoneID;
    batch.token = std::move(page.token);
}

// The parents the batch's records name that are neither among them nor in `held`.
QSet<QString> missingParents(const FetchedZone &batch, const QSet<QString> &held)
{
    QSet<QString> inBatch;
    inBatch.reserve(batch.changes.size());
    for (const ServerChange &change : batch.changes)
        if (!change.isDeletion())
            inBatch.insert(change.recordID.recordName);
    QSet<QString> missing;
    for (const ServerChange &change : batch.changes) {
        if (!change.record || !change.record->parent())
            continue;
        const QString &parent = change.record->parent()->recordID.recordName;
        if (!inBatch.contains(parent) && !held.contains(parent))
            missing.insert(parent);
    }
    return missing;
}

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

PagedZoneDownload::Outcome PagedZoneDownload::fetchOnly()
{
    auto fetch = std::make_shared<FetchRecordChangesForCloudKitZoneOperation>(m_fetching, m_database);
    fetch->start();
    fetch->waitUntilFinished();
    Outcome outcome;
    outcome.fetched = fetch->result();
    return outcome;
}

PagedZoneDownload::Outcome PagedZoneDownload::run()
{
    Outcome outcome;
    ServerRecordWriter writer(m_writing);
    auto save = [&](FetchedZone zone) {
        FetchedChanges changes;
        changes.zones = {std::move(zone)};
        auto written = writer.write(m_database, changes);
        if (!written) {
            outcome.writeError = written.error();
            return false;
        }
        outcome.applied += written.value().applied;
        ++outcome.saves;
        return true;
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
    auto fetch = std::make_shared<FetchRecordChangesForCloudKitZoneOperation>(fetching, m_database);
    std::thread fetcher([&] {
        fetch->start();
        fetch->waitUntilFinished();
        std::lock_guard lock(queue.mutex);
        queue.finished = true;
        queue.arrived.notify_one();
    });

    persistence::PersistenceManager &manager = *m_writing.manager;
    store::PersistentStore *written = m_writing.store ? m_writing.store : manager.sharedPersistentStore();
    FetchedZone batch;  // the pages handed over and not saved yet
    bool batchHasPages = false;
    QSet<QString> held;  // record names saved by this download, or found in the store
    // Whether every parent the batch's records name is among them, saved or held (else it is to come).
    auto allParentsHeld = [&](const FetchedZone &pages) {
        const QSet<QString> missing = missingParents(pages, held);
        if (missing.isEmpty())
            return true;
        const QSet<QString> found = heldInStore(manager, written, missing);
        held += found;
        return found.size() == missing.size();
    };
    for (;;) {
        {
            std::unique_lock lock(queue.mutex);
            queue.arrived.wait(lock, [&] { return !queue.pages.empty() || queue.finished; });
            for (; !queue.pages.empty(); queue.pages.pop_front()) {
                append(batch, std::move(queue.pages.front()));
                batchHasPages = true;
            }
            if (queue.finished)
                break;
        }
        if (outcome.writeError || batch.changes.size() < m_recordsPerSave || !allParentsHeld(batch))
            continue;
        QSet<QString> names;
        for (const ServerChange &change : std::as_const(batch.changes))
            if (!change.isDeletion())
                names.insert(change.recordID.recordName);
        // A page of a fetch from the beginning comes only into a store that kept no base tag (see
        // handPagesFromScratch): the removal after it has nothing to look for, so it is saved as an
        // ordinary page, which spares reading every tag saved so far at each save.
        batch.fromScratch = false;
        if (!save(std::exchange(batch, FetchedZone{})))
            fetch->cancel();  // nothing more is saved; the next fetch goes on from the last page saved
        held += names;
        batchHasPages = false;
    }
    fetcher.join();
    outcome.fetched = fetch->result();
    if (outcome.writeError || outcome.fetched.fixedZoneDeleted)
        return outcome;
    // The pages handed over are whole steps of the feed even when a later one failed: they are kept,
    // and the next fetch starts after them, unless a parent of theirs is still to come (the child
    // would never be sent again to be linked) or the fetch was cancelled (a quit waits for no save).
    const bool failed = outcome.fetched.error.has_value();
    const bool cancelled = failed && outcome.fetched.error->code == cloud::ErrorCode::OperationCancelled;
    if (batchHasPages && !cancelled && (!failed || allParentsHeld(batch))) {
        batch.fromScratch = false;
        if (!save(std::move(batch)))
            return outcome;
    }
    if (outcome.fetched.error)
        return outcome;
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
            return outcome;
    }
    return outcome;
}

}  // namespace cloudsync
