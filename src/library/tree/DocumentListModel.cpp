#include "library/tree/DocumentListModel.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/ContextNotifications.h"
#include "platform/store/ManagedObjectContext.h"
#include "search/TagManager.h"

#include <algorithm>

namespace librarytree {

class DocumentListModel::Delegate : public store::FetchedResultsControllerDelegate {
public:
    explicit Delegate(DocumentListModel &model) : m_model(model) {}

    void controllerWillChangeContent(store::FetchedResultsController &) override { m_rowsChanged = false; }

    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath>, const QStringList &changedKeys) override
    {
        const auto &observer = m_model.m_observer;
        switch (type) {
        case store::FetchedResultsChangeType::Delete:
            if (auto note = std::dynamic_pointer_cast<persistence::Note>(object); note && observer.noteDeleted)
                observer.noteDeleted(note->recordName().value_or(QString()));
            m_rowsChanged = true;
            break;
        case store::FetchedResultsChangeType::Insert:
        case store::FetchedResultsChangeType::Move:
            m_rowsChanged = true;
            break;
        case store::FetchedResultsChangeType::Update:
            // `Note` keeps its document under "pdftoken"; a change of what the row shows refills it.
            if (indexPath && observer.rowContentChanged && showsAny(changedKeys)) {
                observer.rowContentChanged(indexPath->item);
                // Its pages (moved, turned, added or taken out: a new token) or its paper changed.
                if (observer.rowDrawingChanged && changesFirstPage(changedKeys))
                    observer.rowDrawingChanged(indexPath->item);
            }
            break;
        }
    }

    void controllerDidChangeContent(store::FetchedResultsController &) override
    {
        if (m_rowsChanged && m_model.m_observer.rowsChanged)
            m_model.m_observer.rowsChanged();
        m_rowsChanged = false;
    }

private:
    static bool showsAny(const QStringList &changedKeys)
    {
        static const QStringList shown{QStringLiteral("coverpdf"),    QStringLiteral("pdftoken"),
                                       QStringLiteral("name"),        QStringLiteral("lastUpdate"),
                                       QStringLiteral("deletedDate"), QStringLiteral("isNotebook"),
                                       QStringLiteral("added")};
        return std::any_of(changedKeys.begin(), changedKeys.end(), [](const QString &key) { return shown.contains(key); });
    }

    static bool changesFirstPage(const QStringList &changedKeys)
    {
        return changedKeys.contains(QStringLiteral("pdftoken")) || changedKeys.contains(QStringLiteral("coverpdf"));
    }

    DocumentListModel &m_model;
    bool m_rowsChanged = false;
};

namespace {

// The record name of the note that the object with this ID lies in (an annotation or slice group, or a
// notebook's text: a block, column or paragraph group), read by object IDs up its "parent" links so that
// what was deleted from the context still names its note.
std::optional<QString> noteRecordNameAbove(QVariant objectID, store::ManagedObjectContext &context)
{
    // A paragraph's group lies three links below its note; no stored tree is deeper.
    for (int link = 0; link < 4 && objectID.canConvert<store::ObjectID>(); ++link) {
        auto object = context.objectWithID(objectID.value<store::ObjectID>());
        if (!object)
            return std::nullopt;
        if (auto *note = dynamic_cast<persistence::Note *>(object.get()))
            return note->recordName();
        objectID = object->value(QStringLiteral("parent"));
    }
    return std::nullopt;
}

// A notebook's typed text lies on its pages, so a change of it may change its first page.
bool isTypedText(const store::ManagedObject &object)
{
    return dynamic_cast<const persistence::TParagraph *>(&object) || dynamic_cast<const persistence::TParagraphGroup *>(&object) ||
           dynamic_cast<const persistence::TColumn *>(&object) || dynamic_cast<const persistence::TBlock *>(&object);
}

}  // namespace

DocumentListModel::DocumentListModel(std::shared_ptr<store::ManagedObjectContext> context)
    : m_context(std::move(context)), m_delegate(std::make_unique<Delegate>(*this))
{
    m_contentsObserver = m_context->addObjectsDidChangeObserver(
        [this](const store::ObjectsDidChangeNotification &notification) { noteContentsChanged(notification); });
}

void DocumentListModel::noteContentsChanged(const store::ObjectsDidChangeNotification &notification)
{
    if (!m_controller || !m_observer.rowContentChanged)
        return;
    // Annotations added to or removed from a note (a removal shows as a change of its group's
    // annotations, an addition in a new group only as the annotation itself), a notebook's typed text
    // changed, and saved thumbnails.
    QSet<QString> drawn;
    QSet<QString> thumbnails;
    auto addDrawn = [&](const QVariant &parentID) {
        if (auto recordName = noteRecordNameAbove(parentID, *m_context))
            drawn.insert(*recordName);
    };
    // A slice added, taken out or refilled changes the note's pages, and so the count its row shows,
    // whether or not its note's token arrives in the same change (a sync may bring them apart).
    auto isPages = [](const store::ManagedObject &object) { return dynamic_cast<const persistence::PDFSlice *>(&object) != nullptr; };
    for (const auto &object : notification.insertedObjects) {
        if (dynamic_cast<persistence::Annotation *>(object.get()) || isPages(*object) || isTypedText(*object))
            addDrawn(object->value(QStringLiteral("parent")));
        else if (auto *thumb = dynamic_cast<persistence::Thumb *>(object.get()); thumb && thumb->recordID())
            thumbnails.insert(*thumb->recordID());
    }
    for (const auto &object : notification.deletedObjects) {
        if (dynamic_cast<persistence::Annotation *>(object.get()) || isPages(*object) || isTypedText(*object))
            addDrawn(object->value(QStringLiteral("parent")));
    }
    for (const auto &object : notification.updatedObjects) {
        if (isPages(*object)) {
            if (notification.changedKeys.value(object->objectID()).contains(QStringLiteral("pagecount")))
                addDrawn(object->value(QStringLiteral("parent")));
        } else if (dynamic_cast<persistence::AnnotationGroup *>(object.get())) {
            if (notification.changedKeys.value(object->objectID()).contains(QStringLiteral("annotations")))
                addDrawn(QVariant::fromValue(object->objectID()));
        } else if (isTypedText(*object)) {
            addDrawn(object->value(QStringLiteral("parent")));
        } else if (auto *note = dynamic_cast<persistence::Note *>(object.get())) {
            // A block of text taken out as a whole: its records' links are cut, but the note's changed.
            if (note->recordName() && notification.changedKeys.value(object->objectID()).contains(QStringLiteral("blocks")))
                drawn.insert(*note->recordName());
        } else if (auto *thumb = dynamic_cast<persistence::Thumb *>(object.get()); thumb && thumb->recordID()) {
            thumbnails.insert(*thumb->recordID());
        }
    }
    thumbnails.subtract(drawn);
    refillRowsOf(drawn, true);
    refillRowsOf(thumbnails, false);
}

void DocumentListModel::refillRowsOf(const QSet<QString> &recordNames, bool drawing)
{
    if (recordNames.isEmpty())
        return;
    const auto &notes = m_controller->fetchedObjects();
    for (int row = 0; row < notes.size(); ++row) {
        auto *note = dynamic_cast<persistence::Note *>(notes[row].get());
        if (!note || !note->recordName() || !recordNames.contains(*note->recordName()))
            continue;
        if (m_observer.rowContentChanged)
            m_observer.rowContentChanged(row);
        if (drawing && m_observer.rowDrawingChanged)
            m_observer.rowDrawingChanged(row);
    }
}

DocumentListModel::~DocumentListModel()
{
    m_contentsObserver.cancel();
    if (m_controller)
        m_controller->setDelegate(nullptr);
}

void DocumentListModel::openFolder(const QString &folderRecordName)
{
    m_folder = folderRecordName;
    m_isTagOpened = false;
    m_tagPages.clear();
    store::FetchRequestBase request;
    request.entityName = persistence::Note::entityName();
    request.predicate = folderRecordName.isEmpty()
                            ? persistence::predicateFor(QStringLiteral("parent.parent == nil OR parent.parent.recordName != %@"),
                                                        {QString::fromLatin1(persistence::kTrashRecordName)})
                            // A shared note lives in the shared store, apart from its folder: it is
                            // filed under the folder by its parent tag alone.
                            : persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ OR parenttag = %@"),
                                                        {folderRecordName, folderRecordName});
    request.sortDescriptors = {store::SortDescriptor{QStringLiteral("order"), false}};
    if (m_controller)
        m_controller->setDelegate(nullptr);
    m_controller = std::make_unique<store::FetchedResultsController>(request, m_context);
    if (auto fetched = m_controller->performFetch(); !fetched)
        qFatal("fetchResultController: fetch failed %s", qPrintable(fetched.errorMessage()));
    m_controller->setDelegate(m_delegate.get());
}

void DocumentListModel::openTag(const QString &tag, const QList<search::TagEntry> &tags)
{
    m_tag = tag;
    m_isTagOpened = true;
    m_tagPages.clear();
    for (const auto &entry : tags) {
        if (entry.name != tag)
            continue;
        for (const auto &page : entry.pages)
            m_tagPages.append({page.recordName, int(page.pageIndex)});
        break;
    }
    if (m_controller)
        m_controller->setDelegate(nullptr);
    m_controller.reset();
}

bool DocumentListModel::isTrash() const
{
    // A tag list keeps the folder it was opened over but is never the Trash: its deletions move notes
    // into the Trash and it offers no recovery.
    return !m_isTagOpened && m_folder == QLatin1String(persistence::kTrashRecordName);
}

int DocumentListModel::rowCount() const
{
    if (m_isTagOpened)
        return int(m_tagPages.size());
    return m_controller ? int(m_controller->fetchedObjects().size()) : 0;
}

std::shared_ptr<persistence::Note> DocumentListModel::noteAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    if (m_isTagOpened)
        return persistence::fetchObjectByRecordName<persistence::Note>(m_tagPages.at(row).first, *m_context);
    return std::dynamic_pointer_cast<persistence::Note>(m_controller->fetchedObjects().at(row));
}

int DocumentListModel::pageAt(int row) const
{
    return m_isTagOpened && row >= 0 && row < rowCount() ? m_tagPages.at(row).second : -1;
}

std::optional<int> DocumentListModel::rowOf(const QString &recordName, int page) const
{
    if (m_isTagOpened) {
        for (int row = 0; row < rowCount(); ++row) {
            if (m_tagPages.at(row).first == recordName && m_tagPages.at(row).second == page)
                return row;
        }
        return std::nullopt;
    }
    for (int row = 0; row < rowCount(); ++row) {
        auto note = noteAt(row);
        if (note && note->recordName().value_or(QString()) == recordName)
            return row;
    }
    return std::nullopt;
}

std::optional<int> DocumentListModel::rowToSelectAfterReload(const std::optional<Selection> &selectedBefore,
                                                             const std::optional<QString> &openNote) const
{
    if (!selectedBefore || !openNote)
        return std::nullopt;
    return rowOf(*openNote, selectedBefore->recordName == *openNote ? selectedBefore->page : -1);
}

}  // namespace librarytree
