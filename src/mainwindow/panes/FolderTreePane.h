#pragma once

#include "library/tree/FolderTreeSource.h"
#include "library/tree/FolderTreeWatcher.h"
#include "library/tree/TreeDropPlanner.h"
#include "mainwindow/PaneSlots.h"
#include "platform/foundation/Subscription.h"

#include <QPointer>

class QPoint;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace persistence {
class Folder;
}
namespace foldersheet {
class FolderSheet;
}

namespace mainwindow {

class FolderTreePaneView;

// The notes flavour's folder sidebar: shows a `librarytree::FolderTreeSource` (folders with their
// icons) and opens the selected folder (or all notes) in the document list. Its commands: "New Folder"
// and a folder row's "Edit Folder…" (the folder sheet), a folder row's "Delete Folder…" (with its notes into the Trash, or keeping them), "Delete All…" on the "Folders" row, the
// Trash button, folders dragged inside the tree and notes dropped on a row (`librarytree::LibraryEdits`).
class FolderTreePane : public PaneController {
public:
    FolderTreePane(MainWindowServices &services, LibraryPane &documentList);
    ~FolderTreePane() override;

    PaneKind paneKind() const override { return PaneKind::FolderTree; }
    QWidget *paneWidget() override { return m_widget; }
    bool canDraggableInStackScrollView(const PanInfo &) override { return false; }
    void didClosed() override {}
    void setUncoveredWidth(double width) override;

    void reloadAll();
    // Reads the tags again (new tag rows: a selected tag row is not kept).
    void refreshTags();
    // Selects the row with the identifier and opens its list; false when no row has it.
    bool selectItem(const QString &identifier);

    // The commands, as the buttons and menus run them (each asks first where it deletes).
    // "New Folder" and a folder row's "Edit Folder…" open the folder sheet (name, icon and colour).
    void addFolder();
    void editFolder(const QString &identifier);
    // The sheet, made on first use; tests drive it.
    foldersheet::FolderSheet &folderSheet();
    void confirmDeleteFolder(const QString &identifier);
    // Asks, then `deleteAll`.
    void confirmDeleteAll();
    // Moves every document of the user's into the Trash and deletes the folders, under the loading
    // overlay; once saved (and sent), says "Delete All finished". Nothing while one runs.
    void deleteAll();
    bool isDeletingAll() const;
    void openTrash();
    // Marks "All Notes" without opening its list again (the list switched there itself).
    void markAllNotes();

    QTreeWidget *tree() const;
    const librarytree::FolderTreeSource &source() const { return m_source; }

private:
    void openSelected();
    void showTree();
    void showMenu(const QPoint &position);
    void dropNotes(const QStringList &strings, const QString &identifier);
    void dropFolder(const QString &dragged, const librarytree::FolderDropPlan &plan);
    std::shared_ptr<persistence::Folder> folderNamed(const QString &recordName) const;
    // Saves the main context without reopening the selected list; `done` learns whether it saved.
    void save(std::function<void(bool saved)> done = {});
    void waitForDeleteAllToBeSent();
    void closeIfOpen(const QString &recordName);

    MainWindowServices &m_services;
    LibraryPane &m_documentList;
    librarytree::FolderTreeSource m_source;
    std::vector<std::pair<QString, int>> m_tags;
    std::unique_ptr<librarytree::FolderTreeWatcher> m_watcher;
    foundation::Subscription m_tagsChanged;
    QPointer<QWidget> m_widget;
    FolderTreePaneView *m_tree = nullptr;
    QPointer<foldersheet::FolderSheet> m_sheet;
    bool m_preventSelect = false;
};

}  // namespace mainwindow
