#pragma once

#include "persistence/model/PersistenceError.h"
#include "sync/download/FetchRecordChangesForCloudKitZoneOperation.h"
#include "sync/download/ServerRecordWriter.h"

#include <memory>
#include <mutex>
#include <optional>

namespace cloudsync {

// Brings one zone's feed into a store while later pages of it are still on their way. The fetch runs on
// a thread of its own and hands its pages over as their tokens are reached; the calling thread writes
// what has arrived with ServerRecordWriter, several pages to a save (at least `recordsPerSave` records,
// or whatever is left once the feed ends; pages that piled up behind a save go at most twice that many
// at a time, unless a parent is still to come), each save committing its last page's token with its
// records. What a save held is freed off the writing thread (PersistenceManager::releaseLater).
// Each save runs on a thread of its own while the calling thread decides the next batch, when its
// pages are here already (ServerRecordWriter's steps); a save starts only once the one before it
// committed, and the batch decided behind a save that failed is not saved. What a save does after its
// commit (bringing its objects in line) goes on beside the reads for the next batch.
// A kill or a failure mid-way so keeps every page saved, and the next fetch goes on from there.
//
// A save waits for more pages while one of its records names a parent that is neither among its
// records, nor written by an earlier save, nor held in the store: the links come out whole whatever
// order the service sends parents and children in (at worst everything is written after the last page).
//
// A fetch from the beginning into a store that keeps base tags (the records it had from this account's
// service) ends with the removal of what the service no longer sent, which needs the whole feed: that
// fetch is written in one save after its last page, as the writer always did. Into a store that keeps
// none the removal has nothing to look for, so its pages are written as they come, as ordinary pages.
//
// Synchronous; any thread but the network thread.
class PagedZoneDownload {
public:
    static constexpr int kRecordsPerSave = 2000;

    struct Outcome {
        // The fetch's own outcome (its error, whether the zone was deleted); its zones hold what was
        // not handed over as pages.
        FetchedChanges fetched;
        std::optional<persistence::PersistenceError> writeError;
        int applied = 0;
        int saves = 0;
    };

    // `fetching.zone` must be given (one zone's feed); `writing.store` is the store written into.
    PagedZoneDownload(FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching, ServerRecordWriter::Dependencies writing,
                      cloud::DatabaseScope database, int recordsPerSave = kRecordsPerSave);

    // Fetches and writes. With an error of the fetch or of a save, or when the zone was deleted, nothing
    // more is written than the pages saved before it, and the files of what was not are removed.
    Outcome run();
    // Fetches only: nothing is written, and the whole feed is in the outcome's `fetched` (without the
    // files of its assets, which are removed).
    Outcome fetchOnly();
    // Stops the fetch on its way (for quitting; any thread, also before run()): the run ends soon after
    // with the fetch's error OperationCancelled, keeping the pages saved before, with their token.
    void cancel();

private:
    // Makes the fetch and remembers it for cancel(), which it heeds from the start.
    std::shared_ptr<FetchRecordChangesForCloudKitZoneOperation> makeFetch(FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching);
    // The fetch's result, with OperationCancelled once cancel() came (a fetch cancelled before it began
    // reports nothing of itself).
    FetchedChanges fetchResult(const FetchRecordChangesForCloudKitZoneOperation &fetch) const;
    // Whether the store keeps no base tag of this account's records.
    bool keepsNoBaseTags() const;
    bool hasZoneToken() const;

    FetchRecordChangesForCloudKitZoneOperation::Dependencies m_fetching;
    ServerRecordWriter::Dependencies m_writing;
    cloud::DatabaseScope m_database;
    int m_recordsPerSave;
    mutable std::mutex m_cancelMutex;
    bool m_cancelled = false;                                           // Guarded by `m_cancelMutex`.
    std::shared_ptr<FetchRecordChangesForCloudKitZoneOperation> m_fetch;  // Guarded by `m_cancelMutex`.
};

}  // namespace cloudsync
