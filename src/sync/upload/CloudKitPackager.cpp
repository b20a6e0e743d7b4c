#include "sync/upload/CloudKitPackager.h"

#include "platform/foundation/SyncTimeline.h"
#include "platform/foundation/DispatchQueue.h"

#include <QTimer>

#include <mutex>

namespace cloudsync {

struct CloudKitPackager::Private : std::enable_shared_from_this<Private> {
    Dependencies dependencies;
    // Flushes run one at a time, on the thread that asks for them: what a flush does (take the lists,
    // queue the upload) is quick, and a queue of its own would only add a thread hop to every upload.
    // Recursive: an upload that makes a save at once on this thread asks for a flush inside this one.
    std::recursive_mutex flushing;
    mutable std::mutex mutex;
    // Guarded by `mutex`:
    QList<store::ObjectID> privateInserted, privateModified, sharedInserted, sharedModified;
    QList<cloud::RecordID> privateDeleted, sharedDeleted;
    bool libraryChanged = false;  // a save changed the user's own library: its mirroring rounds with the upload
    int gap = 0;
    QDateTime lastDate;
    std::chrono::milliseconds tick{1000};
    bool flushQueued = false;  // a flush asked for without the countdown, not yet run
    // Main thread only.
    std::unique_ptr<QTimer> timer;

    qsizetype pendingLocked() const
    {
        return privateInserted.size() + privateModified.size() + privateDeleted.size() + sharedInserted.size() +
               sharedModified.size() + sharedDeleted.size() + (libraryChanged ? 1 : 0);
    }
    void clearLocked()
    {
        privateInserted.clear();
        privateModified.clear();
        privateDeleted.clear();
        sharedInserted.clear();
        sharedModified.clear();
        sharedDeleted.clear();
        libraryChanged = false;
    }

    static void mergeIDs(QList<store::ObjectID> &inserted, QList<store::ObjectID> &modified,
                         const QList<store::ObjectID> &newInserted, const QList<store::ObjectID> &newModified)
    {
        for (const store::ObjectID &id : newInserted)
            if (!inserted.contains(id))
                inserted.append(id);
        for (const store::ObjectID &id : newModified)
            if (!inserted.contains(id) && !modified.contains(id))
                modified.append(id);
    }

    // Returns whether the caller is to queue a flush at once: with a zero tick the countdown would
    // only wait for the main thread's turns, so the saves go without it (one flush for those that
    // arrive before it runs).
    bool merge(const persistence::SavedChanges &changes)
    {
        std::lock_guard lock(mutex);
        mergeIDs(privateInserted, privateModified, changes.privateInserted, changes.privateModified);
        privateDeleted += changes.privateDeleted;
        mergeIDs(sharedInserted, sharedModified, changes.sharedInserted, changes.sharedModified);
        sharedDeleted += changes.sharedDeleted;
        libraryChanged = libraryChanged || changes.libraryChanged;
        gap = changes.gap;
        lastDate = changes.date;
        if (tick.count() > 0 || flushQueued)
            return false;
        flushQueued = true;
        return true;
    }

    // Main thread.
    void startCountdownTimer()
    {
        if (timer)
            return;
        timer = std::make_unique<QTimer>();
        std::lock_guard lock(mutex);
        timer->setInterval(tick);
        QObject::connect(timer.get(), &QTimer::timeout, [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->countdownTick();
        });
        timer->start();
    }

    // Main thread, once a tick.
    void countdownTick()
    {
        {
            std::lock_guard lock(mutex);
            --gap;
            if (gap > 0 && pendingLocked() <= kEarlyFlushCount)
                return;
        }
        timer.reset();
        runFlush();
    }

    void runFlush()
    {
        std::lock_guard flush(flushing);
        foundation::markSyncStep("a.flush");
        bool any = false;
        bool library = false;
        {
            std::lock_guard lock(mutex);
            flushQueued = false;
            any = pendingLocked() > 0;
            library = libraryChanged;
            clearLocked();
        }
        if (dependencies.isSyncEnabled && !dependencies.isSyncEnabled())
            return;  // sync off: nothing is sent; the change log keeps the changes
        if (dependencies.fullSync && dependencies.lastUploadFailedWhileIdle && dependencies.lastUploadFailedWhileIdle()) {
            foundation::DispatchQueue::main().asyncAfter(std::chrono::seconds(1), [full = dependencies.fullSync] { full(); });
            return;
        }
        (void)any;  // an empty flush still asks: the change log may hold what an earlier run left
        if (dependencies.upload)
            dependencies.upload(library);
    }
};

CloudKitPackager::CloudKitPackager(Dependencies dependencies) : d(std::make_shared<Private>())
{
    d->dependencies = std::move(dependencies);
}

CloudKitPackager::~CloudKitPackager()
{
    // A flush running on another thread holds the state it uses (the caller makes no save meanwhile).
    // The timer lives on the main thread: it goes there (or now, when this is the main thread).
    auto state = std::move(d);
    foundation::DispatchQueue::main().async([state] { state->timer.reset(); });
}

void CloudKitPackager::addSavedChanges(const persistence::SavedChanges &changes)
{
    if (changes.isEmpty())
        return;
    if (d->dependencies.isSyncEnabled && !d->dependencies.isSyncEnabled())
        return;  // nothing is asked for while sync is off; the change log keeps the changes
    if (d->merge(changes)) {
        d->runFlush();
        return;
    }
    foundation::DispatchQueue::main().async([weak = std::weak_ptr<Private>(d)] {
        if (auto self = weak.lock())
            self->startCountdownTimer();
    });
}

void CloudKitPackager::flush()
{
    d->runFlush();
}

qsizetype CloudKitPackager::pendingInsertedCount() const
{
    std::lock_guard lock(d->mutex);
    return d->privateInserted.size() + d->sharedInserted.size();
}

qsizetype CloudKitPackager::pendingCount() const
{
    std::lock_guard lock(d->mutex);
    return d->pendingLocked();
}

QDateTime CloudKitPackager::lastDate() const
{
    std::lock_guard lock(d->mutex);
    return d->lastDate;
}

void CloudKitPackager::setTickInterval(std::chrono::milliseconds interval)
{
    std::lock_guard lock(d->mutex);
    d->tick = interval;
}

}  // namespace cloudsync
