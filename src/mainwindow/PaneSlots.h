#pragma once

#include "mainwindow/menus/MenuCommandTable.h"
#include "mainwindow/panes/PaneController.h"
#include "platform/store/ObjectID.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class UserDefaults;
}
namespace persistence {
class PersistenceManager;
}

namespace mainwindow {

// What the main window offers the panes it hosts (the parts of `MainTopViewController` other
// subsystems call).
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;
    // Opens the note (`syncThenOpen`); `skipSyncCheck` is false only for the library grid's own open.
    virtual void syncThenOpen(const store::ObjectID &note, int page, bool skipSyncCheck) = 0;
    // Imports picked files into the folder (empty: the library root) and opens the last one
    // (`importPickedDocument`).
    virtual void importPickedFiles(const QStringList &paths, const QString &folderRecordName) = 0;
    // Imports a document's bytes (a PDF, or an office document to convert) into the folder (empty: the
    // library root); `imported` gets the stored note, or nothing when the import failed. `fileName`
    // names the document.
    virtual void importDocumentData(const QByteArray &bytes, const QString &fileName, const QString &folderRecordName,
                                    std::function<void(std::optional<store::ObjectID>)> imported) = 0;
    // The record name of the note the note pane shows; nothing when none is open.
    virtual std::optional<QString> openNoteRecordName() const { return std::nullopt; }
    // The width a notebook's text is laid out at for the search inside it (`noteContentWidth`); zero or
    // less when the panes give none, and the notebook is laid out at a letter page's width.
    virtual double noteContentWidth() const { return 0; }
    // Whether the library grid is uncovered by the note pane (`isNotePaneOpen`).
    virtual bool isNotePaneOpen() const = 0;
    // Closes the note pane (the editor's "Close PDF").
    virtual void closeNotePane() = 0;
    // The note pane left the stack (closed by a drag, a push or a removal).
    virtual void notePaneDidClose() {}
    // Closes the note pane when it shows the document with the record name (before a pane moves the
    // document to the Trash or deletes it).
    virtual void closeDocumentIfOpen(const QString &recordName) { (void)recordName; }
    // Shows a list chosen in the folder sidebar (`showRecentPane`, `showTagPane`): the panes beyond the
    // document list close first (the note pane among them), the list comes back beside the tree when it
    // had left, and then `open` fills it (later, when a pane slides away first).
    virtual void showSidebarList(std::function<void()> open)
    {
        if (open)
            open();
    }
    // Presents the settings screen (the grid's settings button).
    virtual void showSettings() {}
    // A document's thumbnail was drawn: it becomes the newest of the home-screen widget's documents.
    virtual void addRecentDocument(const QImage &thumbnail, const QString &recordName, const QString &name,
                                   const QDateTime &lastUpdate)
    {
        (void)thumbnail, (void)recordName, (void)name, (void)lastUpdate;
    }
    // Lends the widget of the window's library grid (PDF flavour) to the note pane's compact panel: it
    // leaves its place in the window until given back with `takeLibraryBack`. Null when there is none
    // (the notes flavour's document list stays beside the note), or it is lent already.
    virtual QWidget *lendLibrary() { return nullptr; }
    virtual void takeLibraryBack(QWidget *widget) { (void)widget; }
    // Shows the library grid's search pane beside the grid (the grid's search button).
    virtual void showLibrarySearch() {}
    // Exports the notes as files and asks where to put them (the grid's "Share").
    virtual void shareNotes(const QList<store::ObjectID> &notes) { (void)notes; }
    // Whether a record service is chosen, whose conversions "Convert to Word" uses; and the command
    // (`convertToWord`), with the consent asked first unless `consentGiven`.
    virtual bool canConvertToWord() const { return false; }
    virtual void convertToWord(const store::ObjectID &note, bool consentGiven) { (void)note, (void)consentGiven; }
    // Whether a community service is attached, so that "Upload" can be offered; and the upload itself
    // (`uploadToCommunity`: "Please sign in." while signed out, else the community's upload panel).
    virtual bool canUploadToCommunity() const { return false; }
    virtual void uploadToCommunity(const store::ObjectID &note) { (void)note; }
    // Whether sharing with other people is attached, so that "Add People" and "Stop Sharing" can be
    // offered; and the commands themselves (`addPeople`, `stopSharing`: "Stop Sharing failed." on error).
    virtual bool canShareWithPeople() const { return false; }
    virtual void addPeople(const store::ObjectID &note) { (void)note; }
    virtual void addPeopleToFolder(const store::ObjectID &folder) { (void)folder; }
    virtual void stopSharing(const store::ObjectID &note) { (void)note; }
    virtual void stopSharingFolder(const store::ObjectID &folder) { (void)folder; }
    virtual persistence::PersistenceManager &persistenceManager() = 0;
    virtual foundation::UserDefaults &userDefaults() = 0;
};

// The note container pane (`INoteViewController`): the note canvas fills it.
class NotePane : public PaneController {
public:
    PaneKind paneKind() const override { return PaneKind::NoteContainer; }

    virtual void openNote(const store::ObjectID &note, int page) = 0;
    virtual void closeNote() = 0;
    // The record name of the note it shows; nothing when none is open.
    virtual std::optional<QString> openNoteRecordName() const = 0;
    virtual void showPage(int page) { (void)page; }
    // The open note's page takes the keyboard, so its tool keys work at once (after an open, also one
    // of the document already shown).
    virtual void focusDocument() {}
    // The width the editor lays its text list out at; nothing without an editor.
    virtual std::optional<double> textListWidth() { return std::nullopt; }
    // Writes every deferred save (strokes, text) through the save path now; the window calls it
    // before closing a note and before quitting.
    virtual void flushPendingSaves() {}
    // The pages of the open note finished arriving (an import stored them after the note opened).
    virtual void notePagesStored() {}

    // What the menu validation asks of the editor.
    virtual bool hasEditor() const { return false; }
    virtual bool overlayHasSelection() const { return false; }
    virtual bool pasteboardHasAnnotations() const { return false; }
    virtual bool isInPdfTextSelectedMode() const { return false; }
    virtual bool isPdfContentEditActive() const { return false; }
    // Whether Select All has something to select in the open note.
    virtual bool canSelectAll() const { return false; }
    // Carries out an editor command of the menu bar (tools, undo, zoom, pages, copy, paste, delete).
    virtual void performCommand(MenuAction action) { (void)action; }
    // While the window's library is lent to the pane's compact panel, the library's search screen comes
    // there too, sliding in over the library; `giveBack` takes the screen home when the panel lets it
    // go. False when the pane does not host it (nothing changed).
    virtual bool showLibrarySearchInPanel(QWidget *screen, std::function<void(QWidget *)> giveBack)
    {
        (void)screen, (void)giveBack;
        return false;
    }
    // The search screen's Cancel while the panel shows it: it leaves the panel. False when the panel
    // does not show it.
    virtual bool cancelLibrarySearchInPanel() { return false; }
};

// A list of documents the window opens from: the PDF flavour's library grid (`IconViewController`) or
// the notes flavour's document list (`IRecentViewController`).
class LibraryPane : public PaneController {
public:
    // The documents changed (an import, a deletion): show them again.
    virtual void reload() = 0;
    // The folder the user is in; empty at the library root.
    virtual QString currentFolderRecordName() const { return {}; }
    // Shows the documents of the folder; the empty record name shows every document outside the Trash.
    virtual void openFolder(const QString &folderRecordName) { (void)folderRecordName; }
    // Shows the tagged pages of the tag with the name.
    virtual void openTag(const QString &tag) { (void)tag; }
    // "New Folder" of the File menu.
    virtual void addFolder() {}
    // PDF bytes read from a file (`fileName` names the document): imported as a new document of the
    // folder shown, as a picked file is, and opened. Panes without a library grid ignore them.
    virtual void openPDF(const QByteArray &bytes, const QString &fileName)
    {
        (void)bytes;
        (void)fileName;
    }
    // "Search" of the Edit menu: shows the search, scoped to the open note when asked from it.
    virtual void showSearch(bool fromOpenNote) { (void)fromOpenNote; }
    // Whether drags of documents may start: only while the window reports its note pane open
    // (MainWindowServices::isNotePaneOpen).
    virtual void setDragsAllowed(bool allowed) { (void)allowed; }
    // The note the user selected, for "Share".
    virtual std::optional<store::ObjectID> selectedNote() const { return std::nullopt; }
};

// Where the window gets its panes. Each slot left empty gets a simple stand-in pane; the library
// grid and the note canvas fill theirs when they arrive.
struct PaneFactories {
    std::function<std::unique_ptr<LibraryPane>(MainWindowServices &)> libraryGrid;   // PDF flavour
    std::function<std::unique_ptr<LibraryPane>(MainWindowServices &)> documentList;  // notes flavour
    std::function<std::unique_ptr<PaneController>(MainWindowServices &)> folderTree; // notes flavour
    std::function<std::unique_ptr<NotePane>(MainWindowServices &)> noteContainer;
};

}  // namespace mainwindow
