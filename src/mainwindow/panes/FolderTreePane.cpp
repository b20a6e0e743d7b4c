/*
 * Fills a two-column tree from m_source and turns clicks, keys, menus and drops on it into calls
 * on the document list or edits to the library. Data flows one way, from the store and the tags
 * into m_source and then through showTree into fresh rows, and a row keeps only an identifier with
 * which its item or folder is looked up again at the moment of use. A selection flows back through
 * openSelected, which records it in m_source before opening a list. Code that changes the
 * selection itself holds m_preventSelect or a signal blocker so that no list opens by accident.
 * Edits are made in the main-thread context and end in save, which reports failures over the pane.
 */
#include "mainwindow/panes/FolderTreePane.h"

#include "library/foldersheet/FolderIcon.h"
#include "library/foldersheet/FolderSheet.h"
#include "library/tree/LibraryEdits.h"
#include "mainwindow/panes/DocumentListPane.h"
#include "mainwindow/panes/DocumentListPaneAlerts.h"
#include "mainwindow/panes/FolderTreePaneView.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/Filing.h"
#include "persistence/library/FolderDeletion.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/MenuFitting.h"
#include "search/TagManager.h"
#include "ui/components/alerts/Overlays.h"
#include "library/tree/DeleteAllFinish.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

// Every row, section headings included, keeps its identifier under this role in column 0; it is
// the only link from a row back to m_source.
constexpr int kIdentifierRole = FolderTreePaneView::kIdentifierRole;
// The heading row that showMenu gives the New Folder and Delete All commands.
const QString kFoldersIdentifier = QStringLiteral("Folders");

// In logical pixels; makeRow multiplies it by the screen's scale.
constexpr int kRowIconSize = 20;

// Builds the row for an item and, by recursion, the rows below it. The result has no parent yet,
// so the caller must hand it to a parent row, which then owns it.
QTreeWidgetItem *makeRow(const librarytree::TreeItem &item, qreal scale)
{
    auto *row = new QTreeWidgetItem({item.name, item.detail});
    // New items can be dragged by default, so rows that stand for no folder have that taken away
    // here.
    if (!item.folder)
        row->setFlags(row->flags() & ~Qt::ItemIsDragEnabled);
    else if (auto icon = foldersheet::folderIconImage(*item.folder, int(kRowIconSize * scale))) {
        // The image is drawn in device pixels and then marked with its ratio: at scale 1.5 it is
        // 30 pixels wide and still takes 20 logical ones. Without the ratio it would count as a
        // 30-pixel icon.
        QPixmap picture = QPixmap::fromImage(*icon);
        picture.setDevicePixelRatio(scale);
        row->setIcon(0, QIcon(picture));
    }
    row->setData(0, kIdentifierRole, item.identifier);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // Only the height counts here, since the header stretches column 0 to the room there is.
    row->setSizeHint(0, QSize(0, 44));
    for (const auto &child : item.items)
        row->addChild(makeRow(child, scale));
    return row;
}

// Searches depth first, the row itself before its children, and returns the first match, or null
// when the identifier is nowhere in this branch.
QTreeWidgetItem *findRow(QTreeWidgetItem *row, const QString &identifier)
{
    if (row->data(0, kIdentifierRole).toString() == identifier)
        return row;
    for (int i = 0; i < row->childCount(); ++i) {
        if (auto *found = findRow(row->child(i), identifier))
            return found;
    }
    return nullptr;
}

}  // namespace

// The order matters: the selection signal, the handlers and the watcher are in place before the
// first reloadAll, and selectItem comes after it because it needs rows to search. The pane keeps
// references to both arguments, so they must outlive it.
FolderTreePane::FolderTreePane(MainWindowServices &services, LibraryPane &documentList)
    : m_services(services), m_documentList(documentList)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("folderPane"));
    m_widget->setAutoFillBackground(true);
    m_widget->setBackgroundRole(QPalette::AlternateBase);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(8, 12, 16, 12);
    m_tree = new FolderTreePaneView;
    m_tree->setObjectName(QStringLiteral("folderTree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(14);
    m_tree->setIconSize(QSize(kRowIconSize, kRowIconSize));
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setAutoFillBackground(false);
    m_tree->viewport()->setAutoFillBackground(false);
    // A stretched last section would override the resize mode of column 1. With it off, column 1
    // is as wide as its text and column 0 takes the rest.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_tree, 1);
    // With m_widget as the context object, this connection and the ones below end when the widget
    // is destroyed.
    QObject::connect(m_tree, &QTreeWidget::itemSelectionChanged, m_widget, [this] { openSelected(); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(m_tree, &QWidget::customContextMenuRequested, m_widget,
                     [this](const QPoint &position) { showMenu(position); });
    // The commands as actions of the tree, shared by the keys and the context menus.
    auto *deleteFolder = new QAction(QStringLiteral("Delete Folder…"), m_tree);
    deleteFolder->setObjectName(QStringLiteral("deleteFolderAction"));
    deleteFolder->setShortcuts({QKeySequence::Delete, QKeySequence(Qt::Key_Backspace)});
    // The keys work only while the tree itself has the focus, so Backspace typed in another widget
    // never asks to delete a folder.
    deleteFolder->setShortcutContext(Qt::WidgetShortcut);
    // Works on the current row, which showMenu sets to the clicked one first, so the key and the
    // menu entry share this path.
    QObject::connect(deleteFolder, &QAction::triggered, m_widget, [this] {
        if (auto *row = m_tree->currentItem())
            confirmDeleteFolder(row->data(0, kIdentifierRole).toString());
    });
    // A shortcut is live only once its action is added to a widget. The three actions below have
    // no keys; being children of the tree is enough for showMenu to find them by object name.
    m_tree->addAction(deleteFolder);
    auto *newFolderAction = new QAction(QStringLiteral("New Folder"), m_tree);
    newFolderAction->setObjectName(QStringLiteral("newFolderAction"));
    QObject::connect(newFolderAction, &QAction::triggered, m_widget, [this] { addFolder(); });
    auto *editAction = new QAction(QStringLiteral("Edit Folder…"), m_tree);
    editAction->setObjectName(QStringLiteral("editFolderAction"));
    QObject::connect(editAction, &QAction::triggered, m_widget, [this] {
        if (auto *row = m_tree->currentItem())
            editFolder(row->data(0, kIdentifierRole).toString());
    });
    auto *deleteAll = new QAction(QStringLiteral("Delete All…"), m_tree);
    deleteAll->setObjectName(QStringLiteral("deleteAllAction"));
    QObject::connect(deleteAll, &QAction::triggered, m_widget, [this] { confirmDeleteAll(); });

    FolderTreePaneView::Handlers handlers;
    // Only folder items may be dragged, and of those not the Trash.
    handlers.canDrag = [this](const QString &identifier) {
        const librarytree::TreeItem *item = m_source.find(identifier);
        return item && item->folder && identifier != QLatin1String(persistence::kTrashRecordName);
    };
    // The dragged folder goes second: dragging A over its subfolder B asks whether B lies inside
    // A. A name that yields no folder answers false.
    handlers.contains = [this](const QString &dragged, const QString &identifier) {
        auto draggedFolder = folderNamed(dragged);
        auto folder = folderNamed(identifier);
        return draggedFolder && folder && persistence::isFolderInside(*folder, *draggedFolder);
    };
    // A row without a folder has no order of its own and counts as 0.
    handlers.orderOf = [this](const QString &identifier) {
        auto folder = folderNamed(identifier);
        return folder ? folder->order() : 0.0;
    };
    handlers.dropNotes = [this](const QStringList &strings, const QString &identifier) { dropNotes(strings, identifier); };
    handlers.dropFolder = [this](const QString &dragged, const librarytree::FolderDropPlan &plan) {
        dropFolder(dragged, plan);
    };
    m_tree->setHandlers(std::move(handlers));

    auto *bar = new QHBoxLayout;
    auto *newFolder = new QToolButton;
    newFolder->setObjectName(QStringLiteral("newFolder"));
    newFolder->setText(QStringLiteral("New Folder"));
    newFolder->setToolTip(QStringLiteral("New Folder"));
    QObject::connect(newFolder, &QToolButton::clicked, m_widget, [this] { addFolder(); });
    auto *trash = new QToolButton;
    trash->setObjectName(QStringLiteral("trashButton"));
    trash->setText(QStringLiteral("Trash"));
    trash->setToolTip(QStringLiteral("Trash"));
    QObject::connect(trash, &QToolButton::clicked, m_widget, [this] { openTrash(); });
    bar->addWidget(newFolder);
    bar->addStretch(1);
    bar->addWidget(trash);
    layout->addLayout(bar);

    auto context = services.persistenceManager().mainThreadManagedObjectContext();
    // A deleted note leaves every tag; the tag store then posts "tagAddedNotify", which reads the tags
    // again.
    m_watcher = std::make_unique<librarytree::FolderTreeWatcher>(
        context, [this] { reloadAll(); },
        [this](const QString &recordName) {
            search::TagManager(m_services.userDefaults(), foundation::NotificationCenter::defaultCenter())
                .removeNoteFromTags(recordName, this);
        });
    m_tagsChanged = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(search::TagManager::kTagAddedNotification), nullptr, nullptr,
        [this, widget = QPointer<QWidget>(m_widget)](const foundation::Notification &) {
            // The notification can arrive after the widget is gone, and the pane must not be
            // touched then.
            if (!widget)
                return;
            // Runs at once when already on the widget's thread and is queued to it otherwise; a
            // queued call is dropped if the widget dies first.
            QMetaObject::invokeMethod(widget, [this] {
                refreshTags();
                showTree();
            });
        });
    reloadAll();
    // Goes through the ordinary selection signal, so the start also opens the all notes list.
    selectItem(QString::fromLatin1(librarytree::kAllNotesIdentifier));
    // Only this kind of list can report that it switched to all notes by itself; with another kind
    // of LibraryPane the hook is left out.
    if (auto *list = dynamic_cast<DocumentListPane *>(&documentList))
        list->didSwitchToAllNotes = [this] { markAllNotes(); };
}

void FolderTreePane::markAllNotes()
{
    const QString identifier = QString::fromLatin1(librarytree::kAllNotesIdentifier);
    // The source is told as well as the tree, since the next showTree marks whatever the source
    // holds as selected.
    m_source.select(identifier);
    m_preventSelect = true;
    {
        // Scoped so that the tree's signals are back on as soon as the mark has moved.
        const QSignalBlocker blocker(m_tree);
        m_tree->clearSelection();
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            if (auto *row = findRow(m_tree->topLevelItem(i), identifier)) {
                m_tree->setCurrentItem(row);
                row->setSelected(true);
            }
        }
    }
    m_preventSelect = false;
}

FolderTreePane::~FolderTreePane()
{
    // Goes first because its callbacks use the tree and the source, which must not be reached
    // while they are being torn down.
    m_watcher.reset();
    // Takes the tree, the folder sheet and a running Delete All timer with it as children. If a
    // parent has already destroyed the widget, the guarded pointer is null and the delete does
    // nothing.
    delete m_widget;
}

void FolderTreePane::setUncoveredWidth(double width)
{
    // The tree is a child of the widget held by a plain pointer, so the widget's guarded pointer
    // tells whether the tree still exists.
    if (m_widget)
        m_tree->setUncoveredWidth(m_widget, width);
}

void FolderTreePane::reloadAll()
{
    m_source.rebuild(*m_services.persistenceManager().mainThreadManagedObjectContext());
    // Tags are read here only while none are held; later changes come through the tag
    // notification.
    if (m_tags.empty())
        refreshTags();
    showTree();
}

void FolderTreePane::refreshTags()
{
    search::TagManager tags(m_services.userDefaults(), foundation::NotificationCenter::defaultCenter());
    m_tags.clear();
    // Each entry pairs a tag's name with the number of its pages.
    for (const auto &entry : tags.loadTags())
        m_tags.emplace_back(entry.name, int(entry.pages.size()));
    // This changes only the source; the caller must run showTree afterwards for the rows to
    // follow.
    m_source.setTags(m_tags);
}

QTreeWidget *FolderTreePane::tree() const
{
    // Defined here because the conversion to the base class needs the full view type, which the
    // header only declares.
    return m_tree;
}

void FolderTreePane::showTree()
{
    // The rebuilt rows keep the selection mark without opening the list again.
    m_preventSelect = true;
    // Clearing and refilling the tree changes its selection, which must not look like a choice by
    // the user.
    const QSignalBlocker blocker(m_tree);
    m_tree->clearDropMarks();
    // Deletes every item, so a row pointer must not be kept across a rebuild; identifiers can be.
    m_tree->clear();
    for (const auto &section : m_source.sections()) {
        auto *top = new QTreeWidgetItem({section.name});
        top->setData(0, kIdentifierRole, section.identifier);
        // Enabled but not selectable: a heading cannot open a list, though showMenu still finds it
        // under the pointer.
        top->setFlags(Qt::ItemIsEnabled);
        QFont font = top->font(0);
        font.setBold(true);
        top->setFont(0, font);
        // The tag heading is 66 high where the others are 44.
        top->setSizeHint(0, QSize(0, section.identifier == QLatin1String("tag") ? 66 : 44));
        for (const auto &item : section.items)
            top->addChild(makeRow(item, m_tree->devicePixelRatioF()));
        m_tree->addTopLevelItem(top);
    }
    // New items start collapsed, so this has to follow the filling, and each rebuild shows the
    // whole tree open.
    m_tree->expandAll();
    // The mark is found again by identifier, as the old row is gone; if no row has it now, none is
    // marked.
    if (const auto &selected = m_source.selection()) {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            if (auto *row = findRow(m_tree->topLevelItem(i), *selected))
                row->setSelected(true);
        }
    }
    m_preventSelect = false;
}

bool FolderTreePane::selectItem(const QString &identifier)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (auto *row = findRow(m_tree->topLevelItem(i), identifier)) {
            // Opens nothing directly: the change of selection reaches openSelected through the
            // tree's signal.
            m_tree->setCurrentItem(row);
            return true;
        }
    }
    return false;
}

void FolderTreePane::openSelected()
{
    if (m_preventSelect)
        return;
    const auto selected = m_tree->selectedItems();
    // Clearing the selection raises the signal too, and then there is nothing to open.
    if (selected.isEmpty())
        return;
    const QString identifier = selected.first()->data(0, kIdentifierRole).toString();
    // The source has the last word: when it refuses the identifier, the list stays as it is.
    if (!m_source.select(identifier))
        return;
    const librarytree::TreeItem *item = m_source.find(identifier);
    if (!item)
        return;
    // The dot matters: the heading's identifier is plain "tag" and does not match.
    const bool isTag = identifier.startsWith(QLatin1String("tag."));
    // A tag is opened by its name, a folder by its identifier, and an item with neither, such as
    // all notes, by an empty name. The string is worked out now because item points into m_source,
    // which may be rebuilt before the callback runs.
    const QString opened = isTag ? item->name : (item->folder ? identifier : QString());
    // The note and any other pane beyond the list close first; the list fills once they have gone.
    m_services.showSidebarList([this, widget = QPointer<QWidget>(m_widget), isTag, opened] {
        // The callback may run after the pane is gone.
        if (!widget)
            return;
        if (isTag)
            m_documentList.openTag(opened);
        else
            m_documentList.openFolder(opened);
    });
}

void FolderTreePane::showMenu(const QPoint &position)
{
    // The position is in the viewport's coordinates, both here and where the menu is placed; below
    // the last row there is no item and the identifier stays empty.
    QTreeWidgetItem *row = m_tree->itemAt(position);
    const QString identifier = row ? row->data(0, kIdentifierRole).toString() : QString();
    QMenu menu(m_tree);
    if (identifier == kFoldersIdentifier) {
        // The names looked up in this method must match those set in the constructor.
        menu.addAction(m_tree->findChild<QAction *>(QStringLiteral("newFolderAction")));
        menu.addSeparator();
        menu.addAction(m_tree->findChild<QAction *>(QStringLiteral("deleteAllAction")));
    } else if (const librarytree::TreeItem *item = m_source.find(identifier); item && item->folder) {
        // The edit and delete actions read the current row, so it has to be the clicked one before
        // the menu runs. This also selects the row and so opens its list.
        m_tree->setCurrentItem(row);
        menu.addAction(m_tree->findChild<QAction *>(QStringLiteral("editFolderAction")));
        menu.addAction(m_tree->findChild<QAction *>(QStringLiteral("deleteFolderAction")));
    }
    ui::fitMenuToItems(menu);
    // Headings other than "Folders", tags, all notes and empty space add no entries, and no menu
    // appears.
    if (!menu.isEmpty())
        menu.exec(m_tree->viewport()->mapToGlobal(position));
}

foldersheet::FolderSheet &FolderTreePane::folderSheet()
{
    // One sheet for the life of the pane: it opens again on the icon and colour chosen last.
    if (!m_sheet) {
        // The pane's widget owns the sheet, and m_sheet turns null if the sheet is destroyed.
        m_sheet = new foldersheet::FolderSheet(m_services.persistenceManager(), m_widget);
        // The sheet leaves its result in the context; this is what writes it to the store.
        m_sheet->finished = [this](const std::shared_ptr<persistence::Folder> &) { save(); };
    }
    return *m_sheet;
}

void FolderTreePane::addFolder()
{
    folderSheet().showForCreate();
}

void FolderTreePane::editFolder(const QString &identifier)
{
    const librarytree::TreeItem *item = m_source.find(identifier);
    // The Trash is a folder too, but it is not open to editing.
    if (!item || !item->folder || identifier == QLatin1String(persistence::kTrashRecordName))
        return;
    if (auto folder = folderNamed(identifier))
        folderSheet().showForEditing(folder);
}

void FolderTreePane::confirmDeleteFolder(const QString &identifier)
{
    const librarytree::TreeItem *item = m_source.find(identifier);
    if (!item || !item->folder)
        return;
    const QStringList buttons{QStringLiteral("Delete Folder and Notes"), QStringLiteral("Delete Folder Only"),
                              QStringLiteral("Cancel")};
    // The answer is the index of the button: 0 deletes the notes as well, 1 only the folder, 2 is
    // Cancel.
    askLibraryQuestion(m_widget, QStringLiteral("Delete Folder and PDFs?"),
                       QStringLiteral("Would you like to delete this folder and all content inside or delete this "
                                      "folder and subfolders but keep all PDFs?"),
                       buttons, [this, identifier](int answer) {
                           // Looked up when the answer comes, not when the question is asked,
                           // since the folder may have gone in between.
                           auto folder = folderNamed(identifier);
                           if (!folder || answer < 0 || answer > 1)
                               return;
                           auto &manager = m_services.persistenceManager();
                           auto &context = *manager.mainThreadManagedObjectContext();
                           if (answer == 0)
                               librarytree::deleteFolderMovingNotesToTrash(
                                   manager, folder, [this](const QString &name) { closeIfOpen(name); }, context);
                           else
                               persistence::deleteFolderKeepingNotes(manager, folder, context);
                           save();
                       });
}

bool FolderTreePane::isDeletingAll() const
{
    // The overlay itself is the state, with no flag beside it, so showing or hiding it on this
    // widget is what starts and ends the busy time.
    return components::findOverlay(m_widget, components::kLoadingOverlayTag) != nullptr;
}

void FolderTreePane::confirmDeleteAll()
{
    // deleteAll checks again, as it can be called directly or answered after another run has
    // begun.
    if (isDeletingAll())
        return;
    const auto question = librarytree::deleteAllQuestion();
    askLibraryQuestion(m_widget, question.title, question.message, {QStringLiteral("Delete All"), QStringLiteral("Cancel")},
                       [this](int answer) {
                           if (answer == 0)
                               deleteAll();
                       });
}

// Works in three steps: the edits in the context, the save, then the wait that ends with the
// message. Each way out, except a widget that is gone, must hide the overlay or the pane would
// stay blocked.
void FolderTreePane::deleteAll()
{
    // The overlay is the mark of a Delete All under way: the pane takes no input until it ends.
    if (isDeletingAll())
        return;
    components::showLoadingOverlay(m_widget, Qt::red);
    auto &manager = m_services.persistenceManager();
    auto &context = *manager.mainThreadManagedObjectContext();
    librarytree::deleteAllOwnDocuments(manager, [this](const QString &name) { closeIfOpen(name); }, context);
    // With nothing to delete there is nothing to save, so the overlay goes at once and no closing
    // message appears.
    if (!context.hasChanges()) {
        components::hideLoadingOverlay(m_widget);
        return;
    }
    save([this, widget = m_widget](bool saved) {
        if (!widget)
            return;
        if (!saved) {
            components::hideLoadingOverlay(m_widget);  // the save said why
            return;
        }
        waitForDeleteAllToBeSent();
    });
}

void FolderTreePane::waitForDeleteAllToBeSent()
{
    // As a child of the widget the timer dies with the pane, and the question below can never
    // appear over a widget that is gone.
    auto *timer = new QTimer(m_widget);
    timer->setInterval(librarytree::DeleteAllFinish::kTickMilliseconds);
    // The first check comes only after one full interval, so the overlay shows for at least that
    // long after the save.
    QObject::connect(timer, &QTimer::timeout, m_widget, [this, timer] {
        // No sync runs in this build: its queue never holds deletions still to send.
        if (librarytree::DeleteAllFinish::keepsWaiting(librarytree::DeleteAllFinish::SyncState{}))
            return;
        // Stopped at once, because deleteLater only takes effect when control returns to the event
        // loop and another tick would show the message twice.
        timer->stop();
        timer->deleteLater();
        components::hideLoadingOverlay(m_widget);
        askLibraryQuestion(m_widget, QString::fromLatin1(librarytree::DeleteAllFinish::kTitle),
                           QString::fromLatin1(librarytree::DeleteAllFinish::kMessage),
                           {QString::fromLatin1(librarytree::DeleteAllFinish::kButton)}, {});
    });
    timer->start();
}

void FolderTreePane::openTrash()
{
    {
        const QSignalBlocker blocker(m_tree);
        m_tree->clearSelection();
        // The source forgets its selection as well; otherwise the next showTree would mark the old
        // row while the list shows the Trash.
        m_source.clearSelection();
    }
    m_documentList.openFolder(QString::fromLatin1(persistence::kTrashRecordName));
}

void FolderTreePane::dropNotes(const QStringList &strings, const QString &identifier)
{
    auto &manager = m_services.persistenceManager();
    // May be null when the row is not a folder; it is passed on as it is.
    auto target = folderNamed(identifier);
    // The result counts what moved, so a drop that changes nothing is not saved.
    if (librarytree::moveDroppedNotes(manager, strings, target, *manager.mainThreadManagedObjectContext()) > 0)
        save();
}

void FolderTreePane::dropFolder(const QString &dragged, const librarytree::FolderDropPlan &plan)
{
    auto folder = folderNamed(dragged);
    if (!folder)
        return;
    // An empty parent in the plan means the top level, which is passed as null.
    auto parent = plan.parent.isEmpty() ? nullptr : folderNamed(plan.parent);
    // A parent that is named but not found must stop the move here, or its null would be taken for
    // the top level.
    if (!plan.parent.isEmpty() && !parent)
        return;
    auto &manager = m_services.persistenceManager();
    if (librarytree::moveDraggedFolders(manager, {folder}, parent, plan.orderAbove, plan.orderBelow,
                                        *manager.mainThreadManagedObjectContext())
        > 0)
        save();
}

std::shared_ptr<persistence::Folder> FolderTreePane::folderNamed(const QString &recordName) const
{
    // Other identifiers, such as the "Folders" heading or "tag." rows, return null without a
    // fetch; the dot keeps "Folders" out.
    if (recordName.isEmpty() || !recordName.startsWith(QLatin1String("Folder.")))
        return nullptr;
    return persistence::fetchObjectByRecordName<persistence::Folder>(
        recordName, *m_services.persistenceManager().mainThreadManagedObjectContext());
}

void FolderTreePane::save(std::function<void(bool saved)> done)
{
    auto &manager = m_services.persistenceManager();
    // Copied into the callbacks, which may outlive the pane and therefore do not use this.
    QPointer<QWidget> widget = m_widget;
    manager.saveBackgroundManagedObjectContext(
        manager.mainThreadManagedObjectContext(), false, {}, {},
        [widget, done = std::move(done)](const persistence::Result<void> &saved) {
            const bool ok = saved.ok();
            // Taken out as a plain string now, since the result is only a reference that may not
            // last until the queued call runs.
            const QString message = ok ? QString() : saved.errorMessage();
            // A success nobody waits for ends here, while a failure always goes on to be shown.
            // Once the widget is gone, done is not called at all.
            if (!widget || (ok && !done))
                return;
            // Moves to the widget's thread, where the message and done may touch the interface.
            QMetaObject::invokeMethod(widget, [widget, ok, message, done] {
                if (!ok)
                    askLibraryQuestion(widget, QStringLiteral("Could not save"), message, {QStringLiteral("OK")}, {});
                if (done)
                    done(ok);
            });
        });
}

void FolderTreePane::closeIfOpen(const QString &recordName)
{
    // Deletions hand over the names of the notes they affect; only the one on screen closes its
    // pane, and any other open note stays.
    if (m_services.openNoteRecordName() == recordName)
        m_services.closeNotePane();
}

}  // namespace mainwindow
