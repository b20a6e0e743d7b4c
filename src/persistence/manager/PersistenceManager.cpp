// The common save path.
//
// Invariants:
//  1. The collector hears of a save only after that save reached the store (for a child of
//     privateObjectContext: with the save of that context), and at most once.
//  2. Every save block raises the saving counter once on the context's queue and lowers it once on the
//     main queue, one turn after the completion of the same save ran; the counter returns to its value.
//  3. Every completion runs exactly once, on the main queue, with the outcome of its save (and of the
//     save of privateObjectContext that follows, when that context is the parent).
//  4. A failed save leaves the context's changes in place and is logged and presented once.
// Preparation and the save block run in two separate perform blocks of the context, so other blocks
// queued on it may run in between.
#include "persistence/manager/PersistenceManager.h"

#include "persistence/manager/SaveAuthors.h"

#include "environment/Environment.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/manager/SaveAuthors.h"
#include "persistence/manager/SavePlanner.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/TimingLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDebug>

namespace persistence {

namespace {

std::atomic<PersistenceManager *> sharedManager{nullptr};

using Type = store::ManagedObjectContext::ConcurrencyType;

void printTiming(const char *label, double start)
{
    qInfo().noquote() << QString::fromLatin1(label) +
                             QString::number(foundation::mediaTime() - start, 'f', 4);
}

void onMainQueue(std::function<void()> work)
{
    foundation::DispatchQueue::main().async(std::move(work));
}

}  // namespace

PersistenceManager *PersistenceManager::shared()
{
    return sharedManager.load();
}

void PersistenceManager::setShared(PersistenceManager *manager)
{
    sharedManager.store(manager);
}

Result<std::shared_ptr<PersistenceManager>> PersistenceManager::create(const QString &dataFolder,
                                                                       Dependencies dependencies)
{
    auto loaded = loadPersistentStores(persistenceModel(), dataFolder);
    if (!loaded)
        return loaded.error();
    return std::shared_ptr<PersistenceManager>(
        new PersistenceManager(std::move(loaded).value(), std::move(dependencies)));
}

PersistenceManager::PersistenceManager(LoadedStores stores, Dependencies dependencies)
    : m_stores(std::move(stores)), m_dependencies(std::move(dependencies)),
      m_collector(m_dependencies.collector), m_syncState(m_dependencies.syncState),
      m_factories(m_stores.cloud, m_stores.local)
{
    if (!m_dependencies.isUndoEnabled)
        m_dependencies.isUndoEnabled = [] { return app::Environment::sharedEnvironment().undoEnabled.load(); };

    m_private = store::ManagedObjectContext::create(Type::PrivateQueue, m_stores.coordinator);
    m_private->setName(QStringLiteral("privateObjectContext"));
    m_private->setMergePolicy(store::MergePolicy::PropertyStoreTrump);
    m_private->setTransactionAuthor(localSaveAuthor());
    m_private->setAutomaticallyMergesChangesFromParent(true);

    m_draw = store::ManagedObjectContext::create(Type::PrivateQueue, m_private);
    m_draw->setName(QStringLiteral("drawContext"));
    m_draw->setTransactionAuthor(localSaveAuthor());
    m_draw->setAutomaticallyMergesChangesFromParent(false);
    // It does not follow its parent, so a note it holds may have been changed there since (an import
    // storing the pages): its own changed values win per property and the parent's others are kept,
    // instead of the save failing and the strokes being lost.
    m_draw->setMergePolicy(store::MergePolicy::PropertyObjectTrump);

    m_main = store::ManagedObjectContext::create(Type::MainQueue, m_stores.coordinator);
    m_main->setName(QStringLiteral("mainThreadManagedObjectContext"));
    m_main->setMergePolicy(store::MergePolicy::PropertyObjectTrump);
    m_main->setTransactionAuthor(localSaveAuthor());
    m_main->setAutomaticallyMergesChangesFromParent(true);
}

PersistenceManager::~PersistenceManager()
{
    PersistenceManager *self = this;
    sharedManager.compare_exchange_strong(self, nullptr);
}

void PersistenceManager::releaseInOrder(std::vector<std::shared_ptr<void>> held)
{
    m_releases.async([held = std::move(held)]() mutable {
        for (std::shared_ptr<void> &each : held)
            each.reset();
    });
}

std::shared_ptr<store::ManagedObjectContext>
PersistenceManager::lazyChild(std::shared_ptr<store::ManagedObjectContext> &slot, const char *name)
{
    std::lock_guard lock(m_lazyMutex);
    if (!slot) {
        slot = store::ManagedObjectContext::create(Type::PrivateQueue, m_private);
        slot->setName(QString::fromLatin1(name));
        slot->setTransactionAuthor(localSaveAuthor());
        slot->setAutomaticallyMergesChangesFromParent(true);
    }
    return slot;
}

std::shared_ptr<store::ManagedObjectContext> PersistenceManager::thumbObjectContext()
{
    return lazyChild(m_thumb, "thumbObjectContext");
}

std::shared_ptr<store::ManagedObjectContext> PersistenceManager::socialManagedContext()
{
    return lazyChild(m_social, "socialManagedContext");
}

std::shared_ptr<store::ManagedObjectContext>
PersistenceManager::newWritingContext(const std::shared_ptr<store::ManagedObjectContext> &parent) const
{
    auto context = store::ManagedObjectContext::create(Type::PrivateQueue, parent ? parent : m_private);
    context->setTransactionAuthor(localSaveAuthor());
    return context;
}

void PersistenceManager::attachSync(SavedChangesCollector *collector, CloudSyncState *syncState)
{
    m_collector.store(collector);
    m_syncState.store(syncState);
}

std::shared_ptr<store::ManagedObjectContext> PersistenceManager::newSyncContext() const
{
    auto context = newWritingContext();
    context->setTransactionAuthor(syncSaveAuthor());
    return context;
}

void PersistenceManager::saveBackgroundManagedObjectContext(
    const std::shared_ptr<store::ManagedObjectContext> &context, bool addHistory,
    const std::optional<QDateTime> &historyDate, const std::optional<ViewState> &viewState,
    SaveCompletion completion)
{
    context->setMergePolicy(store::MergePolicy::PropertyObjectTrump);
    const double start = foundation::mediaTime();
    if (context == m_main)
        qWarning() << "mainThreadManagedObjectContext should not be used to save later";
    std::weak_ptr<PersistenceManager> weakSelf = weak_from_this();
    context->perform(
        [weakSelf, context, addHistory, historyDate, viewState, completion = countedAsPending(std::move(completion))] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            if (!context->hasChanges()) {
                if (completion)
                    onMainQueue([completion] { completion({}); });
                return;
            }
            if (addHistory && self->m_dependencies.historyRecorder && self->m_dependencies.isUndoEnabled())
                self->m_dependencies.historyRecorder->addHistories(*context, historyDate, viewState);
            self->saveContext(context, completion);
        });
    printTiming("saveBackgroundManagedObjectContext ", start);
}

void PersistenceManager::saveContext(const std::shared_ptr<store::ManagedObjectContext> &context,
                                     SaveCompletion completion)
{
    const double start = foundation::mediaTime();
    if (context == m_main)
        qWarning() << "mainThreadManagedObjectContext should not be used to save later";
    completion = countedAsPending(std::move(completion));
    SavePlan plan = prepareSave(*context, QDateTime::currentDateTimeUtc());
    if (context->hasChanges()) {
        std::weak_ptr<PersistenceManager> weakSelf = weak_from_this();
        context->perform([weakSelf, context, completion = std::move(completion), plan = std::move(plan)] {
            if (auto self = weakSelf.lock())
                self->runSaveBlock(context, completion, plan);
        });
    } else if (completion) {
        onMainQueue([completion] { completion({}); });
    }
    printTiming("CoreDataManager save ", start);
}

namespace {

// Counts in pendingSaves for as long as it lives.
struct PendingToken {
    explicit PendingToken(std::shared_ptr<std::atomic<qint64>> count) : count(std::move(count)) { ++*this->count; }
    PendingToken(const PendingToken &) = delete;
    PendingToken &operator=(const PendingToken &) = delete;
    ~PendingToken() { --*count; }
    std::shared_ptr<std::atomic<qint64>> count;
};

}  // namespace

std::shared_ptr<void> PersistenceManager::holdForComingSave() const
{
    return std::make_shared<PendingToken>(m_pendingSaves);
}

SaveCompletion PersistenceManager::countedAsPending(SaveCompletion completion) const
{
    // The token lowers the count when the last copy of the completion goes: after it has run on the
    // main queue, or when a queue is torn down with the save still in it.
    auto token = std::make_shared<PendingToken>(m_pendingSaves);
    return [token, completion = std::move(completion)](const Result<void> &outcome) {
        if (completion)
            completion(outcome);
    };
}

void PersistenceManager::runSaveBlock(const std::shared_ptr<store::ManagedObjectContext> &context,
                                      const SaveCompletion &completion, const SavePlan &plan)
{
    const double start = foundation::mediaTime();
    ++m_savingCount;  // invariant 2
    std::weak_ptr<PersistenceManager> weakSelf = weak_from_this();
    // Runs on the main queue: the completion, then (one turn later) the lowering of the counter.
    auto finish = [weakSelf, completion](const Result<void> &outcome) {
        if (completion)
            completion(outcome);
        onMainQueue([weakSelf] {
            if (auto self = weakSelf.lock())
                --self->m_savingCount;
        });
    };

    auto saved = context->save();
    if (!saved) {
        PersistenceError error{PersistenceError::Code::SaveFailed, {}};
        reportSaveFailure("CoreDataManager - SAVE MANAGEDOBJECTCONTEXT FAILED: ", *context,
                          saved.error().message, error);
        onMainQueue([finish, error] { finish(error); });  // invariants 1 and 4: no hand-off
        return;
    }

    // The changes are handed off before the completion runs, so whoever waits on the completion finds
    // them with the collector.
    const SavedChanges changes = splitByDatabase(plan);
    if (CloudSyncState *sync = m_syncState.load()) {
        if (!changes.privateInserted.isEmpty() || !changes.privateModified.isEmpty() ||
            !changes.privateDeleted.isEmpty())
            sync->markPendingChanges(CloudDatabase::Private);
        if (!changes.sharedInserted.isEmpty() || !changes.sharedModified.isEmpty() ||
            !changes.sharedDeleted.isEmpty())
            sync->markPendingChanges(CloudDatabase::Shared);
    }
    // A save into privateObjectContext reaches the store (and its change log, which the upload reads)
    // only with the save of that context: the collector hears of it then, or an upload it starts at once
    // could find nothing pending yet and the change would wait for some later save. It hears of it on
    // that context's queue as soon as the commit is done, before the completion is posted: neither the
    // rest of that save nor a busy main thread holds the upload back.
    if (context->parent() == m_private) {
        savePrivateObjectContext(finish, [weakSelf, changes] {
            if (auto self = weakSelf.lock()) {
                if (SavedChangesCollector *collector = self->m_collector.load())
                    collector->addSavedChanges(changes);
            }
        });
    } else {
        if (SavedChangesCollector *collector = m_collector.load())
            collector->addSavedChanges(changes);
        onMainQueue([finish] { finish({}); });
    }
    printTiming("CoreDataManager mainthread save ", start);
}

void PersistenceManager::savePrivateObjectContext(SaveCompletion continuation)
{
    savePrivateObjectContext(std::move(continuation), {});
}

void PersistenceManager::savePrivateObjectContext(SaveCompletion continuation, std::function<void()> committed)
{
    std::weak_ptr<PersistenceManager> weakSelf = weak_from_this();
    m_private->perform([weakSelf, continuation = std::move(continuation), committed = std::move(committed)] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        Result<void> outcome;
        if (!self->m_private->hasChanges()) {
            if (committed)
                committed();  // saved already, with an earlier save of this context
        } else {
            qInfo() << "savePrivateObjectContext";
            auto saved = self->m_private->save(committed);
            if (!saved) {
                PersistenceError error{PersistenceError::Code::SaveFailed, {}};
                self->reportSaveFailure("CoreDataManager - SAVE PRIVATEOBJECTCONTEXT FAILED: ",
                                        *self->m_private, saved.error().message, error);
                outcome = error;
            }
        }
        if (continuation)
            onMainQueue([continuation, outcome] { continuation(outcome); });
    });
}

Result<void>
PersistenceManager::saveCloudManagedObjectContext(const std::shared_ptr<store::ManagedObjectContext> &context)
{
    Result<void> outcome;
    context->performAndWait([&] {
        if (!context->hasChanges())
            return;
        context->setTransactionAuthor(syncSaveAuthor());
        auto saved = context->save();
        if (!saved) {
            PersistenceError error{PersistenceError::Code::SaveFailed, {}};
            reportSaveFailure("CoreDataManager - saveCloudManagedObjectContext  ERROR: ", *context,
                              saved.error().message, error);
            outcome = error;
            return;
        }
        savePrivateObjectContext({});
    });
    return outcome;
}

void PersistenceManager::reportSaveFailure(const QString &label, const store::ManagedObjectContext &context,
                                           const QString &message, PersistenceError &error)
{
    error.message = label + message;
    qCritical().noquote() << error.message << "(context" << context.name() + ")";
    if (SaveFailurePresenter *presenter = m_dependencies.failurePresenter) {
        std::weak_ptr<PersistenceManager> weakSelf = weak_from_this();
        onMainQueue([weakSelf, presenter, error] {
            if (weakSelf.lock())
                presenter->presentSaveFailure(error);
        });
    }
}

}  // namespace persistence
