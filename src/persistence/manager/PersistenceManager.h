#pragma once

#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/SaveInterfaces.h"
#include "persistence/model/PersistenceError.h"
#include "persistence/model/StoreLoader.h"
#include "platform/foundation/DispatchQueue.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace store {
class ManagedObjectContext;
class PersistentStore;
class PersistentStoreCoordinator;
}  // namespace store

namespace persistence {

struct SavePlan;

// Runs on the main queue once a save (and the parent save that follows it) is done, with its outcome.
using SaveCompletion = std::function<void(const Result<void> &)>;

// The one persistence object of the process: the three stores, the long-lived contexts and the common
// save path every change goes through.
//
// Contexts:
//   mainThreadManagedObjectContext  main queue, root over the stores, in-memory values win, merges saves
//   privateObjectContext            private queue, root over the stores, stored values win, merges saves;
//                                   the parent of every writing context
//   drawContext                     private child of privateObjectContext for strokes; merges nothing
//   thumbObjectContext, socialManagedContext
//                                   private children of privateObjectContext, made on first use; merge
// Each context is used only on its own queue. All of them, and the writing contexts made here, are
// authored as local (SaveAuthors.h); sync contexts as sync. A change saved into drawContext reaches the stores only
// when drawContext itself is saved.
//
// A failed save never stops the process: the saving context keeps its changes, the error is logged
// once, the failure presenter shows one alert, the completion receives the error, and nothing is
// handed to the upload collector.
class PersistenceManager : public std::enable_shared_from_this<PersistenceManager> {
public:
    // The outside parts the save path calls; each may be null (then that step is skipped). The history
    // recorder is shared: a save block still running on a context's queue when the application lets go
    // of the manager keeps it alive. The others are not owned.
    struct Dependencies {
        SavedChangesCollector *collector = nullptr;
        CloudSyncState *syncState = nullptr;
        std::shared_ptr<HistoryRecorder> historyRecorder;
        SaveFailurePresenter *failurePresenter = nullptr;
        // Whether saves that ask for it record history; by default Environment's `undoEnabled`.
        std::function<bool()> isUndoEnabled;
    };

    // Opens the three stores in `dataFolder` (persistence/model/StoreLoader.h) and makes the contexts.
    // A store that cannot be opened gives its StoreLoadFailed error and no manager; the files are left
    // untouched. Call on the main thread.
    static Result<std::shared_ptr<PersistenceManager>> create(const QString &dataFolder,
                                                              Dependencies dependencies);

    // The process-wide instance the application publishes after creating it; null before.
    // The recorder the save path writes history through (the application's HistoryManager); may be null.
    HistoryRecorder *historyRecorder() const { return m_dependencies.historyRecorder.get(); }

    static PersistenceManager *shared();
    static void setShared(PersistenceManager *manager);

    ~PersistenceManager();
    PersistenceManager(const PersistenceManager &) = delete;
    PersistenceManager &operator=(const PersistenceManager &) = delete;

    store::PersistentStoreCoordinator &coordinator() const { return *m_stores.coordinator; }
    store::PersistentStore *cloudPersistentStore() const { return m_stores.cloud; }
    store::PersistentStore *sharedPersistentStore() const { return m_stores.shared; }
    store::PersistentStore *localPersistentStore() const { return m_stores.local; }

    const std::shared_ptr<store::ManagedObjectContext> &mainThreadManagedObjectContext() const
    {
        return m_main;
    }
    const std::shared_ptr<store::ManagedObjectContext> &privateObjectContext() const { return m_private; }
    const std::shared_ptr<store::ManagedObjectContext> &drawContext() const { return m_draw; }
    // Made on the first call (from any thread), the same context afterwards.
    std::shared_ptr<store::ManagedObjectContext> thumbObjectContext();
    std::shared_ptr<store::ManagedObjectContext> socialManagedContext();
    // A new short-lived private-queue context for a writer, under privateObjectContext by default.
    std::shared_ptr<store::ManagedObjectContext>
    newWritingContext(const std::shared_ptr<store::ManagedObjectContext> &parent = nullptr) const;
    // A new writing context for applying what the record service sent: its changes are sync's
    // (SaveAuthors.h), so that other contexts tell them from this process's own.
    std::shared_ptr<store::ManagedObjectContext> newSyncContext() const;
    // Lets go of `held` (a finished writer's context with its objects, and what else kept them) on a
    // thread of the manager's own, in the order given: freeing the many thousand objects of a large
    // download takes a while its writer need not wait for. Done before the manager itself goes.
    // Each is taken by value and moved on, so the caller keeps nothing of it: a braced list would hold
    // a copy of each until the caller's statement ended, and the caller then freed what that thread
    // had let go of first.
    template <class... Held> void releaseLater(std::shared_ptr<Held>... held)
    {
        std::vector<std::shared_ptr<void>> all;
        all.reserve(sizeof...(Held));
        (all.push_back(std::move(held)), ...);
        releaseInOrder(std::move(all));
    }

    // From now on saves hand their changes to `collector` and mark them through `syncState` (either may
    // be null: that step is skipped), in place of what Dependencies gave: the sync subsystem attaches
    // itself once it exists and detaches (nulls) before it goes. A save already past its hand-off keeps
    // the one it read.
    void attachSync(SavedChangesCollector *collector, CloudSyncState *syncState);

    // The factories of every entity, over this manager's stores.
    EntityFactories &factories() { return m_factories; }

    // Saves begun through saveContext whose completion has not run yet. Raised on the saving context's
    // queue, lowered on the main queue one turn after the completion.
    qint64 isPrivateObjectSaving() const { return m_savingCount.load(); }

    // Saves asked for through saveBackgroundManagedObjectContext or saveContext whose completion has not
    // run yet, counted from the moment they are asked for. Unlike isPrivateObjectSaving it already counts
    // a save still waiting in its context's queue, so "nothing pending" means every asked-for change has
    // reached the store (quitting and flushing wait on it).
    qint64 pendingSaves() const { return m_pendingSaves->load(); }
    // Work that will ask for a save once it has run (a page command waiting for the one before it)
    // counts in pendingSaves from the moment it is given until the returned hold goes, so that quitting
    // waits for it as for a save already asked for.
    std::shared_ptr<void> holdForComingSave() const;

    // The common save entry, callable from any thread; returns at once. On the context's queue: without
    // changes the completion runs (ok) and nothing else happens; otherwise the history rows are added
    // when `addHistory` is set and undo is enabled, and saveContext follows. Sets the context's merge
    // policy to "in-memory values win".
    void saveBackgroundManagedObjectContext(const std::shared_ptr<store::ManagedObjectContext> &context,
                                            bool addHistory, const std::optional<QDateTime> &historyDate = {},
                                            const std::optional<ViewState> &viewState = {},
                                            SaveCompletion completion = {});

    // The save proper; call on the context's queue (the main thread for the main context). Prepares the
    // hand-off (SavePlanner.h), then, in a second block on the context's queue, saves the context, saves
    // privateObjectContext when it is the parent, and hands the IDs to the collector.
    void saveContext(const std::shared_ptr<store::ManagedObjectContext> &context,
                     SaveCompletion completion = {});

    // For changes that come from the record service: authors the context as sync and saves it at once on its queue (waiting for
    // it) without stamping, record IDs, history or hand-off, then schedules the save of
    // privateObjectContext. A failure is returned (the sync skips the record) and reported once.
    Result<void> saveCloudManagedObjectContext(const std::shared_ptr<store::ManagedObjectContext> &context);

    // Saves privateObjectContext on its queue, then runs the continuation on the main queue with the
    // outcome (ok when there was nothing to save).
    void savePrivateObjectContext(SaveCompletion continuation);
    // The same; `committed` runs first, on that context's queue, as soon as its changes are in the
    // stores (also when there was nothing left to save), never after a failure.
    void savePrivateObjectContext(SaveCompletion continuation, std::function<void()> committed);

private:
    void releaseInOrder(std::vector<std::shared_ptr<void>> held);
    PersistenceManager(LoadedStores stores, Dependencies dependencies);
    void runSaveBlock(const std::shared_ptr<store::ManagedObjectContext> &context,
                      const SaveCompletion &completion, const SavePlan &plan);
    // Logs once and presents the alert on the main queue.
    void reportSaveFailure(const QString &label, const store::ManagedObjectContext &context,
                           const QString &message, PersistenceError &error);
    // The completion wrapped so that the save counts in pendingSaves until it has run (or been dropped).
    SaveCompletion countedAsPending(SaveCompletion completion) const;
    std::shared_ptr<store::ManagedObjectContext> lazyChild(std::shared_ptr<store::ManagedObjectContext> &slot,
                                                           const char *name);

    LoadedStores m_stores;
    Dependencies m_dependencies;
    std::atomic<SavedChangesCollector *> m_collector;  // read by save blocks on any queue
    std::atomic<CloudSyncState *> m_syncState;
    std::shared_ptr<store::ManagedObjectContext> m_private;
    std::shared_ptr<store::ManagedObjectContext> m_draw;
    std::shared_ptr<store::ManagedObjectContext> m_main;
    std::mutex m_lazyMutex;
    std::shared_ptr<store::ManagedObjectContext> m_thumb;   // Guarded by `m_lazyMutex`.
    std::shared_ptr<store::ManagedObjectContext> m_social;  // Guarded by `m_lazyMutex`.
    std::atomic<qint64> m_savingCount{0};
    // Shared with the completions that lower it, which can outlive the manager on another queue.
    std::shared_ptr<std::atomic<qint64>> m_pendingSaves = std::make_shared<std::atomic<qint64>>(0);
    EntityFactories m_factories;
    // Last, so that it is joined first: what it still frees goes before the stores do.
    foundation::DispatchQueue m_releases{QStringLiteral("persistence.releases")};
};

}  // namespace persistence
