#pragma once

#include "library/tree/DocumentListModel.h"
#include "library/tree/DocumentRowMenu.h"
#include "mainwindow/PaneSlots.h"
#include "platform/foundation/Subscription.h"

#include <QPointer>

class QLabel;
class QListWidget;
class QMenu;
class QPoint;
class QToolButton;
class QWidget;

namespace persistence {
class Note;
}
namespace library {
class ThumbnailLoader;
}

namespace mainwindow {

class DocumentListPaneSearch;
class DocumentListPaneView;
class PaneHeading;

// The notes flavour's document list as the window's library pane: shows the rows of a
// `librarytree::DocumentListModel`, opens a row's note through the window and keeps the open note's
// row selected. Rows are deleted (into the Trash, or for good inside it, after asking), recovered from
// the Trash and dragged onto the sidebar's folders; the toolbar makes a new notebook, imports PDFs,
// searches (`DocumentListPaneSearch`, a screen sliding up over the list) and, in the Trash, empties it.
class DocumentListPane : public LibraryPane {
public:
    explicit DocumentListPane(MainWindowServices &services);
    ~DocumentListPane() override;

    PaneKind paneKind() const override { return PaneKind::DocumentList; }
    QWidget *paneWidget() override { return m_widget; }
    bool canDraggableInStackScrollView(const PanInfo &pan) override;
    void didClosed() override {}
    void setUncoveredWidth(double width) override;
    void reload() override;
    void openFolder(const QString &folderRecordName) override;
    void openTag(const QString &tag) override;
    // The list's folder; at the top level while the Trash is shown.
    QString currentFolderRecordName() const override;
    std::optional<store::ObjectID> selectedNote() const override;
    void addFolder() override;
    // Slides the search screen up over the list (the "Search" button, the menu's "Search").
    void showSearch(bool fromOpenNote) override;

    // The commands of the rows, as the menus and keys run them.
    void confirmDelete(const QList<std::shared_ptr<persistence::Note>> &notes);
    void recover(const QList<std::shared_ptr<persistence::Note>> &notes);
    void confirmEmptyTrash();
    QList<std::shared_ptr<persistence::Note>> selectedNotes() const;
    // Opens the note at the page (0 the first) through the window and, unless a tag is shown, selects
    // its rows 0.2 s later (`openNote`): a new note, an imported file.
    void openNote(const store::ObjectID &note, int page);
    // Makes a notebook in the list's folder and opens it as `openNote` does ("New Note").
    void makeNewNote();
    // Imports the picked PDF files into the list's folder and opens the last one as `openNote` does.
    void importFiles(const QStringList &paths);
    // How long a new note or an import asked for in the Trash or a tag list waits after the list switched
    // to all notes.
    static constexpr int kAllNotesRequestDelayMilliseconds = 300;
    DocumentListPaneSearch &search() { return *m_search; }
    // Called when the list leaves the Trash or a tag for all notes on its own (a new note, an import, an
    // emptied Trash), so the sidebar can mark "All Notes".
    std::function<void()> didSwitchToAllNotes;

    QListWidget *list() const;
    const librarytree::DocumentListModel &model() const { return m_model; }

private:
    void fillRow(int row);
    void openRow(int row);
    // A click on a row outside its controls strip: nothing while the search screen covers the list.
    void handleTap(int row);
    // Selects every row of the note (no scrolling) without opening it.
    void highlightNote(const QString &recordName);
    // The more button's menu: the commands for that row's note alone; the selection stays.
    void showRowMenu(int row, const QPoint &global);
    // Selects the row of the note open in the editor, scrolled to the middle, without opening it.
    void selectOpenNoteRow();
    // The right button's menu: "Open", then the row's commands, Recover and Delete on the selected rows.
    void showMenu(const QPoint &position);
    // The commands of the row's note (`librarytree::documentRowMenu`); Recover and Delete act on `targets`.
    void addRowCommands(QMenu &menu, const std::shared_ptr<persistence::Note> &note,
                        const QList<std::shared_ptr<persistence::Note>> &targets);
    void runRowCommand(librarytree::RowCommand command, const std::shared_ptr<persistence::Note> &note,
                       const QList<std::shared_ptr<persistence::Note>> &targets);
    void deleteNotes(const QList<std::shared_ptr<persistence::Note>> &notes, bool inTrash);
    void updateToolbar();
    // From the Trash or a tag list: shows all notes, marks "All Notes" in the sidebar and runs `request`
    // again 0.3 s later; true when it did, and the request at hand stops.
    bool switchedToAllNotesFirst(std::function<void()> request);
    void save(std::function<void()> done = {});

    MainWindowServices &m_services;
    librarytree::DocumentListModel m_model;
    QPointer<QWidget> m_widget;
    PaneHeading *m_title = nullptr;
    DocumentListPaneView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QToolButton *m_emptyTrash = nullptr;
    std::unique_ptr<DocumentListPaneSearch> m_search;
    // Draws a row's first page again when its ink changed (owned by m_widget).
    library::ThumbnailLoader *m_thumbnails = nullptr;
    foundation::Subscription m_tagsChanged;
};

}  // namespace mainwindow
