#pragma once

#include "persistence/manager/SaveInterfaces.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace cloudsync {

// The collector that turns the stream of saves into few uploads. The common save hands it, after each
// save, the IDs it changed (persistence::SavedChanges); it merges them and, once the saves pause, asks for
// one upload: three ticks of a 1-second timer after the last save (each save starts the count again), or
// at the next tick once more than 100 IDs are pending.
//
// The lists say only that there is work and how much: what is uploaded comes from the store's change log,
// which already holds every save's changes and outlives the program, so nothing is lost when the program
// quits during the count (the next start uploads it) and nothing depends on these lists being complete.
//
// Threads: addSavedChanges is called on the saving context's queue, from several queues at once; the
// lists are guarded by one lock; the timer runs on the main thread; `upload` is called, one flush at a
// time, on the thread that asked for the flush: the main thread at the countdown's end, the saving queue
// with a zero tick, flush()'s caller (it queues the real work on the sync queue and returns).
class CloudKitPackager final : public persistence::SavedChangesCollector {
public:
    struct Dependencies {
        // Queues the upload of every pending change; told whether the saves it follows changed the user's
        // own library (the "Cloud" store). Required.
        std::function<void(bool libraryChanged)> upload;
        // Whether sync is on: while off nothing is asked for and what is collected is dropped (the change
        // log keeps it). None: on.
        std::function<bool()> isSyncEnabled;
        // Whether the last upload of either database failed and no sync is running: then `fullSync` runs
        // instead of `upload`, when both are given.
        std::function<bool()> lastUploadFailedWhileIdle;
        std::function<void()> fullSync;
    };

    static constexpr int kEarlyFlushCount = 100;

    explicit CloudKitPackager(Dependencies dependencies);
    ~CloudKitPackager() override;

    void addSavedChanges(const persistence::SavedChanges &changes) override;

    // Asks for the upload now (the start of sync: what the last run left in the change log goes).
    void flush();

    // The pending inserted IDs of either database: work the sync has not done yet.
    qsizetype pendingInsertedCount() const;
    qsizetype pendingCount() const;
    // The date of the last save taken in; invalid before the first.
    QDateTime lastDate() const;

    // One tick of the countdown; 1 second unless a test asks for less. Zero: no countdown, each save
    // asks for the upload at once (saves arriving before that flush ran share it).
    void setTickInterval(std::chrono::milliseconds interval);

    struct Private;

private:
    std::shared_ptr<Private> d;
};

}  // namespace cloudsync
