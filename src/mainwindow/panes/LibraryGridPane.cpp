/*
 * Connects the library grid to the window in both directions. The constructor turns each request
 * of the grid into a call on the window's services, mostly passing object IDs or record names
 * instead of the objects. The remaining methods carry the window's commands to the grid, and do
 * nothing once the grid widget has been destroyed.
 */
#include "mainwindow/panes/LibraryGridPane.h"

#include "library/IconGridModel.h"
#include "library/IconViewController.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"

#include <cmath>

namespace mainwindow {

LibraryGridPane::LibraryGridPane(MainWindowServices &services)
    : m_services(services), m_grid(new library::IconViewController(services.persistenceManager()))
{
    // The grid is also the context object here and in the connections below, so they end with it.
    // The lambdas use the pane through this, which holds because the pane's destructor deletes the
    // grid.
    QObject::connect(m_grid, &library::IconViewController::openDocumentRequested, m_grid,
                     [this](const std::shared_ptr<persistence::Note> &note) {
                         if (note)
                             m_services.syncThenOpen(note->objectID(), 0, false);
                     });
    QObject::connect(m_grid, &library::IconViewController::importRequested, m_grid,
                     [this](const QByteArray &bytes, const QString &fileName,
                            const std::shared_ptr<persistence::Folder> &folder) {
                         // No folder and a folder without a record name both become an empty
                         // string.
                         const QString folderName = folder ? folder->recordName().value_or(QString()) : QString();
                         // The import may finish after the grid is gone, so its callback holds a
                         // guarded pointer to the grid and not the pane.
                         QPointer<library::IconViewController> grid = m_grid;
                         m_services.importDocumentData(bytes, fileName, folderName,
                                                       [grid](std::optional<store::ObjectID> note) {
                                                           if (grid)
                                                               grid->openImportedNote(note);
                                                       });
                     });
    // A plain callback and not a signal, but it relies on the pane outliving the grid in the same
    // way.
    m_grid->setCloseDocument([this](const QString &recordName) { m_services.closeDocumentIfOpen(recordName); });
    QObject::connect(m_grid, &library::IconViewController::thumbnailShown, m_grid,
                     [this](const QString &recordName, const QString &title, const QDateTime &lastUpdate,
                            const QImage &thumbnail) { m_services.addRecentDocument(thumbnail, recordName, title, lastUpdate); });
    QObject::connect(m_grid, &library::IconViewController::searchRequested, m_grid,
                     [this] { m_services.showLibrarySearch(); });
    QObject::connect(m_grid, &library::IconViewController::settingsRequested, m_grid,
                     [this] { m_services.showSettings(); });
    // Offered whether or not a service is chosen yet: without one the conversion says where to sign in.
    QObject::connect(m_grid, &library::IconViewController::convertToWordRequested, m_grid,
                     [this](const std::shared_ptr<persistence::Note> &note) {
                         if (note)
                             m_services.convertToWord(note->objectID(), false);
                     });
    // "Add People" on a document or a folder: the window shares it (a folder with everything filed in it).
    QObject::connect(m_grid, &library::IconViewController::addPeopleRequested, m_grid,
                     [this](const std::shared_ptr<persistence::CoreObject> &item) {
                         // The item's real type picks the call. A null item fails both casts, as
                         // does any other kind of object, and nothing happens.
                         if (std::dynamic_pointer_cast<persistence::Folder>(item))
                             m_services.addPeopleToFolder(item->objectID());
                         else if (std::dynamic_pointer_cast<persistence::Note>(item))
                             m_services.addPeople(item->objectID());
                     });
    // "Stop Sharing" on the user's own shared item, "Leave Sharing" on one joined from someone else: the
    // window stops or leaves its share as the sharing sheet does.
    QObject::connect(m_grid, &library::IconViewController::stopSharingRequested, m_grid,
                     [this](const std::shared_ptr<persistence::CoreObject> &item) {
                         // Folders and notes have separate calls here too, told apart by the same
                         // casts.
                         if (std::dynamic_pointer_cast<persistence::Folder>(item))
                             m_services.stopSharingFolder(item->objectID());
                         else if (std::dynamic_pointer_cast<persistence::Note>(item))
                             m_services.stopSharing(item->objectID());
                     });
    QObject::connect(m_grid, &library::IconViewController::shareRequested, m_grid,
                     [this](const QList<std::shared_ptr<persistence::Note>> &notes) {
                         // Null notes are skipped and the order is kept, so three notes with a
                         // null in the middle give two IDs. If none are left, shareNotes still
                         // gets the empty list.
                         QList<store::ObjectID> ids;
                         for (const auto &note : notes)
                             if (note)
                                 ids.append(note->objectID());
                         m_services.shareNotes(ids);
                     });
}

LibraryGridPane::~LibraryGridPane()
{
    // Deleting through the QPointer does nothing if the widget tree has already destroyed the
    // grid.
    delete m_grid;
}

QWidget *LibraryGridPane::paneWidget()
{
    // Null once the grid has been destroyed.
    return m_grid;
}

bool LibraryGridPane::canDraggableInStackScrollView(const PanInfo &pan)
{
    // Sideways pans move the pane and vertical ones do not: (20, 5) qualifies, while (5, 20) and
    // an exact diagonal do not.
    return std::abs(pan.translationX) > std::abs(pan.translationY);
}

void LibraryGridPane::reload()
{
    // The grid follows the stores itself; an import finished elsewhere only asks it to look again.
    if (m_grid)
        m_grid->model().reloadFetchedResults();
}

QString LibraryGridPane::currentFolderRecordName() const
{
    // An empty name stands for three cases: no grid, no current folder, or a folder that has no
    // record name.
    if (!m_grid || !m_grid->model().currentFolder())
        return {};
    return m_grid->model().currentFolder()->recordName().value_or(QString());
}

void LibraryGridPane::openPDF(const QByteArray &bytes, const QString &fileName)
{
    // Goes to the grid's own import, the way in from the window's side; importRequested above is
    // the way out to the services.
    if (m_grid)
        m_grid->importDocument(bytes, fileName);
}

void LibraryGridPane::addFolder()
{
    if (m_grid)
        m_grid->addFolder();
}

void LibraryGridPane::setDragsAllowed(bool allowed)
{
    if (m_grid)
        m_grid->setDragEnabled(allowed);
}

}  // namespace mainwindow
