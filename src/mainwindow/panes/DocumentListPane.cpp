/*
 * Shows the notes of a folder, the Trash or a tag as a list, and carries out the commands on its
 * rows. The model holds what is listed; its observer calls reload or fillRow, which copy it into
 * the list widget, and missing covers arrive later from the thumbnail loader. Commands act on the
 * notes behind the rows and then go through save, which reports failure or runs a follow-up step.
 * Requests that create notes first leave the Trash or a tag, because nothing is filed there.
 * Timers and callbacks are tied to m_widget, so they lapse when the pane goes.
 */
#include "mainwindow/panes/DocumentListPane.h"

#include "mainwindow/NewNotebook.h"
#include "mainwindow/panes/DocumentListPaneAlerts.h"
#include "mainwindow/panes/DocumentListPaneSearch.h"
#include "mainwindow/panes/DocumentListPaneView.h"
#include "mainwindow/panes/PaneHeading.h"

#include "library/ThumbnailLoader.h"
#include "library/tree/DocumentListGestures.h"
#include "library/tree/DocumentRowTitle.h"
#include "library/tree/NoteDuplication.h"
#include "library/tree/LibraryEdits.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/MenuFitting.h"
#include "search/TagManager.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mainwindow {

namespace {

constexpr int kRowHeight = 93;
const QString kDoNotShowDeleteNote = QStringLiteral("donotshowdeletenote");
// With a row height of 93 this is 60 by 77 pixels, frame included.
constexpr QSize kCoverSize(60, kRowHeight - 16);
// What one read can hold (a QByteArray); a larger file is refused before it is read.
constexpr qint64 kMaximumPickedBytes = qint64(2) * 1024 * 1024 * 1024 - 1;

// The cover scaled into the row, framed so a white page stands out on a white list.
QIcon coverIcon(const QImage &thumbnail)
{
    // An empty icon also clears a cover the row showed before.
    if (thumbnail.isNull())
        return {};
    // A page drawn for the screen carries its pixel ratio, which would shrink it into the frame's corner:
    // the cover is sized in pixels here.
    QImage picture = thumbnail;
    picture.setDevicePixelRatio(1.0);
    // Two pixels each way are kept for the frame. An image of 600 by 800 is fitted into 58 by 75,
    // becomes 56 by 75, and the framed cover measures 58 by 77.
    QPixmap cover = QPixmap::fromImage(picture.scaled(kCoverSize - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmap framed(cover.size() + QSize(2, 2));
    framed.fill(QColor(128, 128, 128, 160));
    QPainter painter(&framed);
    // The offset of one pixel leaves the grey fill visible as a line on all four sides.
    painter.drawPixmap(1, 1, cover);
    return QIcon(framed);
}

}  // namespace

// Builds the widgets, connects them, sets the model's observer and only then opens the first
// folder. Handlers capture this and use m_widget or one of its children as context, so deleting
// the widget disconnects them.
DocumentListPane::DocumentListPane(MainWindowServices &services)
    : m_services(services), m_model(services.persistenceManager().mainThreadManagedObjectContext())
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("libraryPane"));
    m_widget->setAutoFillBackground(true);
    m_widget->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(12, 12, 12, 12);
    m_title = new PaneHeading;  // cut short to the room the buttons beside it leave, and the note pane
    m_title->setObjectName(QStringLiteral("listHeading"));
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    m_title->setFont(font);
    m_list = new DocumentListPaneView;
    m_list->setObjectName(QStringLiteral("documents"));
    m_list->setIconSize(kCoverSize);
    m_list->setSpacing(2);
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row and use that size for the rest. It holds because fillRow gives
    // every row the same height.
    m_list->setUniformItemSizes(true);
    m_empty = new QLabel(QStringLiteral("No documents here yet."));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    auto *header = new QHBoxLayout;
    // The stretch gives the title the width left over by the buttons.
    header->addWidget(m_title, 1);
    auto *newNote = new QToolButton;
    newNote->setObjectName(QStringLiteral("newNote"));
    newNote->setText(QStringLiteral("New Note"));
    newNote->setToolTip(QStringLiteral("New Note"));
    QObject::connect(newNote, &QToolButton::clicked, m_widget, [this] { makeNewNote(); });
    header->addWidget(newNote);
    auto *open = new QToolButton;
    open->setObjectName(QStringLiteral("openPdf"));
    open->setText(QStringLiteral("Open PDF"));
    open->setToolTip(QStringLiteral("Open PDF"));
    QObject::connect(open, &QToolButton::clicked, m_widget, [this] {
        auto *dialog = new QFileDialog(m_widget, QStringLiteral("Open PDF"), QString(),
                                       QStringLiteral("PDF documents (*.pdf *.PDF)"));
        // The dialog is opened without blocking and deletes itself on closing, so the choice
        // arrives through filesSelected.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setFileMode(QFileDialog::ExistingFiles);
        QObject::connect(dialog, &QFileDialog::filesSelected, m_widget, [this](const QStringList &paths) { importFiles(paths); });
        dialog->open();
    });
    header->addWidget(open);
    m_emptyTrash = new QToolButton;
    m_emptyTrash->setObjectName(QStringLiteral("emptyTrash"));
    m_emptyTrash->setText(QStringLiteral("Empty Trash"));
    m_emptyTrash->setToolTip(QStringLiteral("Empty Trash"));
    QObject::connect(m_emptyTrash, &QToolButton::clicked, m_widget, [this] { confirmEmptyTrash(); });
    header->addWidget(m_emptyTrash);
    auto *searchButton = new QToolButton;
    searchButton->setObjectName(QStringLiteral("searchButton"));
    searchButton->setText(QStringLiteral("Search"));
    searchButton->setToolTip(QStringLiteral("Search"));
    QObject::connect(searchButton, &QToolButton::clicked, m_widget, [this] { showSearch(false); });
    header->addWidget(searchButton);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    // Shares its place with the list; reload shows one of the two, depending on whether there are
    // rows.
    layout->addWidget(m_empty, 1);
    // The search screen slides up over the whole list (`DocumentListPaneSearch`).
    m_search = std::make_unique<DocumentListPaneSearch>(services, m_widget);
    m_search->didCloseSearch = [this] {
        updateToolbar();
        selectOpenNoteRow();
    };
    // Activation covers the keyboard, such as Enter on the current row. Clicks come through
    // rowTapped below.
    QObject::connect(m_list, &QListWidget::itemActivated, m_widget,
                     [this](QListWidgetItem *item) { openRow(m_list->row(item)); });
    m_list->rowTapped = [this](int row) { handleTap(row); };
    m_list->moreButtonClicked = [this](int row, const QPoint &global) { showRowMenu(row, global); };
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_list, &QWidget::customContextMenuRequested, m_widget,
                     [this](const QPoint &position) { showMenu(position); });
    // The row commands as actions of the list (on the selected rows), shared by the keys and the menu.
    auto *deleteAction = new QAction(QStringLiteral("Delete"), m_list);
    deleteAction->setObjectName(QStringLiteral("deleteAction"));
    deleteAction->setShortcuts({QKeySequence::Delete, QKeySequence(Qt::Key_Backspace)});
    // Limits both keys to the time the list itself has the focus, so Backspace typed into a text
    // field elsewhere deletes no note.
    deleteAction->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(deleteAction, &QAction::triggered, m_widget, [this] { confirmDelete(selectedNotes()); });
    m_list->addAction(deleteAction);
    auto *recoverAction = new QAction(QStringLiteral("Recover"), m_list);
    recoverAction->setObjectName(QStringLiteral("recoverAction"));
    QObject::connect(recoverAction, &QAction::triggered, m_widget, [this] { recover(selectedNotes()); });

    m_thumbnails = new library::ThumbnailLoader(services.persistenceManager(), m_widget);
    m_thumbnails->setScale(0.25);
    QObject::connect(m_thumbnails, &library::ThumbnailLoader::thumbnailReady, m_widget,
                     [this](const QString &recordName, const QImage &image) {
                         // The picture is matched by record name because rows may have moved since
                         // it was requested. The search goes on after a match, as a tag list can
                         // show several pages of one note.
                         for (int row = 0; row < m_list->count(); ++row) {
                             if (QListWidgetItem *item = m_list->item(row); item->data(Qt::UserRole).toString() == recordName)
                                 item->setIcon(coverIcon(image));
                         }
                     });
    // The four handlers in turn rebuild the list, refill one row, react to a note going away and
    // ask for a fresh cover.
    m_model.setObserver({[this] { reload(); }, [this](int row) { fillRow(row); },
                         [this](const QString &recordName) {
                             // The open note went away (another window or device): close it first.
                             if (m_services.openNoteRecordName() == recordName)
                                 m_services.closeNotePane();
                         },
                         [this](int row) {
                             // Its ink, pages or cover changed: the saved first-page picture no longer
                             // shows them. Pages still being imported are drawn once they are stored.
                             auto note = m_model.noteAt(row);
                             if (note && librarytree::needsFirstPagePicture(*note))
                                 m_thumbnails->request(*note->recordName(), note->objectID(), library::ThumbnailSource::Rendered);
                         }});
    // Keeps an opened tag list current when tags change. The widget is checked first because the
    // notification may arrive after the pane is gone.
    m_tagsChanged = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(search::TagManager::kTagAddedNotification), nullptr, nullptr,
        [this, widget = QPointer<QWidget>(m_widget)](const foundation::Notification &) {
            if (!widget)
                return;
            // Runs the update in the widget's own thread, whichever thread the notification came
            // from. A queued call is dropped if the widget is deleted before it runs.
            QMetaObject::invokeMethod(widget, [this] {
                if (m_model.isTagOpened()) {
                    // A copy, because openTag takes its argument by reference and hands it to the
                    // model that supplied it.
                    const QString tag = m_model.tag();
                    openTag(tag);
                }
            });
        });
    // Comes last because it fills the list at once and needs the title, the toolbar button, the
    // empty label and the thumbnail loader.
    openFolder(QString());
}

DocumentListPane::~DocumentListPane()
{
    // The search screen was built on m_widget, so it goes while that widget still exists. Deleting
    // the widget then takes the list, the buttons and the loader with it.
    m_search.reset();
    delete m_widget;
}

QListWidget *DocumentListPane::list() const
{
    return m_list;
}

// Answers whether a pan may move the pane instead of a row.
bool DocumentListPane::canDraggableInStackScrollView(const PanInfo &pan)
{
    // itemAt expects viewport coordinates while the pan is given in those of the pane. A point
    // outside the viewport, such as one on the header, counts as no row.
    const QPoint inList = m_list->viewport()->mapFrom(m_widget, QPointF(pan.locationX, pan.locationY).toPoint());
    const QListWidgetItem *row = m_list->viewport()->rect().contains(inList) ? m_list->itemAt(inList) : nullptr;
    const bool onDraggableRow = row && (row->flags() & Qt::ItemIsDragEnabled);
    return librarytree::listPaneMayDrag(m_list->isDraggingRows(), onDraggableRow, pan.locationX, pan.translationX,
                                        pan.translationY);
}

// An empty name opens all notes. The title is chosen after the model has switched, since isTrash
// answers for the folder now open.
void DocumentListPane::openFolder(const QString &folderRecordName)
{
    m_model.openFolder(folderRecordName);
    QString title = QStringLiteral("All Notes");
    if (m_model.isTrash()) {
        title = QStringLiteral("Trash");
    } else if (!folderRecordName.isEmpty()) {
        auto &context = *m_services.persistenceManager().mainThreadManagedObjectContext();
        // The heading stays "All Notes" when the folder cannot be fetched, and is empty when the
        // folder has no name.
        if (auto folder = persistence::fetchObjectByRecordName<persistence::Folder>(folderRecordName, context))
            title = folder->name().value_or(QString());
    }
    m_title->setText(title);
    updateToolbar();
    reload();
}

void DocumentListPane::openTag(const QString &tag)
{
    search::TagManager tags(m_services.userDefaults(), foundation::NotificationCenter::defaultCenter());
    // The tags are loaded afresh on each call, so a list reopened after a change shows the current
    // ones.
    m_model.openTag(tag, tags.loadTags());
    m_title->setText(tag);
    reload();
}

void DocumentListPane::setUncoveredWidth(double width)
{
    // Calls that arrive once the widget is gone are ignored.
    if (!m_widget)
        return;
    m_list->setUncoveredWidth(m_widget, width);
    m_title->setUncoveredWidth(m_widget, width);
}

// Rebuilds every row from the model and restores the selection by note and page, since row numbers
// may mean other notes afterwards.
void DocumentListPane::reload()
{
    std::optional<librarytree::DocumentListModel::Selection> selected;
    // The current row can be unselected, and then there is nothing to restore. This has to be read
    // before clear(), which drops the items.
    if (const int row = m_list->currentRow(); row >= 0 && m_list->currentItem()->isSelected())
        selected = librarytree::DocumentListModel::Selection{m_list->currentItem()->data(Qt::UserRole).toString(),
                                                             m_model.pageAt(row)};
    // Holds back the list's signals until the function returns, so neither the clearing nor the
    // new current row looks like a user's choice.
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        // The empty item goes in first, because fillRow finds it by its row number.
        m_list->addItem(new QListWidgetItem);
        fillRow(row);
    }
    // The model weighs the former selection against the open note. Without an answer no row is
    // made current.
    if (const auto row = m_model.rowToSelectAfterReload(selected, m_services.openNoteRecordName()))
        m_list->setCurrentRow(*row);
    m_list->setVisible(m_model.rowCount() > 0);
    m_empty->setVisible(m_model.rowCount() == 0);
    updateToolbar();
}

void DocumentListPane::updateToolbar()
{
    m_emptyTrash->setVisible(m_model.isTrash());
    // In the Trash the button stays visible but is disabled when there is nothing to delete.
    m_emptyTrash->setEnabled(m_model.isTrash() && m_model.rowCount() > 0);
}

// Writes one note into its existing item. It serves both a full reload and a change to a single
// row, so everything a row shows has to be set here.
void DocumentListPane::fillRow(int row)
{
    auto note = m_model.noteAt(row);
    QListWidgetItem *item = m_list->item(row);
    // The row may be missing on either side while the model and the list are out of step.
    if (!note || !item)
        return;
    const auto text = librarytree::documentRowText(*note, m_model.pageAt(row));
    // The title is always the first line; the page label and the detail follow only when they have
    // text, so a row has one to three lines.
    QStringList lines{text.title};
    for (const QString &line : {text.pageLabel, text.detail}) {
        if (!line.isEmpty())
            lines << line;
    }
    item->setText(lines.join(QLatin1Char('\n')));
    item->setData(DocumentListPaneView::kRecordNameRole, note->recordName().value_or(QString()));
    // Rows of a tag list have no More button, just as they cannot be dragged.
    item->setData(DocumentListPaneView::kHasMoreButtonRole, !m_model.isTagOpened());
    // Rows of a tag list stay where they are: a tagged page is no document to file elsewhere.
    item->setFlags(m_model.isTagOpened() ? item->flags() & ~Qt::ItemIsDragEnabled : item->flags() | Qt::ItemIsDragEnabled);
    item->setSizeHint(QSize(0, kRowHeight));
    // The stored picture is shown at once, even an outdated one. A newer one replaces it when
    // thumbnailReady arrives.
    const QImage thumbnail = note->thumbnailImage();
    item->setIcon(coverIcon(thumbnail));
    // No cover yet, or one of an older drawing (a notebook's without its typed text): the page is drawn.
    if (!library::isCurrentCover(*note, thumbnail) && librarytree::needsFirstPagePicture(*note))
        m_thumbnails->request(*note->recordName(), note->objectID(), library::ThumbnailSource::Saved);
}

void DocumentListPane::showSearch(bool fromOpenNote)
{
    m_search->showSearch(fromOpenNote);
}

// Marks the open note's row and brings it to the middle of the view. Nothing changes when no note
// is open or it is not in this list.
void DocumentListPane::selectOpenNoteRow()
{
    const auto open = m_services.openNoteRecordName();
    if (!open)
        return;
    if (const auto row = m_model.rowOf(*open)) {
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(*row);
        m_list->scrollToItem(m_list->item(*row), QAbstractItemView::PositionAtCenter);
    }
}

void DocumentListPane::handleTap(int row)
{
    // Ignores clicks while the search screen covers the list or the list is hidden for want of
    // rows.
    if (m_search->isShown() || !m_list->isVisible())
        return;
    if (QListWidgetItem *item = m_list->item(row)) {
        const QSignalBlocker blocker(m_list);
        // A tap makes the row the only selected one, also when several were selected before.
        m_list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        openRow(row);
        // The click was in the list: the keys stay there (Delete acts on the row), as in a mail reader.
        m_list->setFocus(Qt::MouseFocusReason);
    }
}

// Opens a note that was just created or imported and then marks its row.
void DocumentListPane::openNote(const store::ObjectID &note, int page)
{
    m_services.syncThenOpen(note, page, true);
    // A tag list does not get its row marked.
    if (m_model.isTagOpened())
        return;
    // The row is found by record name, so the object ID is resolved to its note first. If that
    // fails the note still opens, just without a marked row.
    auto found = m_services.persistenceManager().mainThreadManagedObjectContext()->existingObjectWithID(note);
    auto opened = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
    if (!opened || !opened->recordName())
        return;
    // The row is marked 200 milliseconds after the request to open. The timer belongs to m_widget
    // and does not fire once the pane is gone.
    QTimer::singleShot(200, m_widget, [this, recordName = *opened->recordName()] { highlightNote(recordName); });
}

// Selects every row of the note while the list stays scrolled where it was.
void DocumentListPane::highlightNote(const QString &recordName)
{
    QScrollBar *scroll = m_list->verticalScrollBar();
    // Making an item current can scroll to it, so the position is kept here and put back after the
    // loop.
    const int offset = scroll->value();
    const QSignalBlocker blocker(m_list);
    bool first = true;
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (item->data(DocumentListPaneView::kRecordNameRole).toString() != recordName)
            continue;
        // The first match replaces the old selection and later ones add to it. With matches in
        // rows 2 and 5, both end up selected and 5 is the current one.
        m_list->setCurrentItem(item, first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
        first = false;
    }
    scroll->setValue(offset);
}

void DocumentListPane::makeNewNote()
{
    // The request passes itself on to run later. On that second run all notes are shown, so the
    // check returns false and the note is created.
    if (switchedToAllNotesFirst([this] { makeNewNote(); }))
        return;
    createNotebook(m_services, m_model.folderRecordName(), [this, widget = m_widget](const store::ObjectID &note) {
        if (widget)
            openNote(note, 0);
    });
}

void DocumentListPane::importFiles(const QStringList &paths)
{
    // The paths are copied into the deferred request, because the caller's list may be gone by
    // then.
    if (switchedToAllNotesFirst([this, paths] { importFiles(paths); }))
        return;
    // Read once before the loop, so all files go to the same folder even if the user opens another
    // one during the import.
    const QString folder = m_model.folderRecordName();
    for (const QString &path : paths) {
        QFile file(path);
        // The size is tested before opening. A missing file has size 0, passes that test and then
        // fails to open, so both cases end in the same message. The remaining files are still
        // imported.
        if (file.size() > kMaximumPickedBytes || !file.open(QIODevice::ReadOnly)) {
            askLibraryQuestion(m_widget, QStringLiteral("Error"), QStringLiteral("Cannot open document."),
                               {QStringLiteral("OK")}, {});
            continue;
        }
        // Only the last path opens its note, so importing three files does not open three notes in
        // turn. If the last one fails, none is opened.
        const bool last = path == paths.last();
        m_services.importDocumentData(file.readAll(), QFileInfo(path).absoluteFilePath(), folder,
                                      [this, widget = m_widget, last](std::optional<store::ObjectID> note) {
                                          if (widget && last && note)
                                              openNote(*note, 0);
                                      });
    }
}

void DocumentListPane::openRow(int row)
{
    // A negative page, which stands for no particular page, is raised to 0, so the note opens at
    // its first page.
    if (auto note = m_model.noteAt(row))
        m_services.syncThenOpen(note->objectID(), std::max(m_model.pageAt(row), 0), true);
}

// Goes by the current row, of which there is at most one, whereas selectedNotes collects the whole
// selection.
std::optional<store::ObjectID> DocumentListPane::selectedNote() const
{
    auto note = m_model.noteAt(m_list->currentRow());
    return note ? std::optional(note->objectID()) : std::nullopt;
}

// Returns true when the request was put off, and the caller must then stop at once, or it would
// run twice.
bool DocumentListPane::switchedToAllNotesFirst(std::function<void()> request)
{
    // Nothing is filed into the Trash or a tag: the list shows all notes first, and the request runs
    // again once that list is on screen.
    if (!m_model.isTrash() && !m_model.isTagOpened())
        return false;
    openFolder(QString());
    // Optional hook that tells the owner the list has left the Trash or the tag.
    if (didSwitchToAllNotes)
        didSwitchToAllNotes();
    // The delay leaves time for the new list to appear. With m_widget as context the request is
    // dropped if the pane goes first.
    QTimer::singleShot(kAllNotesRequestDelayMilliseconds, m_widget, std::move(request));
    return true;
}

QString DocumentListPane::currentFolderRecordName() const
{
    // What the window files into (a dropped file, the menu's Add PDF): never the Trash.
    return m_model.isTrash() ? QString() : m_model.folderRecordName();
}

// Returns the notes in row order.
QList<std::shared_ptr<persistence::Note>> DocumentListPane::selectedNotes() const
{
    QList<std::shared_ptr<persistence::Note>> notes;
    for (int row = 0; row < m_list->count(); ++row) {
        if (!m_list->item(row)->isSelected())
            continue;
        // Several selected rows can belong to one note in a tag list. It is taken once, so a
        // command does not act on it twice.
        if (auto note = m_model.noteAt(row); note && !notes.contains(note))
            notes.append(note);
    }
    return notes;
}

void DocumentListPane::showRowMenu(int row, const QPoint &global)
{
    auto note = m_model.noteAt(row);
    if (!note)
        return;
    QMenu menu(m_list);
    // The button's menu acts on its own row only, even when other rows are selected.
    addRowCommands(menu, note, {note});
    ui::fitMenuToItems(menu);
    // exec returns null when the menu is closed without a choice, and that is logged.
    if (!menu.exec(global))
        qInfo("%s", librarytree::kRowMenuCancelledLog);
}

void DocumentListPane::showMenu(const QPoint &position)
{
    QListWidgetItem *item = m_list->itemAt(position);
    if (!item)
        return;
    // A right click on an unselected row makes it the only selected one; on a selected row the
    // selection stays. With rows 1 to 3 selected, a click on 2 lets Delete act on all three, and a
    // click on 5 on row 5 alone.
    if (!item->isSelected()) {
        m_list->clearSelection();
        item->setSelected(true);
    }
    const int row = m_list->row(item);
    auto note = m_model.noteAt(row);
    if (!note)
        return;
    QMenu menu(m_list);
    menu.addAction(QStringLiteral("Open"), m_widget, [this, row] { openRow(row); });
    menu.addSeparator();
    // Recover and Delete act on every selected row, the other commands on the clicked one.
    addRowCommands(menu, note, selectedNotes());
    ui::fitMenuToItems(menu);
    menu.exec(m_list->viewport()->mapToGlobal(position));
}

// Fills the menu with the commands that fit the clicked note. What it offers depends on that
// note's sharing state and on the list, not on the other targets.
void DocumentListPane::addRowCommands(QMenu &menu, const std::shared_ptr<persistence::Note> &note,
                                      const QList<std::shared_ptr<persistence::Note>> &targets)
{
    const librarytree::RowMenuInputs inputs{note->sharingState(), m_model.isTrash(), m_services.canShareWithPeople(),
                                            m_services.canUploadToCommunity()};
    for (const auto &entry : librarytree::documentRowMenu(inputs)) {
        if (entry.command == librarytree::RowCommand::Delete)
            menu.addSeparator();
        // The note and the targets are captured by value, so the command acts on the notes chosen
        // when the menu was built, even if the list reloads while it is open.
        menu.addAction(entry.title, m_widget, [this, command = entry.command, note, targets] {
            runRowCommand(command, note, targets);
        });
    }
}

// Sharing, uploading and duplicating take the clicked note, while Recover and Delete take all
// targets.
void DocumentListPane::runRowCommand(librarytree::RowCommand command, const std::shared_ptr<persistence::Note> &note,
                                     const QList<std::shared_ptr<persistence::Note>> &targets)
{
    switch (command) {
    case librarytree::RowCommand::AddPeople: m_services.addPeople(note->objectID()); break;
    case librarytree::RowCommand::StopSharing: m_services.stopSharing(note->objectID()); break;
    case librarytree::RowCommand::Upload: m_services.uploadToCommunity(note->objectID()); break;
    case librarytree::RowCommand::Duplicate: librarytree::duplicateNote(m_services.persistenceManager(), note->objectID()); break;
    case librarytree::RowCommand::Recover: recover(targets); break;
    case librarytree::RowCommand::Delete: confirmDelete(targets); break;
    }
}

void DocumentListPane::confirmDelete(const QList<std::shared_ptr<persistence::Note>> &notes)
{
    // Read before asking and passed on, so the answer carries out what the question described even
    // if another list is open by then.
    const bool inTrash = m_model.isTrash();
    const auto question = librarytree::deleteQuestion(inTrash);
    // The stored wish to skip the question counts outside the Trash only. Deleting from the Trash
    // is asked about each time.
    if (!inTrash && m_services.userDefaults().boolValue(kDoNotShowDeleteNote)) {
        deleteNotes(notes, inTrash);
        return;
    }
    // The answers below are positions in this list: 0 is Cancel, 1 is OK, and 2 is the third
    // button, which is there only when the question offers it.
    QStringList buttons{QStringLiteral("Cancel"), QStringLiteral("OK")};
    if (question.offersDoNotShowAgain)
        buttons << QStringLiteral("OK, don't show again");
    askLibraryQuestion(m_widget, question.title, question.message, buttons, [this, notes, inTrash](int answer) {
        // Answer 2 stores the wish and then deletes as OK does.
        if (answer == 2)
            m_services.userDefaults().setObject(kDoNotShowDeleteNote, true);
        if (answer == 1 || answer == 2)
            deleteNotes(notes, inTrash);
    });
}

// Deletes the notes, closing the open one if it is among them, and saves.
void DocumentListPane::deleteNotes(const QList<std::shared_ptr<persistence::Note>> &notes, bool inTrash)
{
    auto &manager = m_services.persistenceManager();
    const int changed = librarytree::deleteNotes(
        manager, notes, inTrash,
        [this](const QString &recordName) {
            if (m_services.openNoteRecordName() == recordName)
                m_services.closeNotePane();
        },
        *manager.mainThreadManagedObjectContext());
    // Nothing was changed, so there is nothing to save and no list to switch.
    if (changed == 0)
        return;
    // The follow-up step runs after a successful save. It checks the model again because the user
    // may have opened another folder meanwhile.
    save([this, inTrash] {
        // An emptied Trash gives way to all notes.
        if (inTrash && m_model.isTrash() && m_model.rowCount() == 0) {
            openFolder(QString());
            if (didSwitchToAllNotes)
                didSwitchToAllNotes();
        }
    });
}

void DocumentListPane::recover(const QList<std::shared_ptr<persistence::Note>> &notes)
{
    // The command also exists as an action of the pane, so it is refused here for notes that are
    // not in the Trash.
    if (!m_model.isTrash())
        return;
    auto &manager = m_services.persistenceManager();
    librarytree::recoverNotes(manager, notes, *manager.mainThreadManagedObjectContext());
    save();
}

void DocumentListPane::confirmEmptyTrash()
{
    if (!m_model.isTrash() || m_model.rowCount() == 0)
        return;
    // The notes are gathered before the question appears, so one that enters the Trash while it is
    // open is not deleted by the answer.
    QList<std::shared_ptr<persistence::Note>> notes;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (auto note = m_model.noteAt(row))
            notes.append(note);
    }
    const auto question = librarytree::emptyTrashQuestion();
    askLibraryQuestion(m_widget, question.title, question.message, {QStringLiteral("Cancel"), QStringLiteral("OK")},
                       [this, notes](int answer) {
                           if (answer == 1)
                               deleteNotes(notes, true);
                       });
}

// Asks for a name and creates the folder at the top level, whichever folder is open. The save
// happens only once a name has been given.
void DocumentListPane::addFolder()
{
    askLibraryName(m_widget, QStringLiteral("New Folder"), QStringLiteral("Folder name"), [this](const QString &name) {
        auto &manager = m_services.persistenceManager();
        librarytree::createRootFolder(manager, name, *manager.mainThreadManagedObjectContext());
        save();
    });
}

// Saves the main thread's context. A failure is shown to the user, and done runs only after
// success; it may be empty.
void DocumentListPane::save(std::function<void()> done)
{
    auto &manager = m_services.persistenceManager();
    // The callback holds this guarded pointer and not the pane itself, because saving can outlast
    // the pane.
    QPointer<QWidget> widget = m_widget;
    manager.saveBackgroundManagedObjectContext(
        manager.mainThreadManagedObjectContext(), false, {}, {},
        [widget, done = std::move(done)](const persistence::Result<void> &saved) {
            // The outcome is copied out of the result here, since the reference need not be valid
            // by the time the queued step below runs.
            const bool ok = saved.ok();
            const QString message = ok ? QString() : saved.errorMessage();
            if (!widget)
                return;
            // Brings the dialog and the follow-up step to the widget's thread, where widgets may
            // be used. If the widget is deleted first, neither runs, so done can rely on the pane
            // it captured.
            QMetaObject::invokeMethod(widget, [widget, ok, message, done] {
                if (!ok)
                    askLibraryQuestion(widget, QStringLiteral("Could not save"), message, {QStringLiteral("OK")}, {});
                else if (done)
                    done();
            });
        });
}

}  // namespace mainwindow
