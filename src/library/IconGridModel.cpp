/*
 * Keeps the items of one library location in step with the store and tells the view what to
 * redraw. Opening a location rebuilds its fetched results controllers and the whole list. After
 * that the controllers report through their observers into applyChange, which edits the list item
 * by item, and finishBatch emits the collected reloads. A separate context observer watches
 * annotations and thumbnails, which the controllers do not fetch, and marks the affected cells.
 * The current parent name decides what is fetched, and everything works on the main thread's
 * context.
 */
#include "library/IconGridModel.h"

#include "library/GridTrash.h"
#include "library/LibraryWalks.h"
#include "environment/Environment.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/store/ContextNotifications.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTimer>

namespace library {

using persistence::Folder;
using persistence::FolderNameMap;
using persistence::Note;

// Forwards one controller's callbacks with the controller's role.
class IconGridModel::Observer : public store::FetchedResultsControllerDelegate {
public:
    Observer(IconGridModel &model, Role role) : m_model(model), m_role(role) {}
    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath>, const QStringList &) override
    {
        // Index paths and changed keys are not passed on: the item list learns which object
        // changed and how, not where the controller placed it.
        m_model.applyChange(m_role, object, int(type));
    }
    void controllerDidChangeContent(store::FetchedResultsController &) override { m_model.finishBatch(); }

private:
    IconGridModel &m_model;
    Role m_role;
};

IconGridModel::IconGridModel(persistence::PersistenceManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_context(manager.mainThreadManagedObjectContext())
{
    // The observers must exist before any controller is made, since makeController hands out raw
    // pointers to them. The folder names are loaded once here, and reloadFetchedResults leaves
    // their controller in place.
    m_folderObserver = std::make_unique<Observer>(*this, Role::Folders);
    m_noteObserver = std::make_unique<Observer>(*this, Role::Notes);
    m_openFolderObserver = std::make_unique<Observer>(*this, Role::OpenFolder);
    m_nameObserver = std::make_unique<Observer>(*this, Role::FolderNames);
    loadFolderNameMap();
    reloadFetchedResults();
    m_thumbnailObserver = m_context->addObjectsDidChangeObserver(
        [this](const store::ObjectsDidChangeNotification &notification) { thumbnailsChanged(notification); });
}

IconGridModel::~IconGridModel()
{
    // The observers hold a reference to this model, so they are detached first and no controller
    // can report into a model that is being taken down.
    for (auto *controller : {m_folders.get(), m_notes.get(), m_openFolder.get(), m_folderNames.get()}) {
        if (controller)
            controller->setDelegate(nullptr);
    }
}

bool IconGridModel::inTrash() const
{
    return m_parentName == QLatin1String(kTrashLocation);
}

int IconGridModel::trashCount() const
{
    return library::trashCount(*m_context);
}

std::unique_ptr<store::FetchedResultsController> IconGridModel::makeController(const QString &entity,
                                                                                const QString &format,
                                                                                const QVariantList &arguments,
                                                                                Role role)
{
    store::FetchRequestBase request;
    request.entityName = entity;
    request.predicate = persistence::predicateFor(format, arguments);
    request.sortDescriptors = {store::SortDescriptor{role == Role::FolderNames ? QStringLiteral("folderid")
                                                                               : QStringLiteral("lastUpdate"),
                                                     false}};
    auto controller = std::make_unique<store::FetchedResultsController>(request, m_context);
    if (auto fetched = controller->performFetch(); !fetched) {
        // A grid that cannot read its location cannot show anything true: stop, as for any store that
        // cannot be read.
        qFatal("%s: fetch failed %s", role == Role::Notes ? "fetchNoteResultController"
                                      : role == Role::OpenFolder ? "fetchParentFolderController"
                                                                 : "fetchFolderResultController",
               qPrintable(fetched.errorMessage()));
    }
    // Folder names are the final, unnamed case, so a new role needs a branch of its own here.
    Observer *observer = role == Role::Folders      ? m_folderObserver.get()
                         : role == Role::Notes      ? m_noteObserver.get()
                         : role == Role::OpenFolder ? m_openFolderObserver.get()
                                                    : m_nameObserver.get();
    // Set after the first fetch: reloadFetchedResults takes those results from fetchedObjects, and
    // the delegate hears of later changes.
    controller->setDelegate(observer);
    return controller;
}

void IconGridModel::loadFolderNameMap()
{
    m_folderNames = makeController(FolderNameMap::entityName(), QStringLiteral("TRUEPREDICATE"), {}, Role::FolderNames);
}

void IconGridModel::openLocation(const QString &parentName)
{
    m_parentName = parentName;
    // The old folder is dropped now; the reload looks up the one that belongs to the new name.
    m_currentFolder.reset();
    reloadFetchedResults();
}

bool IconGridModel::openTrash()
{
    // An empty Trash is not opened, and neither is one that is already open; false tells the
    // caller that the location did not change.
    if (trashCount() == 0 || inTrash())
        return false;
    openLocation(QString::fromLatin1(kTrashLocation));
    return true;
}

// Rebuilds everything for m_parentName. The signals come last, so that receivers find items, path
// and open folder all belonging to the same location.
void IconGridModel::reloadFetchedResults()
{
    m_items.clear();
    for (auto *controller : {m_folders.get(), m_notes.get(), m_openFolder.get()}) {
        if (controller)
            controller->setDelegate(nullptr);
    }
    // With the old controllers gone, the merge and its save below cannot be reported into the list
    // that was just cleared.
    m_folders.reset();
    m_notes.reset();
    m_openFolder.reset();

    // Duplicate Trash folders are merged before anything reads the Trash.
    if (mergeTrashFolders(*m_context))
        m_manager.saveContext(m_context);

    m_folders = makeController(Folder::entityName(), QStringLiteral("parenttag = %@"), {m_parentName}, Role::Folders);
    // The root has no folder record to watch, so m_openFolder stays null there.
    if (!m_parentName.isEmpty()) {
        m_openFolder = makeController(Folder::entityName(), QStringLiteral("recordName = %@"), {m_parentName},
                                      Role::OpenFolder);
    }
    m_notes = makeController(Note::entityName(), QStringLiteral("parenttag = %@  AND isNotebook = 0"), {m_parentName},
                             Role::Notes);

    QList<IconItemPtr> items;
    for (const auto &object : m_folders->fetchedObjects()) {
        auto folder = std::dynamic_pointer_cast<Folder>(object);
        // The Trash is a folder record too and could match the fetch, but it gets no cell in this
        // list.
        if (!folder || folder->recordName() == QLatin1String(kTrashLocation))
            continue;
        items.append(GridItemList::makeFolderItem(folder, folderDisplayTitle(*folder, *m_context)));
    }
    for (const auto &object : m_notes->fetchedObjects()) {
        if (auto note = std::dynamic_pointer_cast<Note>(object))
            items.append(GridItemList::makeNoteItem(note));
    }
    m_items.setItems(std::move(items));

    m_currentFolder = m_parentName.isEmpty() ? nullptr
                                             : persistence::fetchObjectByRecordName<Folder>(m_parentName, *m_context);
    m_pathItems = buildPathItems(m_currentFolder, *m_context);
    emit pathChanged();
    emit itemsApplied(m_items.takeReloads());
    emit trashStateChanged();
}

// Changes are collected in m_items here, and the view hears of them from finishBatch once the
// controller has reported its whole batch. The deletion of the open folder is the exception: it
// emits the new path at once and reloads later.
void IconGridModel::applyChange(Role role, const std::shared_ptr<store::ManagedObject> &object, int changeType)
{
    const auto type = store::FetchedResultsChangeType(changeType);
    switch (role) {
    case Role::OpenFolder:
        if (type == store::FetchedResultsChangeType::Delete) {
            // The open folder is gone: back to the root. The reload replaces the controller that is
            // reporting, so it runs once this report is over.
            m_parentName.clear();
            m_pathItems.clear();
            emit pathChanged();
            QTimer::singleShot(0, this, [this] {
                // Another location may have been opened before the timer fires. Its own reload has
                // then already run, and a second one is not needed.
                if (m_parentName.isEmpty())
                    reloadFetchedResults();
            });
        }
        return;
    case Role::FolderNames: {
        auto map = std::dynamic_pointer_cast<FolderNameMap>(object);
        if (!map || !map->folderid())
            return;
        // The name controller covers the folders of every location, so a name for a folder that is
        // not in this list ends here.
        auto item = m_items.find(map->folderid());
        if (!item || !item->folder)
            return;
        m_items.folderNameChanged(map->folderid(), folderDisplayTitle(*item->folder, *m_context));
        return;
    }
    case Role::Folders: {
        auto folder = std::dynamic_pointer_cast<Folder>(object);
        if (!folder)
            return;
        // Any change that is neither an insertion nor a deletion is handled as an update.
        if (type == store::FetchedResultsChangeType::Insert)
            m_items.folderInserted(folder, folderDisplayTitle(*folder, *m_context));
        else if (type == store::FetchedResultsChangeType::Delete)
            m_items.folderRemoved(*folder);
        else
            m_items.folderUpdated(folder, folderDisplayTitle(*folder, *m_context));
        return;
    }
    case Role::Notes: {
        auto note = std::dynamic_pointer_cast<Note>(object);
        if (!note)
            return;
        if (type == store::FetchedResultsChangeType::Insert)
            m_items.noteInserted(note);
        else if (type == store::FetchedResultsChangeType::Delete)
            m_items.noteRemoved(*note, m_currentFolder ? m_currentFolder->recordName() : std::nullopt);
        else
            m_items.noteUpdated(note);
        // Its pages may have changed (a new first page, a turn): their height is read again when needed.
        m_firstPageLimits.remove(note->recordName().value_or(QString()));
        return;
    }
    }
}

// Gives the height of the document's first page, the limit for annotations that show on it. The
// value is cached by record name, which spares opening the PDF for each changed annotation.
// Entries survive a change of location and are dropped by applyChange when the note is reported as
// changed.
double IconGridModel::firstPageLimit(const Note &note)
{
    const QString recordName = note.recordName().value_or(QString());
    if (const auto known = m_firstPageLimits.constFind(recordName); known != m_firstPageLimits.constEnd())
        return *known;
    // This fixed height serves documents whose isNotebook is not false, and PDFs whose first page
    // or its geometry cannot be read.
    double limit = app::Environment::PAGEHEIGHT;
    if (note.isNotebook() == false) {
        const persistence::NotePDFStorage storage(m_manager.factories());
        if (const std::optional<pdf::Document> first = storage.firstPDFPage(note)) {
            if (const pdf::Result<pdf::PageGeometry> geometry = first->pageGeometry(0))
                limit = geometry.value().displayedMediaSize().height();
        }
    }
    // The fallback is cached as well, so an unreadable PDF is not tried again until its note
    // changes.
    m_firstPageLimits.insert(recordName, limit);
    return limit;
}

// Marks the listed documents whose first page gained, lost or changed an annotation, and returns
// whether there were any. An annotation counts when its top lies before the page limit: with a
// limit of 800, a top of 790 counts and 800 does not.
bool IconGridModel::firstPagesChanged(const store::ObjectsDidChangeNotification &notification)
{
    bool any = false;
    const auto redraw = [&](const std::shared_ptr<Note> &note, double top) {
        // The order matters: the list lookup comes before firstPageLimit, so a document outside
        // this grid does not have its PDF opened. Written as a negation, the comparison also turns
        // away a top that is not a number.
        if (!note || !note->recordName() || !m_items.find(note->recordName()) || !(top < firstPageLimit(*note)))
            return;
        m_items.firstPageChanged(*note->recordName());
        any = true;
    };
    // Two links lead from an annotation to its document. When the first is cut the result is null,
    // which redraw accepts and the deletion loop below uses as its cue to search the groups.
    const auto noteOf = [](const persistence::Annotation &annotation) {
        const auto group = annotation.parent();
        return group ? group->parent() : nullptr;
    };
    for (const auto &object : notification.insertedObjects) {
        // An annotation without a position counts as 0, the top of the first page, so a missing
        // value costs a redraw rather than leaving an old picture.
        if (const auto *annotation = dynamic_cast<const persistence::Annotation *>(object.get()))
            redraw(noteOf(*annotation), annotation->boundy1().value_or(0));
    }
    for (const auto &object : notification.updatedObjects) {
        const auto *annotation = dynamic_cast<const persistence::Annotation *>(object.get());
        if (!annotation)
            continue;
        const auto note = noteOf(*annotation);
        // Tested with the new position here and with the earlier one below. With a limit of 800, a
        // move from 100 to 900 fails this test and is caught by the old value of 100, while a move
        // from 900 to 100 is caught here.
        redraw(note, annotation->boundy1().value_or(0));
        // Moved off the first page: it was shown there before. A record merged in without its earlier
        // values may have been there.
        if (notification.changedKeys.value(object->objectID()).contains(QStringLiteral("boundy1"))) {
            const QVariant before = notification.oldValues.value(object->objectID()).value(QStringLiteral("boundy1"));
            redraw(note, before.isValid() ? before.toDouble() : 0);
        }
    }
    // A deleted record's group link is already cut: the groups that changed with it tell which
    // documents it left. They are looked for once, at the first such record.
    std::optional<QList<std::shared_ptr<Note>>> notesOfChangedGroups;
    for (const auto &object : notification.deletedObjects) {
        const auto *annotation = dynamic_cast<const persistence::Annotation *>(object.get());
        if (!annotation)
            continue;
        const double top = annotation->boundy1().value_or(0);
        // While the group link still stands it names the document directly, and no search is
        // needed.
        if (const auto note = noteOf(*annotation)) {
            redraw(note, top);
            continue;
        }
        // The optional tells a search not yet made from one that found nothing, so an empty result
        // is not searched for again with each further deletion.
        if (!notesOfChangedGroups) {
            notesOfChangedGroups.emplace();
            for (const auto &changed : notification.updatedObjects) {
                if (const auto *group = dynamic_cast<const persistence::AnnotationGroup *>(changed.get()))
                    notesOfChangedGroups->append(group->parent());
            }
        }
        // Which of these groups held the record is not known, so each candidate is tested with the
        // same top. A document may be redrawn although it lost nothing, and groups without a
        // document are passed over by redraw.
        for (const auto &note : std::as_const(*notesOfChangedGroups))
            redraw(note, top);
    }
    return any;
}

// Runs on the context's own change notices, outside the controllers' batches, so it has to emit
// its reloads itself.
void IconGridModel::thumbnailsChanged(const store::ObjectsDidChangeNotification &notification)
{
    bool any = firstPagesChanged(notification);
    for (const auto *objects : {&notification.insertedObjects, &notification.updatedObjects}) {
        for (const auto &object : *objects) {
            const auto *thumb = dynamic_cast<const persistence::Thumb *>(object.get());
            if (!thumb || !thumb->recordID())
                continue;
            m_items.thumbnailSaved(*thumb->recordID());
            any = true;
        }
    }
    // Nothing relevant changed, so any reloads that a controller batch is still collecting are
    // left for finishBatch.
    if (!any)
        return;
    // A saved thumbnail may belong to a document outside this grid, so the list can be empty even
    // after a match; no signal is sent then.
    const QList<IconItemPtr> reloads = m_items.takeReloads();
    if (!reloads.isEmpty())
        emit itemsApplied(reloads);
}

// Each controller ends its own batch, so one save can bring several calls, and the signal may
// carry an empty list. The Trash state is announced every time, because a document moved to or
// from the Trash changes what this location fetches.
void IconGridModel::finishBatch()
{
    emit itemsApplied(m_items.takeReloads());
    emit trashStateChanged();
}

}  // namespace library
