/*
 * Turns saves that touch a note into background refreshes of the index file: a save waits out a
 * pause, then scheduleRefresh() queues one item, and refresh() opens the index and goes through
 * the notes in a child context. The atomic flags carry state between the saving threads and the
 * queue: m_pending folds requests together and m_cancel turns later work into a no-op.
 */
#include "search/SearchIndexer.h"

#include "search/NoteTexts.h"
#include "search/PageTextIndex.h"

#include "persistence/entities/Note.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ContextNotifications.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDir>

namespace search {

namespace {

constexpr auto kSavePause = std::chrono::milliseconds(500);

bool touchesNote(const QList<store::ObjectID> &ids)
{
    const QString note = persistence::Note::entityName();
    return std::any_of(ids.begin(), ids.end(), [&](const store::ObjectID &id) { return id.entityName() == note; });
}

}  // namespace

QString SearchIndexer::indexPath(const QString &storeFolder)
{
    return QDir(storeFolder).filePath(QString::fromLatin1(PageTextIndex::kFileName));
}

SearchIndexer::SearchIndexer(std::shared_ptr<store::ManagedObjectContext> parent, QString indexPath)
    : m_parent(std::move(parent))
    , m_indexPath(std::move(indexPath))
    , m_queue(std::make_unique<foundation::DispatchQueue>(QStringLiteral("search index")))
{
}

SearchIndexer::~SearchIndexer()
{
    // Cancelled first, so that saves stop adding delayed items before the queue is drained.
    for (foundation::Subscription &subscription : m_saves)
        subscription.cancel();
    // Items queued from now on return at once; waiting for the one running means none of them can
    // reach the queue while it goes.
    m_cancel = true;
    m_queue->sync([] {});
    m_queue.reset();
}

void SearchIndexer::scheduleRefresh()
{
    if (m_cancel || m_pending.exchange(true))
        return;
    m_queue->async([this] {
        // Cleared before the refresh, not after: a save that lands while refresh() runs can then
        // queue another one, which picks up what this one read too early to see.
        m_pending = false;
        refresh();
    });
}

void SearchIndexer::watch(store::ManagedObjectContext &context)
{
    m_saves.push_back(context.addDidSaveObserver([this](const store::ContextDidSaveNotification &saved) {
        if (touchesNote(saved.insertedObjectIDs) || touchesNote(saved.updatedObjectIDs) ||
            touchesNote(saved.deletedObjectIDs))
            m_queue->asyncAfter(kSavePause, [this] {
                if (!m_cancel)
                    scheduleRefresh();
            });
    }));
}

void SearchIndexer::refresh()
{
    if (m_cancel)
        return;
    auto index = PageTextIndex::open(m_indexPath);
    if (!index)
        return;
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_parent);
    context->setAutomaticallyMergesChangesFromParent(false);
    context->performAndWait([&] {
        refreshIndex(*index, *context, persistence::allNotesByLastUpdate(*context), true, &m_cancel,
                     foundation::WorkPriority::Idle);
    });
    // Counts a refresh cut short by m_cancel too, but not one whose index failed to open.
    ++m_completed;
}

}  // namespace search
