#include "library/tree/DocumentListModel.h"

#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/store/FetchedResultsController.h"
#include "search/TagManager.h"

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
            // `Note` keeps its document under "pdftoken"; a cover or document change refills the row.
            if (indexPath && observer.rowContentChanged
                && (changedKeys.contains(QStringLiteral("coverpdf")) || changedKeys.contains(QStringLiteral("pdftoken"))))
                observer.rowContentChanged(indexPath->item);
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
    DocumentListModel &m_model;
    bool m_rowsChanged = false;
};

DocumentListModel::DocumentListModel(std::shared_ptr<store::ManagedObjectContext> context)
    : m_context(std::move(context)), m_delegate(std::make_unique<Delegate>(*this))
{
}

DocumentListModel::~DocumentListModel()
{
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
                            : persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@"), {folderRecordName});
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
