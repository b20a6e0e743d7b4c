#pragma once

#include "library/GridTrash.h"
#include "library/IconItems.h"

#include "platform/store/ObjectID.h"

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QToolButton;

namespace camera {
class CameraSource;
}

namespace persistence {
class CoreObject;
class Folder;
class Note;
class PersistenceManager;
}  // namespace persistence

namespace library {

class BreadcrumbBar;
class IconGridModel;
enum class MenuAction;
class LibraryGridView;
class ScanImportJob;
class ThumbnailLoader;

// The library grid screen of the PDF flavour: the breadcrumb and toolbar above the grid of the folders
// and documents of one location, the empty-state buttons, the cell menus, Trash, rename, new folder,
// drag and drop between folders and imports of pictures or PDFs, with or without text recognition.
//
// The main window hosts it as a pane. What the grid cannot do itself it asks for through its signals
// (open a document, import PDF bytes into a folder, share, search, settings); the host answers an import
// with openImportedNote. Construct it with the process's PersistenceManager on the main thread.
class IconViewController : public QWidget {
    Q_OBJECT
public:
    explicit IconViewController(persistence::PersistenceManager &manager, QWidget *parent = nullptr);
    ~IconViewController() override;

    IconGridModel &model() const { return *m_model; }
    LibraryGridView &gridView() const { return *m_grid; }

    // Called with a document's record name before the grid moves or deletes it, so the host can close
    // the pane showing it.
    void setCloseDocument(CloseOpenDocument close) { m_closeDocument = std::move(close); }
    // Notes flavour texts and folder sheet instead of the PDF flavour's.
    void setNoteEdition(bool noteEdition) { m_noteEdition = noteEdition; }
    // Whether drags may start (the host allows them while its note pane is open).
    void setDragEnabled(bool enabled);
    // The cloud symbol on the breadcrumb's root.
    void setSyncBusy(bool busy);
    // The camera the import with text recognition takes its pages with; the system's when none is given.
    void setCameraSource(std::function<std::unique_ptr<camera::CameraSource>()> make) { m_cameraSource = std::move(make); }

public slots:
    // The toolbar's and the menu bar's commands.
    void addFolder();
    void openDocumentBrowser();
    void importWithTextRecognition();
    void goToRoot();
    void openTrash();
    // Imports PDF bytes as a new document of the open folder (the root when the Trash is shown).
    void importDocument(const QByteArray &bytes, const QString &fileName);
    // Turns a picked picture or PDF into a new PDF, recognising its text when asked (for this run only).
    void importPickedFile(const QByteArray &bytes, const QString &fileName, bool recognizeText);
    void importImages(const QList<QImage> &images, bool recognizeText);
    // The host's answer to importRequested: the stored note's ID, or none when the import failed.
    void openImportedNote(const std::optional<store::ObjectID> &note);
    // Cancels a running picture import.
    void cancelScan();

signals:
    void openDocumentRequested(const std::shared_ptr<persistence::Note> &note);
    // Store these PDF bytes as a new document named after the file in `folder` (none: the root), then
    // call openImportedNote.
    void importRequested(const QByteArray &bytes, const QString &fileName,
                         const std::shared_ptr<persistence::Folder> &folder);
    void searchRequested();
    void settingsRequested();
    void shareRequested(const QList<std::shared_ptr<persistence::Note>> &notes);
    void addPeopleRequested(const std::shared_ptr<persistence::CoreObject> &object);
    void stopSharingRequested(const std::shared_ptr<persistence::CoreObject> &object);
    void convertToWordRequested(const std::shared_ptr<persistence::Note> &note);
    // A click on empty grid space (the host slides the document pane aside).
    void emptySpaceClicked();
    // A double click in the top-left corner (150 by 150 points): start a full sync.
    void fullSyncRequested();
    // A document's first-page thumbnail arrived for its cell (for the host's recent-documents list).
    void thumbnailShown(const QString &recordName, const QString &title, const QDateTime &lastUpdate,
                        const QImage &thumbnail);
    // The picture import finished (its PDF handed on, or nothing made).
    void scanFinished(bool made);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void pickFileForTextRecognition();
    void tintIcons();
    // Whether a menu entry's request has a receiver; entries nobody answers are left out.
    bool isAnswered(MenuAction action) const;
    void applyItems(const QList<IconItemPtr> &reloaded);
    void applyPath();
    void applyTrashState();
    void loadCells(int first, int end);
    void activate(int index);
    void showMenu(int index, const QRect &anchor);
    void showDocumentMenu(const IconItemPtr &item, const QPoint &at);
    void showFolderMenu(const IconItemPtr &item, const QPoint &at);
    void confirmDeleteNotes(const QList<std::shared_ptr<persistence::Note>> &notes);
    void confirmDeleteFolder(const std::shared_ptr<persistence::Folder> &folder);
    void askName(const QString &title, const QString &text, const QString &placeholder,
                 std::function<void(const QString &)> accepted);
    void dropRecords(const QStringList &recordNames, int targetIndex);
    void showProgress(const QString &title, int done, int total);
    void hideProgress();
    // A picture import's end: its PDF imported, and the pages that went in without text told.
    void finishScan(const QByteArray &pdf, const QString &name, const QStringList &unrecognisable);
    void showRefusals(const QStringList &messages);
    std::optional<store::ObjectID> openFolderID() const;

    persistence::PersistenceManager &m_manager;
    IconGridModel *m_model;
    ThumbnailLoader *m_thumbnails;
    // Documents whose first page was drawn in this run: their saved thumbnails are current.
    QSet<QString> m_renderedThisRun;
    BreadcrumbBar *m_breadcrumb;
    LibraryGridView *m_grid;
    QWidget *m_emptyState;
    QWidget *m_progressPanel;
    QLabel *m_progressTitle;
    QProgressBar *m_progressBar;
    QToolButton *m_search, *m_trash, *m_deleteAll, *m_newFolder, *m_addPdf, *m_camera, *m_settings;
    QPointer<ScanImportJob> m_scan;
    QWidget *m_importOverlay = nullptr;
    CloseOpenDocument m_closeDocument;
    std::function<std::unique_ptr<camera::CameraSource>()> m_cameraSource;
    bool m_noteEdition = false;
};

}  // namespace library
