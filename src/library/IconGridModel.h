#pragma once

#include "library/GridItemList.h"
#include "library/IconItems.h"
#include "platform/foundation/Subscription.h"

#include <QObject>
#include <QString>

#include <memory>

namespace persistence {
class Folder;
class PersistenceManager;
}  // namespace persistence

namespace store {
struct ObjectsDidChangeNotification;
class FetchedResultsController;
class ManagedObject;
class ManagedObjectContext;
}  // namespace store

namespace library {

// What the library grid shows: the folders and documents filed in one location (the root, a folder or
// the Trash), newest first, and the breadcrumb to it. Read through fetched-results controllers on the
// main context; stored changes edit the entries in place (GridItemList) and end each batch with one
// itemsApplied, as does a saved thumbnail of a listed document. Lives on the main thread.
class IconGridModel : public QObject {
    Q_OBJECT
public:
    explicit IconGridModel(persistence::PersistenceManager &manager, QObject *parent = nullptr);
    ~IconGridModel() override;

    persistence::PersistenceManager &manager() const { return m_manager; }
    const QString &parentName() const { return m_parentName; }
    bool inTrash() const;
    const std::shared_ptr<persistence::Folder> &currentFolder() const { return m_currentFolder; }
    const QList<IconItemPtr> &items() const { return m_items.items(); }
    const QList<PathItem> &pathItems() const { return m_pathItems; }
    int trashCount() const;
    // The empty-state buttons show only for an empty location outside the Trash.
    bool showsEmptyState() const { return m_items.items().isEmpty() && !inTrash(); }

    // Shows another location ("" the root, a folder's record name, "Folder.Trash") from scratch.
    void openLocation(const QString &parentName);
    // Opens the Trash; false (nothing changes) when it is empty or already shown.
    bool openTrash();
    // Rebuilds the fetches, the entries and the breadcrumb for the current location.
    void reloadFetchedResults();

signals:
    // The entries changed (after a reload or a batch of stored changes); `reloaded` are those whose cell
    // must be drawn again.
    void itemsApplied(const QList<library::IconItemPtr> &reloaded);
    void pathChanged();
    // The count of documents in the Trash may have changed.
    void trashStateChanged();

private:
    class Observer;
    friend class Observer;
    enum class Role { Folders, Notes, OpenFolder, FolderNames };
    std::unique_ptr<store::FetchedResultsController> makeController(const QString &entity, const QString &format,
                                                                     const QVariantList &arguments, Role role);
    void applyChange(Role role, const std::shared_ptr<store::ManagedObject> &object, int changeType);
    void finishBatch();
    // Saved thumbnails (Thumb rows inserted or changed in the main context, by merges of saves made
    // elsewhere) redraw the cells of their documents: the note itself need not change with them.
    void thumbnailsChanged(const store::ObjectsDidChangeNotification &notification);
    // Records that start on a document's first page (inserted, changed, moved off it or removed, by merges
    // of saves made elsewhere) redraw its cell from the page: the saved picture no longer shows it.
    bool firstPagesChanged(const store::ObjectsDidChangeNotification &notification);
    // Where a document's first page ends in its stacked page space: the first page's shown media box
    // height for a PDF document, the default page height otherwise; read once per document.
    double firstPageLimit(const persistence::Note &note);
    void loadFolderNameMap();

    persistence::PersistenceManager &m_manager;
    std::shared_ptr<store::ManagedObjectContext> m_context;
    QString m_parentName;
    std::shared_ptr<persistence::Folder> m_currentFolder;
    GridItemList m_items;
    QList<PathItem> m_pathItems;
    std::unique_ptr<Observer> m_folderObserver, m_noteObserver, m_openFolderObserver, m_nameObserver;
    std::unique_ptr<store::FetchedResultsController> m_folders, m_notes, m_openFolder, m_folderNames;
    foundation::Subscription m_thumbnailObserver;
    QHash<QString, double> m_firstPageLimits;  // by the document's record name
};

}  // namespace library
