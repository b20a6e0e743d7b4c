#pragma once

#include "persistence/model/PersistenceError.h"
#include "platform/cloud/RecordID.h"
#include "platform/store/ObjectID.h"

#include <QDateTime>
#include <QList>
#include <QPointF>

#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

// What the common save hands to the upload collector after each successful save: the synced objects of
// the "Shared" store, split by the database their owner puts them in, and the record IDs of the
// tombstones inserted by the save.
struct SavedChanges {
    int gap = 3;                             // seconds of quiet the collector waits for before it uploads
    QList<store::ObjectID> privateInserted;  // parents first
    QList<store::ObjectID> privateModified;
    QList<cloud::RecordID> privateDeleted;
    QList<store::ObjectID> sharedInserted;  // parents first
    QList<store::ObjectID> sharedModified;
    QList<cloud::RecordID> sharedDeleted;
    QDateTime date;  // the save time
    bool libraryChanged = false;  // synced objects of the "Cloud" store changed (mirrored from its change log)

    bool isEmpty() const
    {
        return privateInserted.isEmpty() && privateModified.isEmpty() && privateDeleted.isEmpty() &&
               sharedInserted.isEmpty() && sharedModified.isEmpty() && sharedDeleted.isEmpty() && !libraryChanged;
    }
};

// The upload collector of the sync subsystem. Called on the queue of the context whose save reached the
// stores (for a child of privateObjectContext: that context's, right after its commit and under its
// lock, so it must not wait for another context), from several queues at once; the collector
// serialises what it receives. Called also with an empty hand-off.
class SavedChangesCollector {
public:
    virtual ~SavedChangesCollector() = default;
    virtual void addSavedChanges(const SavedChanges &changes) = 0;
};

enum class CloudDatabase { Private, Shared };

// The sync manager's state as the save path and record writing see it.
class CloudSyncState {
public:
    virtual ~CloudSyncState() = default;
    // A save handed over changes for this database: it is no longer in sync (the sync manager clears
    // its done flag and posts "iCloudStateChangedNotification"). Called on the saving context's queue.
    virtual void markPendingChanges(CloudDatabase database) = 0;
    // This installation's device identifier, written into every record.
    virtual QString deviceID() const = 0;
};

// The reading position of the editor, kept with a history row.
struct ViewState {
    std::optional<QPointF> contentOffset;
    std::optional<double> zoomScale;
};

// The undo history's recorder: adds the history rows of the context's pending changes to the same
// context, so that they are saved with the change. Called on the context's queue.
class HistoryRecorder {
public:
    virtual ~HistoryRecorder() = default;
    virtual void addHistories(store::ManagedObjectContext &context, const std::optional<QDateTime> &date,
                              const std::optional<ViewState> &viewState) = 0;
};

// Shows the user that a save failed (one alert per failed save). Called on the main queue; the
// application implements it over its alerts.
class SaveFailurePresenter {
public:
    virtual ~SaveFailurePresenter() = default;
    virtual void presentSaveFailure(const PersistenceError &error) = 0;
};

}  // namespace persistence
