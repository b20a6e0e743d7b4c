#pragma once

#include "library/tree/FolderTreeSource.h"
#include "library/tree/FolderTreeWatcher.h"
#include "mainwindow/PaneSlots.h"

#include <QPointer>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace mainwindow {

// The notes flavour's folder sidebar: shows a `librarytree::FolderTreeSource` and opens the selected
// folder (or all notes) in the document list.
class FolderTreePane : public PaneController {
public:
    FolderTreePane(MainWindowServices &services, LibraryPane &documentList);
    ~FolderTreePane() override;

    PaneKind paneKind() const override { return PaneKind::FolderTree; }
    QWidget *paneWidget() override { return m_widget; }
    bool canDraggableInStackScrollView(const PanInfo &) override { return false; }
    void didClosed() override {}

    void reloadAll();
    // Reads the tags again (new tag rows: a selected tag row is not kept).
    void refreshTags();
    // Selects the row with the identifier and opens its list; false when no row has it.
    bool selectItem(const QString &identifier);

    QTreeWidget *tree() const { return m_tree; }
    const librarytree::FolderTreeSource &source() const { return m_source; }

private:
    void openSelected();
    void showTree();

    MainWindowServices &m_services;
    LibraryPane &m_documentList;
    librarytree::FolderTreeSource m_source;
    std::vector<std::pair<QString, int>> m_tags;
    std::unique_ptr<librarytree::FolderTreeWatcher> m_watcher;
    QPointer<QWidget> m_widget;
    QTreeWidget *m_tree = nullptr;
    bool m_preventSelect = false;
};

}  // namespace mainwindow
