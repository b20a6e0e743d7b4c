/*
 * Builds the library screen and turns its clicks, menus and drops into model navigation, store
 * commands or signals to the owner. The model holds the entries: its signals refresh the grid, the
 * breadcrumb and the buttons, and indexes reported by the grid are looked up in the model's
 * current list. Cells that come into view ask for thumbnails, which arrive later by signal and are
 * matched by record name. Picture and text recognition imports run through one scan job at a time;
 * its PDF then goes out as an import request under a snapshot overlay that openImportedNote takes
 * down.
 */
#include "library/IconViewController.h"

#include "library/BreadcrumbBar.h"
#include "library/FolderPreview.h"
#include "library/GridCommands.h"
#include "library/GridDrops.h"
#include "library/GridMenus.h"
#include "library/IconGridModel.h"
#include "library/LibraryGridView.h"
#include "library/LibraryWalks.h"
#include "library/ScanImportJob.h"
#include "library/ThumbnailLoader.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/library/NoteDuplicate.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/RecordName.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/MenuFitting.h"
#include "platform/ui/SymbolIcons.h"
#include "ui/camera/PictureCapture.h"
#include "ui/components/alerts/Alerts.h"
#include "platform/ui/NamePrompt.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QAbstractButton>
#include <QEvent>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace library {

using persistence::CoreObject;
using persistence::Folder;
using persistence::Note;

namespace {

// User defaults key, set by the "OK, don't show again" answer and read before the delete alert is
// built.
constexpr const char *kDoNotShowDeleteNote = "donotshowdeletenote";

QToolButton *toolButton(QWidget *parent, const QString &symbol, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // The button has no picture yet: tintIcons reads this property later and draws the symbol in
    // the palette's colour.
    button->setProperty("symbol", symbol);
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    // A button without text gives a screen reader nothing to say, so the tip doubles as its name.
    button->setAccessibleName(tip);
    return button;
}

// The preview tiles of the folder with the record name: its documents with their saved thumbnails and
// its sub-folders, read on the main context.
QList<FolderPreviewTile> folderPreview(const QString &folderRecordName, store::ManagedObjectContext &context)
{
    // Matches on the parent's record name, so documents inside sub-folders are not part of the
    // preview.
    const store::Predicate filedHere = persistence::predicateFor(QStringLiteral("parenttag = %@"), {folderRecordName});
    QList<FolderPreviewTile> documents;
    for (const auto &note : persistence::fetchObjects<Note>(filedHere, context)) {
        // A note deleted in this context gets no tile, even if the fetch still returns it.
        if (note->isDeleted())
            continue;
        FolderPreviewTile tile;
        tile.recordName = note->recordName().value_or(QString());
        tile.lastUpdate = note->lastUpdate();
        documents.append(tile);
    }
    // Stable, so documents with equal or missing dates keep the order of the fetch; undated ones
    // end up last.
    std::stable_sort(documents.begin(), documents.end(), [](const FolderPreviewTile &a, const FolderPreviewTile &b) {
        return isNewerThan(a.lastUpdate, b.lastUpdate);
    });
    QList<FolderPreviewTile> folders;
    for (const auto &folder : persistence::childFolders(context, folderRecordName)) {
        FolderPreviewTile tile;
        tile.kind = FolderPreviewTile::Kind::Folder;
        tile.recordName = folder->recordName().value_or(QString());
        tile.lastUpdate = folder->lastUpdate();
        folders.append(tile);
    }
    QList<FolderPreviewTile> tiles = folderPreviewTiles(documents, folders);
    // Only the shown document tiles need their thumbnails read.
    for (FolderPreviewTile &tile : tiles) {
        if (tile.kind != FolderPreviewTile::Kind::Document)
            continue;
        // The tile carries no note, so it is looked up again by record name; a tile whose note is
        // not found stays without a picture.
        if (auto note = persistence::fetchObjectByRecordName<Note>(tile.recordName, context))
            tile.thumbnail = note->thumbnailImage();
    }
    return tiles;
}

}  // namespace

IconViewController::IconViewController(persistence::PersistenceManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_model = new IconGridModel(manager, this);
    m_thumbnails = new ThumbnailLoader(manager, this);
    m_breadcrumb = new BreadcrumbBar(this);
    m_grid = new LibraryGridView(this);

    m_search = toolButton(this, QStringLiteral("magnifyingglass"), tr("Search"));
    m_trash = toolButton(this, QStringLiteral("trash"), tr("Trash"));
    // Delete All shows text and has no "symbol" property, so tintIcons passes it by.
    m_deleteAll = new QToolButton(this);
    m_deleteAll->setText(tr("Delete All"));
    m_deleteAll->setAutoRaise(true);
    m_newFolder = toolButton(this, QStringLiteral("folder.badge.plus"), tr("New Folder"));
    m_addPdf = toolButton(this, QStringLiteral("doc.append"), tr("Add PDF"));
    m_camera = toolButton(this, QStringLiteral("doc.text.viewfinder"), tr("Import with Text Recognition"));
    m_settings = toolButton(this, QStringLiteral("gear"), tr("Settings"));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(16, 10, 16, 12);
    top->addWidget(m_breadcrumb, 1);
    for (auto *button : {m_search, m_trash, m_deleteAll, m_newFolder, m_addPdf, m_camera, m_settings})
        top->addWidget(button);

    // The empty state: the three ways to add something.
    m_emptyState = new QWidget(this);
    auto *emptyLayout = new QHBoxLayout(m_emptyState);
    emptyLayout->addStretch(1);
    // The titles go through tr() at run time as variables. The same three strings stand as
    // literals in the tool button calls above, which is where the translation tools can pick them
    // up.
    const struct {
        const char *symbol;
        const char *title;
        void (IconViewController::*slot)();
    } emptyButtons[] = {{"doc.append", "Add PDF", &IconViewController::openDocumentBrowser},
                        {"folder.badge.plus", "New Folder", &IconViewController::addFolder},
                        {"doc.text.viewfinder", "Import with Text Recognition", &IconViewController::importWithTextRecognition}};
    for (const auto &entry : emptyButtons) {
        auto *button = new QPushButton(tr(entry.title), m_emptyState);
        button->setProperty("symbol", QString::fromLatin1(entry.symbol));
        button->setIconSize(QSize(20, 20));
        button->setMinimumHeight(40);
        connect(button, &QPushButton::clicked, this, entry.slot);
        emptyLayout->addWidget(button);
    }
    emptyLayout->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(m_emptyState);
    layout->addWidget(m_grid, 1);

    // The progress panel of a picture import covers the grid while it runs.
    m_progressPanel = new QWidget(this);
    // Filled, or the grid would show through. The panel belongs to no layout, so showProgress and
    // resizeEvent must give it its size.
    m_progressPanel->setAutoFillBackground(true);
    auto *progressLayout = new QVBoxLayout(m_progressPanel);
    m_progressTitle = new QLabel(m_progressPanel);
    m_progressTitle->setAlignment(Qt::AlignCenter);
    m_progressBar = new QProgressBar(m_progressPanel);
    auto *cancel = new QPushButton(tr("Cancel"), m_progressPanel);
    connect(cancel, &QPushButton::clicked, this, &IconViewController::cancelScan);
    progressLayout->addStretch(1);
    progressLayout->addWidget(m_progressTitle);
    progressLayout->addWidget(m_progressBar);
    progressLayout->addWidget(cancel, 0, Qt::AlignCenter);
    progressLayout->addStretch(1);
    m_progressPanel->hide();

    connect(m_search, &QToolButton::clicked, this, &IconViewController::searchRequested);
    connect(m_settings, &QToolButton::clicked, this, &IconViewController::settingsRequested);
    connect(m_trash, &QToolButton::clicked, this, &IconViewController::openTrash);
    connect(m_newFolder, &QToolButton::clicked, this, &IconViewController::addFolder);
    connect(m_addPdf, &QToolButton::clicked, this, &IconViewController::openDocumentBrowser);
    connect(m_camera, &QToolButton::clicked, this, &IconViewController::importWithTextRecognition);
    // Collects the notes of the whole tree under the Trash, nested folders included, and sends
    // them through the same confirmation as a single delete.
    connect(m_deleteAll, &QToolButton::clicked, this, [this] {
        if (!m_model->inTrash() || !m_model->currentFolder())
            return;
        confirmDeleteNotes(persistence::notesInFolderTree(*m_model->currentFolder(),
                                                          *m_manager.mainThreadManagedObjectContext()));
    });

    connect(m_model, &IconGridModel::itemsApplied, this, &IconViewController::applyItems);
    connect(m_model, &IconGridModel::pathChanged, this, &IconViewController::applyPath);
    connect(m_model, &IconGridModel::trashStateChanged, this, &IconViewController::applyTrashState);
    connect(m_breadcrumb, &BreadcrumbBar::entryClicked, this, [this](int index) {
        // A copy, not a reference: openLocation rebuilds the model's path while it still reads the
        // parentName passed to it from this list.
        const auto path = m_model->pathItems();
        if (index >= 0 && index < path.size())
            m_model->openLocation(path[index].parentName);
    });
    connect(m_grid, &LibraryGridView::itemActivated, this, &IconViewController::activate);
    connect(m_grid, &LibraryGridView::menuRequested, this, &IconViewController::showMenu);
    connect(m_grid, &LibraryGridView::emptySpaceClicked, this, &IconViewController::emptySpaceClicked);
    connect(m_grid, &LibraryGridView::cellsShown, this, &IconViewController::loadCells);
    connect(m_grid, &LibraryGridView::recordsDropped, this, &IconViewController::dropRecords);
    connect(m_grid, &LibraryGridView::springLoaded, this, &IconViewController::activate);
    connect(m_thumbnails, &ThumbnailLoader::thumbnailReady, this,
            [this](const QString &recordName, const QImage &image, const QImage &cellImage, bool rendered) {
        // Remembers pictures that were drawn rather than read from the store; loadCells passes
        // this on when the same document asks again.
        if (rendered)
            m_renderedThisRun.insert(recordName);
        // Thumbnails are asked for by cells in view: look there first.
        const auto &items = m_model->items();
        const auto [first, end] = m_grid->visibleRange();
        // Returns true once the entry is found, which ends the search. The image may arrive after
        // the list has changed, so the entry is matched by record name and not by the index it had
        // when asked for.
        auto apply = [&](int i) {
            if (items[i]->recordID != recordName)
                return false;
            // The grid shares the entry objects with the model, so writing here reaches both and a
            // repaint of one cell is enough. The valid flag stops loadCells from asking again.
            items[i]->thumb = cellImage;
            items[i]->thumbValid = true;
            items[i]->thumbSaved = false;
            m_grid->viewport()->update(m_grid->cellRect(i).toAlignedRect());
            // Listeners get the full image, not the one scaled for the cell, and a null date when
            // the document has none.
            if (items[i]->type == IconItem::Document)
                emit thumbnailShown(recordName, items[i]->title, items[i]->lastUpdate.value_or(QDateTime()), image);
            return true;
        };
        // The end is exclusive and is also checked against the list: a visible range of 40 to 60
        // with 50 entries looks at 40 to 49.
        for (int i = first; i < end && i < items.size(); ++i) {
            if (apply(i))
                return;
        }
        // The cell may have scrolled away since the request, so the whole list is tried next. If
        // the entry is no longer listed, the image is dropped.
        for (int i = 0; i < items.size(); ++i) {
            if (apply(i))
                return;
        }
    });

    // Whatever the model signalled before it was connected is lost, so the first state is put in
    // by hand. Tinting has to come after the buttons exist, because it looks them up among the
    // children.
    tintIcons();
    applyPath();
    applyItems({});
    applyTrashState();
}

void IconViewController::tintIcons()
{
    // Covers the tool buttons and those of the empty state alike. A button without the property
    // yields an empty string and keeps what it has.
    for (auto *button : findChildren<QAbstractButton *>()) {
        const QString symbol = button->property("symbol").toString();
        if (!symbol.isEmpty())
            button->setIcon(ui::SymbolIcons::icon(symbol, button->iconSize().width(), palette().color(QPalette::ButtonText)));
    }
}

void IconViewController::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The colour is drawn into the icons, so a switch between light and dark needs new ones.
    if (event->type() == QEvent::PaletteChange)
        tintIcons();
}

void IconViewController::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The hot corner is the top left 150 by 150 of this widget, in its own coordinates. Double
    // clicks that a child widget accepts do not arrive here.
    if (event->position().x() < 150 && event->position().y() < 150)
        emit fullSyncRequested();
    QWidget::mouseDoubleClickEvent(event);
}

void IconViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A button whose request nobody answers would do nothing: it is not shown.
    applyTrashState();
    // Asked at each showing, because the owner can connect to these signals only after the
    // constructor has run. The search button follows the same rule inside applyTrashState.
    m_settings->setVisible(isSignalConnected(QMetaMethod::fromSignal(&IconViewController::settingsRequested)));
}

// Tells whether choosing a menu entry would have an effect. Actions carried out by the owner count
// only while something is connected to their signal; stopping and leaving a share use the same
// signal.
bool IconViewController::isAnswered(MenuAction action) const
{
    switch (action) {
    case MenuAction::AddPeople:
        return isSignalConnected(QMetaMethod::fromSignal(&IconViewController::addPeopleRequested));
    case MenuAction::StopSharing:
    case MenuAction::LeaveSharing:
        return isSignalConnected(QMetaMethod::fromSignal(&IconViewController::stopSharingRequested));
    case MenuAction::ConvertToWord:
        return isSignalConnected(QMetaMethod::fromSignal(&IconViewController::convertToWordRequested));
    case MenuAction::Share:
        return isSignalConnected(QMetaMethod::fromSignal(&IconViewController::shareRequested));
    // The remaining actions, such as renaming, duplicating and deleting, are carried out by this
    // class and need no listener.
    default:
        return true;
    }
}

void IconViewController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A hidden panel can be skipped, since showProgress sizes it afresh. The overlay has to follow
    // the window or it would leave part of the grid uncovered.
    if (m_progressPanel->isVisible())
        m_progressPanel->setGeometry(rect());
    if (m_importOverlay)
        m_importOverlay->setGeometry(rect());
}

IconViewController::~IconViewController()
{
    // A running import is told to stop here, before Qt goes on to delete the widget's children.
    if (m_scan)
        m_scan->cancel();
}

void IconViewController::setDragEnabled(bool enabled)
{
    m_grid->setDragEnabled(enabled);
}

void IconViewController::setSyncBusy(bool busy)
{
    m_breadcrumb->setSyncBusy(busy);
}

void IconViewController::applyItems(const QList<IconItemPtr> &reloaded)
{
    // The lists compare shared pointers, so they are equal when the same entries stand in the same
    // order. Entries edited in place do not show up in that comparison, which is why the other
    // branch is told which ones to redraw.
    if (m_grid->items() != m_model->items())
        m_grid->setItems(m_model->items());
    else
        m_grid->reloadItems(reloaded);
    // Cells of changed entries load their content again, once drawn.
    m_grid->announceCellsAgain();
    m_emptyState->setVisible(m_model->showsEmptyState());
}

void IconViewController::applyPath()
{
    m_breadcrumb->setPathItems(m_model->pathItems(), m_model->parentName());
    const bool inTrash = m_model->inTrash();
    // Nothing is created inside the Trash, so the buttons that add something are hidden there.
    for (auto *button : {m_addPdf, m_newFolder, m_camera})
        button->setVisible(!inTrash);
}

void IconViewController::applyTrashState()
{
    const bool hasTrash = m_model->trashCount() > 0;
    // An empty Trash cannot be opened, so its button is greyed out. Inside the Trash the button
    // gives way to Delete All.
    m_trash->setEnabled(hasTrash);
    const bool inTrash = m_model->inTrash();
    m_deleteAll->setVisible(inTrash);
    // Called from the constructor this finds no listener yet and hides the button; showEvent calls
    // again and corrects it.
    m_search->setVisible(!inTrash && isSignalConnected(QMetaMethod::fromSignal(&IconViewController::searchRequested)));
    m_trash->setVisible(!inTrash);
    m_emptyState->setVisible(m_model->showsEmptyState());
}

void IconViewController::loadCells(int first, int end)
{
    const auto &items = m_model->items();
    auto context = m_manager.mainThreadManagedObjectContext();
    // Gathers the documents of this range, including those that already have a picture. Folders
    // stay out, as their previews are read right here.
    QSet<QString> wanted;
    // Thumbnails arrive already scaled for the cells as they are now.
    m_thumbnails->setCellPicture(m_grid->pictureSize(), m_grid->devicePixelRatioF());
    for (int i = first; i < end && i < items.size(); ++i) {
        const auto &item = items[i];
        // Counts, previews and thumbnails are all keyed by record name, so an entry without one
        // has nothing to load.
        if (!item->recordID)
            continue;
        if (item->type == IconItem::Folder) {
            // Counted again whenever the cell is announced, so the text follows documents and
            // folders that were added or moved since.
            const int documents = persistence::countObjects(*item->recordID, *context);
            const int folders = int(persistence::childFolders(*context, *item->recordID).size());
            m_grid->setFolderSummary(*item->recordID, folderCountText(documents, folders));
            m_grid->setFolderPreview(*item->recordID, folderPreview(*item->recordID, *context));
            continue;
        }
        wanted.insert(*item->recordID);
        // Requests only what is missing. The source depends on the entry's state and on whether
        // its page was already drawn in this run.
        if (!item->thumbValid && item->section)
            m_thumbnails->request(*item->recordID, item->section->objectID(),
                                  thumbnailSource(*item, m_renderedThisRun.contains(*item->recordID)));
    }
    // Replaces the loader's wanted set with this range. A range of two folders and four documents,
    // all with record names, gives four names.
    m_thumbnails->setWanted(wanted);
}

void IconViewController::activate(int index)
{
    const auto &items = m_model->items();
    if (index < 0 || index >= items.size())
        return;
    // Holds its own pointer to the entry, because openLocation replaces the model's list while the
    // folder is still in use.
    const auto item = items[index];
    if (item->type == IconItem::Folder && item->folder) {
        m_model->openLocation(item->folder->recordName().value_or(QString()));
    } else if (item->type == IconItem::Document && !m_model->inTrash() && item->section) {
        // A document in the Trash does not open; its menu is the way to act on it. Folders open
        // there as elsewhere.
        emit openDocumentRequested(item->section);
    }
}

void IconViewController::goToRoot()
{
    m_model->openLocation(QString());
}

void IconViewController::openTrash()
{
    m_model->openTrash();
}

// None both at the root and in the Trash, so a new folder is never given the Trash as its parent.
std::optional<store::ObjectID> IconViewController::openFolderID() const
{
    if (const auto &folder = m_model->currentFolder(); folder && !m_model->inTrash())
        return folder->objectID();
    return std::nullopt;
}

// Shared by everything that asks for a name. The callback may run after the caller has returned,
// so callers capture by value what they need.
void IconViewController::askName(const QString &title, const QString &text, const QString &placeholder,
                                 std::function<void(const QString &)> accepted)
{
    ui::showNamePrompt(
        {.title = title, .text = text, .placeholder = placeholder, .okText = tr("OK"), .cancelText = tr("Cancel")}, this,
        this, std::move(accepted));
}

void IconViewController::addFolder()
{
    if (m_model->inTrash())
        return;
    // The parent is read when the name is accepted, not when the prompt opens. The library::
    // prefix is needed because the member of the same name hides the free function.
    askName(tr("New Folder Name"), QString(), tr("Folder name"),
            [this](const QString &name) { library::addFolder(m_manager, openFolderID(), name); });
}

void IconViewController::openDocumentBrowser()
{
    // The dialog is opened without waiting and deletes itself when closed; the file is read only
    // once one was chosen. A file that cannot be opened starts no import.
    auto *dialog = new QFileDialog(this, tr("Add PDF"), QString(), tr("PDF documents (*.pdf *.PDF)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            importDocument(file.readAll(), QFileInfo(path).fileName());
    });
    dialog->open();
}

void IconViewController::importWithTextRecognition()
{
    // The document camera where there is one: its pages become one recognised PDF; else a picked file.
    QPointer<IconViewController> self(this);
    camera::CaptureRequest request;
    request.title = tr("Import with Text Recognition");
    // The capture may end after this widget is gone, so both callbacks go through the guarded
    // pointer.
    request.taken = [self](const QList<QImage> &pages) {
        if (self)
            self->importImages(pages, true);
    };
    request.pickFiles = [self] {
        if (self)
            self->pickFileForTextRecognition();
    };
    request.makeSource = m_cameraSource;
    camera::capturePictures(this, std::move(request));
}

void IconViewController::pickFileForTextRecognition()
{
    auto *dialog = new QFileDialog(this, tr("Import with Text Recognition"), QString(),
                                   tr("Pictures and PDF documents (*.png *.jpg *.jpeg *.tif *.tiff *.bmp *.webp *.pdf)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The whole file is read here, so the import job works on bytes and does not depend on the
    // file staying in place. Pictures and PDFs take the same way from here.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &path) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            importPickedFile(file.readAll(), QFileInfo(path).fileName(), true);
    });
    dialog->open();
}

void IconViewController::importDocument(const QByteArray &bytes, const QString &fileName)
{
    // Leaving the Trash comes first, so that both the snapshot and the folder sent with the
    // request belong to the place where the document will be filed.
    if (m_model->inTrash())
        m_model->openLocation(QString());
    // An overlay left from an earlier import goes before the grab, or it would be part of the new
    // snapshot.
    delete m_importOverlay;
    auto *overlay = new QLabel(this);
    overlay->setObjectName(QStringLiteral("importOverlay"));
    // The label is still hidden at this point, so the snapshot shows the screen without it. It
    // then covers the grid while the import changes what lies below.
    overlay->setPixmap(grab());
    overlay->setGeometry(rect());
    overlay->show();
    m_importOverlay = overlay;
    // Sent last: a receiver that answers at once through openImportedNote must find the overlay
    // already recorded.
    emit importRequested(bytes, fileName, m_model->currentFolder());
}

void IconViewController::openImportedNote(const std::optional<store::ObjectID> &id)
{
    // Run by a timer bound to this widget, so it is not called once the widget is gone. Clearing
    // the pointer keeps resizeEvent and the next import off the deleted label.
    auto removeOverlay = [this] {
        delete m_importOverlay;
        m_importOverlay = nullptr;
    };
    if (!id) {
        // Nothing to open. The overlay goes on a later turn of the event loop and not inside this
        // call, which may itself come from the import request.
        QTimer::singleShot(1, this, removeOverlay);
        return;
    }
    // A failed lookup and an object that is not a note both end as a null pointer, and then no
    // document is opened.
    auto found = m_manager.mainThreadManagedObjectContext()->existingObjectWithID(*id);
    auto note = found ? std::dynamic_pointer_cast<Note>(found.value()) : nullptr;
    if (note)
        emit openDocumentRequested(note);
    // The overlay goes in every case: a note that cannot be found must not leave the grid covered.
    QTimer::singleShot(300, this, removeOverlay);
}

void IconViewController::importPickedFile(const QByteArray &bytes, const QString &fileName, bool recognizeText)
{
    // One job at a time: a file picked while another import runs is dropped.
    if (m_scan)
        return;
    m_scan = ScanImportJob::fromFile(bytes, fileName, recognizeText, this);
    // The suffix is compared in lower case, so "Scan.PDF" counts as a PDF. The zero range shows a
    // busy bar until the job reports a total.
    showProgress(QFileInfo(fileName).suffix().toLower() == QLatin1String("pdf") ? tr("Recognizing PDF...")
                                                                                 : tr("Creating PDF..."),
                 0, 0);
    // The signal brings the title last and showProgress takes it first. The job must not report
    // before these connections are made, or the report would be missed.
    connect(m_scan, &ScanImportJob::progress, this,
            [this](int done, int total, const QString &title) { showProgress(title, done, total); });
    connect(m_scan, &ScanImportJob::finished, this, &IconViewController::finishScan);
}

void IconViewController::importImages(const QList<QImage> &images, bool recognizeText)
{
    // Shares the single job slot with picked files. With no images nothing starts, and
    // scanFinished is not sent either.
    if (m_scan || images.isEmpty())
        return;
    m_scan = ScanImportJob::fromImages(images, recognizeText, this);
    showProgress(tr("Creating PDF..."), 0, 0);
    connect(m_scan, &ScanImportJob::progress, this,
            [this](int done, int total, const QString &title) { showProgress(title, done, total); });
    connect(m_scan, &ScanImportJob::finished, this, &IconViewController::finishScan);
}

void IconViewController::finishScan(const QByteArray &pdf, const QString &name, const QStringList &unrecognisable)
{
    // Must come before importDocument, whose snapshot would otherwise show the progress panel
    // instead of the grid.
    hideProgress();
    if (!pdf.isEmpty())
        importDocument(pdf, name);
    // Does not depend on the PDF: an import can succeed and still list pictures that were not
    // recognised, one message to a line.
    if (!unrecognisable.isEmpty())
        components::showAlert(this, tr("Text Recognition"), unrecognisable.join(QLatin1Char('\n')));
    // Sent with or without a PDF; the flag tells whether there was one to import.
    emit scanFinished(!pdf.isEmpty());
}

void IconViewController::cancelScan()
{
    // Only asks the job to stop. The panel stays up until the job reports that it has finished and
    // finishScan hides it.
    if (m_scan)
        m_scan->cancel();
}

void IconViewController::showProgress(const QString &title, int done, int total)
{
    m_progressTitle->setText(title);
    // The range has to be set before the value, because the bar ignores a value outside its range.
    // With done 3 and total 12 it shows 25 percent; a total of 0 makes it a busy bar.
    m_progressBar->setRange(0, total);
    m_progressBar->setValue(done);
    m_progressPanel->setGeometry(rect());
    m_progressPanel->raise();
    m_progressPanel->show();
    // The raised panel catches the mouse, but the grid could still take keys, so it is disabled
    // until hideProgress.
    m_grid->setEnabled(false);
}

void IconViewController::hideProgress()
{
    m_progressPanel->hide();
    m_grid->setEnabled(true);
}

void IconViewController::showMenu(int index, const QRect &anchor)
{
    const auto &items = m_model->items();
    if (index < 0 || index >= items.size())
        return;
    // The anchor is in viewport coordinates and a menu is placed in screen coordinates. The menu
    // opens at the anchor's lower left corner.
    const QPoint at = m_grid->viewport()->mapToGlobal(anchor.bottomLeft());
    if (items[index]->type == IconItem::Folder)
        showFolderMenu(items[index], at);
    else
        showDocumentMenu(items[index], at);
}

void IconViewController::showDocumentMenu(const IconItemPtr &item, const QPoint &at)
{
    // The menu actions capture this pointer, so the note outlives a grid entry that is replaced
    // while the menu is open.
    auto note = item->section;
    if (!note)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto &entry : documentMenu(note->sharingState(), m_model->inTrash(), note->isNotebook())) {
        // A popup closes with a click outside it, so the Cancel entry is left out, as are actions
        // that nobody would carry out.
        if (entry.action == MenuAction::Cancel || !isAnswered(entry.action))
            continue;
        menu->addAction(entry.title, this, [this, note, action = entry.action] {
            // Checked when the entry is chosen, not when the menu is built. Sharing is the one
            // action that goes ahead without a record name.
            if (!note->recordName() && action != MenuAction::Share)
                return;
            switch (action) {
            case MenuAction::AddPeople: emit addPeopleRequested(note); break;
            case MenuAction::StopSharing:
            case MenuAction::LeaveSharing: emit stopSharingRequested(note); break;
            case MenuAction::ConvertToWord: emit convertToWordRequested(note); break;
            case MenuAction::Duplicate: {
                // The copy is made in a writing context of its own. The listed note belongs to the
                // main context, so it is fetched again there by its identifier, and the block is
                // waited for, which lets it capture by reference.
                auto context = m_manager.newWritingContext();
                context->performAndWait([&] {
                    auto found = context->existingObjectWithID(note->objectID());
                    if (auto source = found ? std::dynamic_pointer_cast<Note>(found.value()) : nullptr) {
                        // The copy gets a fresh identifier: an underscore and an upper-case UUID
                        // without braces, 37 characters in all.
                        persistence::duplicate(*source, m_manager.factories(), true, false,
                                               QStringLiteral("_") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
                    }
                });
                // Saved after the block is done. Nothing is added to the grid here; the copy
                // appears when the model reports the stored change.
                m_manager.saveBackgroundManagedObjectContext(context, false);
                break;
            }
            case MenuAction::Recover:
                // The save ends later: the grid may be gone by then.
                recoverNotes(m_manager, {note}, [self = QPointer<IconViewController>(this)](const persistence::Result<void> &) {
                    // Recovering the last document leaves nothing to show, so the grid returns to
                    // the root, unless the user has already left the Trash.
                    if (self && self->m_model->inTrash() && self->m_model->trashCount() == 0)
                        self->goToRoot();
                });
                break;
            case MenuAction::Rename:
                askName(tr("Rename PDF"), note->name().value_or(QString()), QString(), [this, note](const QString &name) {
                    renameDocument(m_manager, note->objectID(), name);
                });
                break;
            case MenuAction::Share: emit shareRequested({note}); break;
            case MenuAction::Delete: confirmDeleteNotes({note}); break;
            default: break;
            }
        });
    }
    ui::fitMenuToItems(*menu);
    // Returns at once, and the menu deletes itself when closed. The actions run after this method
    // has ended, hence their captures by value.
    menu->popup(at);
}

void IconViewController::showFolderMenu(const IconItemPtr &item, const QPoint &at)
{
    auto folder = item->folder;
    if (!folder)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const auto &entry : folderMenu(folder->sharingState(), m_noteEdition)) {
        if (entry.action == MenuAction::Cancel || !isAnswered(entry.action))
            continue;
        menu->addAction(entry.title, this, [this, folder, title = item->title, action = entry.action] {
            // Comes before the record name check, because a folder without a record name can still
            // be removed on its own from the alert.
            if (action == MenuAction::Delete)
                return confirmDeleteFolder(folder);
            if (!folder->recordName())
                return;
            switch (action) {
            case MenuAction::AddPeople: emit addPeopleRequested(folder); break;
            case MenuAction::StopSharing:
            case MenuAction::LeaveSharing: emit stopSharingRequested(folder); break;
            case MenuAction::Rename:
            case MenuAction::EditNameAndIcon:
                // The prompt starts with the title the entry had when the menu opened, while the
                // rename goes to the folder by its identifier.
                askName(tr("Rename Folder"), title, QString(), [this, folder](const QString &name) {
                    renameFolder(m_manager, folder->objectID(), name);
                });
                break;
            default: break;
            }
        });
    }
    ui::fitMenuToItems(*menu);
    menu->popup(at);
}

void IconViewController::confirmDeleteNotes(const QList<std::shared_ptr<Note>> &notes)
{
    if (notes.isEmpty())
        return;
    // Fixed at the time of asking, so the alert's words and the deletion agree even if another
    // location is opened while the alert is up.
    const bool inTrash = m_model->inTrash();
    // The wording takes its sharing state from the first note, also when several are deleted.
    const auto text = deleteAlertText(int(notes.size()), notes.first()->sharingState(), inTrash, m_noteEdition);
    // The deletion may run much later, from the alert, so it keeps identifiers and not the notes
    // themselves.
    QList<store::ObjectID> ids;
    for (const auto &note : notes)
        ids.append(note->objectID());
    // Copied into each confirming action, or called directly when the alert is skipped.
    auto run = [this, ids, inTrash] {
        // The save ends later: the grid may be gone by then.
        deleteNotes(m_manager, ids, inTrash, m_closeDocument,
                    [self = QPointer<IconViewController>(this), inTrash](const persistence::Result<void> &) {
                        if (!self)
                            return;
                        // Goes to the root only if the deletion was made in the Trash, the Trash
                        // is still shown and nothing is left in it.
                        if (inTrash && self->m_model->inTrash() && self->m_model->trashCount() == 0)
                            self->goToRoot();
                        // Last, so that the buttons match the location the step above may have
                        // changed.
                        self->applyTrashState();
                    });
    };
    auto &defaults = foundation::UserDefaults::standard();
    // The saved answer counts only where outsideTrash is set; otherwise the alert comes up each
    // time, whatever was stored.
    if (text.outsideTrash && defaults.boolValue(QString::fromLatin1(kDoNotShowDeleteNote)))
        return run();
    auto *alert = components::makeAlertController(this, text.title, text.message);
    components::makeAlertAction(alert, tr("Cancel"), components::AlertActionStyle::Cancel);
    components::makeAlertAction(alert, tr("OK"), components::AlertActionStyle::Default, run);
    if (text.outsideTrash) {
        // Offered only where the stored answer has an effect. Cancel stores nothing, so the
        // question returns next time.
        components::makeAlertAction(alert, tr("OK, don't show again"), components::AlertActionStyle::Default, [run] {
            foundation::UserDefaults::standard().setBool(QString::fromLatin1(kDoNotShowDeleteNote), true);
            run();
        });
    }
    components::presentAlert(this, alert);
}

void IconViewController::confirmDeleteFolder(const std::shared_ptr<Folder> &folder)
{
    // Offers two deletions, the folder with its contents or the folder alone, and this question
    // has no "don't show again".
    const auto text = folderDeleteAlert(folder->sharingState(), m_noteEdition);
    auto *alert = components::makeAlertController(this, text.title, text.message);
    components::makeAlertAction(alert, text.deleteAllTitle, components::AlertActionStyle::Destructive, [this, folder] {
        if (folder->recordName())
            deleteFolder(m_manager, folder, m_closeDocument);
    });
    // Unlike the choice above, this one does not depend on a record name and is not given
    // m_closeDocument.
    components::makeAlertAction(alert, text.deleteFolderOnlyTitle, components::AlertActionStyle::Destructive,
                                [this, folder] { deleteFolderOnly(m_manager, folder); });
    components::makeAlertAction(alert, tr("Cancel"), components::AlertActionStyle::Cancel);
    components::presentAlert(this, alert);
}

void IconViewController::showRefusals(const QStringList &messages)
{
    // Each refusal gets its own alert; an empty list, when everything was moved, shows none.
    for (const auto &message : messages)
        components::showAlert(this, tr("Cannot move"), message);
}

void IconViewController::dropRecords(const QStringList &recordNames, int targetIndex)
{
    auto context = m_manager.mainThreadManagedObjectContext();
    const auto objects = resolveDraggedRecords(recordNames, *context);
    const auto &items = m_model->items();
    // An index outside the list means the drop hit no entry and goes to the open location: with
    // five entries, -1 and 5 both land here. For the Trash a null folder is passed.
    if (targetIndex < 0 || targetIndex >= items.size()) {
        showRefusals(dropIntoOpenFolder(m_manager, objects, m_model->inTrash() ? nullptr : m_model->currentFolder(),
                                        *context, m_closeDocument)
                         .refusals);
        return;
    }
    // Keeps the entry alive by itself, since a drop can change the list and the name prompt may
    // answer later.
    const auto target = items[targetIndex];
    if (target->type == IconItem::Folder && target->folder) {
        showRefusals(dropOnFolder(m_manager, objects, target->folder, m_noteEdition, m_closeDocument).refusals);
        applyTrashState();
        return;
    }
    // What is left is a document as target; a combination that does not make a folder leaves
    // everything where it was.
    if (!target->section || !dropOnDocumentMakesFolder(objects, *target->section))
        return;
    // Only notes are gathered: a folder dragged along with them is left out of the new folder.
    QList<store::ObjectID> dropped;
    for (const auto &object : objects) {
        if (dynamic_cast<Note *>(object.get()))
            dropped.append(object->objectID());
    }
    // One name for the one folder that gathers every dropped document and the target.
    askName(tr("New Folder Name"), QString(), tr("Folder name"), [this, dropped, note = target->section](const QString &name) {
        // The target document is passed apart from the dropped ones. The parent is again the
        // folder open when the name is accepted.
        makeFolderFromDrop(m_manager, openFolderID(), name, dropped, note->objectID());
    });
    applyTrashState();
}

}  // namespace library
