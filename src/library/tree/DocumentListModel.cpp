#include "library/tree/DocumentListModel.h"

#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "platform/store/FetchedResultsController.h"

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

bool DocumentListModel::isTrash() const
{
    return m_folder == QLatin1String(persistence::kTrashRecordName);
}

int DocumentListModel::rowCount() const
{
    return m_controller ? int(m_controller->fetchedObjects().size()) : 0;
}

std::shared_ptr<persistence::Note> DocumentListModel::noteAt(int row) const
{
    if (!m_controller || row < 0 || row >= rowCount())
        return nullptr;
    return std::dynamic_pointer_cast<persistence::Note>(m_controller->fetchedObjects().at(row));
}

std::optional<int> DocumentListModel::rowOf(const QString &recordName) const
{
    for (int row = 0; row < rowCount(); ++row) {
        auto note = noteAt(row);
        if (note && note->recordName().value_or(QString()) == recordName)
            return row;
    }
    return std::nullopt;
}

std::optional<int> DocumentListModel::rowToSelectAfterReload(const std::optional<QString> &selectedBefore,
                                                             const std::optional<QString> &openNote) const
{
    if (!selectedBefore || !openNote)
        return std::nullopt;
    return rowOf(*openNote);
}

}  // namespace librarytree
