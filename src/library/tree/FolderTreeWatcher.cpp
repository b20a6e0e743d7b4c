/*
 * Turns change batches from two fetched results controllers, one over folders and one over notes,
 * into calls of one rebuild callback. Each controller reports to its own Delegate, which sets a
 * flag when a batch opens, may raise it for each changed object and acts on it when the batch
 * closes, so a batch causes at most one rebuild. The delegates refer to callbacks stored in the
 * watcher and the controllers hold plain pointers to the delegates, so construction and teardown
 * order matter.
 */
#include "library/tree/FolderTreeWatcher.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "platform/store/FetchedResultsController.h"

namespace librarytree {

class FolderTreeWatcher::Delegate : public store::FetchedResultsControllerDelegate {
public:
    Delegate(bool everyChange, std::function<void()> &rebuild, std::function<void(const QString &)> *deleted)
        : m_everyChange(everyChange), m_rebuild(rebuild), m_deleted(deleted)
    {
    }

    // The folder delegate starts each batch at true, so even a plain update rebuilds; the note
    // delegate starts at false and waits for a change that counts.
    void controllerWillChangeContent(store::FetchedResultsController &) override { m_shouldRebuild = m_everyChange; }

    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath>, const QStringList &changedKeys) override
    {
        switch (type) {
        case store::FetchedResultsChangeType::Delete:
            // Only the note delegate gets a callback pointer, and the function behind it may be
            // empty. A note without a record name is reported as an empty string.
            if (auto note = std::dynamic_pointer_cast<persistence::Note>(object); note && m_deleted && *m_deleted)
                (*m_deleted)(note->recordName().value_or(QString()));
            m_shouldRebuild = true;
            break;
        case store::FetchedResultsChangeType::Insert:
            m_shouldRebuild = true;
            break;
        case store::FetchedResultsChangeType::Update:
            if (changedKeys.contains(QStringLiteral("parent")) || changedKeys.contains(QStringLiteral("parenttag")))
                m_shouldRebuild = true;
            break;
        case store::FetchedResultsChangeType::Move:
            break;
        }
    }

    void controllerDidChangeContent(store::FetchedResultsController &) override
    {
        if (m_shouldRebuild && m_rebuild)
            m_rebuild();
        m_shouldRebuild = false;
    }

private:
    bool m_everyChange;
    // Refers to the watcher's own member, which is declared before the delegates and so outlives
    // them.
    std::function<void()> &m_rebuild;
    std::function<void(const QString &)> *m_deleted;
    bool m_shouldRebuild = false;
};

namespace {

std::unique_ptr<store::FetchedResultsController> watch(const QString &entity,
                                                       const std::shared_ptr<store::ManagedObjectContext> &context)
{
    store::FetchRequestBase request;
    request.entityName = entity;
    request.sortDescriptors = {store::SortDescriptor{QStringLiteral("order"), false}};
    auto controller = std::make_unique<store::FetchedResultsController>(request, context);
    // A failed first fetch ends the process, so the constructor never continues with an unfetched
    // controller.
    if (auto fetched = controller->performFetch(); !fetched)
        qFatal("%s: fetch failed %s",
               entity == persistence::Folder::entityName() ? "fetchFolderResultController" : "fetchNoteResultController",
               qPrintable(fetched.errorMessage()));
    return controller;
}

}  // namespace

FolderTreeWatcher::FolderTreeWatcher(std::shared_ptr<store::ManagedObjectContext> context, std::function<void()> rebuild,
                                     std::function<void(const QString &)> noteDeleted)
    : m_rebuild(std::move(rebuild)),
      m_noteDeleted(std::move(noteDeleted)),
      m_folderDelegate(std::make_unique<Delegate>(true, m_rebuild, nullptr)),
      m_noteDelegate(std::make_unique<Delegate>(false, m_rebuild, &m_noteDeleted))
{
    m_folders = watch(persistence::Folder::entityName(), context);
    m_notes = watch(persistence::Note::entityName(), context);
    // Attached after both fetches, so the initial load cannot call back into a half-built watcher.
    m_folders->setDelegate(m_folderDelegate.get());
    m_notes->setDelegate(m_noteDelegate.get());
}

FolderTreeWatcher::~FolderTreeWatcher()
{
    // Detached first, so that nothing reported during member destruction reaches a delegate.
    m_folders->setDelegate(nullptr);
    m_notes->setDelegate(nullptr);
}

}  // namespace librarytree
