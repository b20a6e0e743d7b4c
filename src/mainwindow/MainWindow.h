#pragma once

#include "app/MainWindowInterface.h"
#include "environment/Flavour.h"
#include "mainwindow/PaneSlots.h"
#include "mainwindow/PdfImport.h"
#include "mainwindow/StatusLine.h"
#include "mainwindow/SyncWait.h"
#include "platform/foundation/Subscription.h"
#include "mainwindow/menus/MenuBar.h"
#include "mainwindow/menus/MenuValidation.h"
#include "mainwindow/panes/PaneStack.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QNetworkAccessManager;
class QLineEdit;
class QPushButton;
class QProgressDialog;
class QStackedWidget;
class QTimer;

namespace media {
class PhotosController;
}
namespace noteexport {
enum class ExportProtection;
}

namespace persistence {
class Note;
}
namespace forms::fill {
class FillInFormModel;
class FillInFormScreen;
}

namespace foundation {
class UserDefaults;
}

namespace cloudsync {
class ShareSession;
}

namespace mainwindow {

class CommunityServices;
class CommunityPane;
class PeopleSharingServices;
class PeopleSharingAdapter;
class GridSearchPane;
class OfficeConverter;
class WordConversion;
class DownloadLinkScreen;
class DownloadLinkSignup;
class NewsletterSignup;
class PaneStackWidget;
class FormEditPane;
class NoteOpenScreens;
class SettingsScreen;
class SyncSetup;
class CommunitySession;
class CommunityLibraryAdapter;
class VersionCheck;
class ShareJob;

// How the window asks the user something. The window shows message boxes; tests answer in code.
struct WindowPrompts {
    std::function<void(const QString &title, const QString &message)> alert;
    // Asks with the buttons in order (the first is the default); `answer` gets the chosen index, or -1.
    std::function<void(const QString &message, const QStringList &buttons, std::function<void(int)> answer)> question;
    // The files to import (File › Open PDF); empty when cancelled.
    std::function<QStringList()> pickFiles;
    // Where to put an exported file, asked in a save dialog with the title given; empty when cancelled.
    std::function<QString(const QString &title, const QString &suggestedName)> pickExportPath;
};

// The main window (`MainTopViewController` in its window): the pane stack with the panes of the
// flavour, the menu bar and key commands, importing, opening, closing and sharing documents. Panes the
// later subsystems build (library grid, note canvas) come from PaneFactories; stand-ins fill slots
// left empty. Main thread only.
class MainWindow : public QMainWindow, public app::MainWindowInterface, public MainWindowServices {
    Q_OBJECT
public:
    MainWindow(const app::Flavour &flavour, persistence::PersistenceManager &manager,
               foundation::UserDefaults &defaults, PaneFactories factories = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // app::MainWindowInterface
    QWidget *widget() override { return this; }
    void openDocument(const QString &recordName, int pageIndex) override;
    void showWelcome(std::function<void()> finished) override;
    void showMain() override;
    void applyLayoutIdiom(app::LayoutIdiom idiom) override;
    void importOpenedDocument(const QByteArray &bytes, const QString &filePath) override;
    bool openIfInLibrary(const QString &filePath, app::PanePlacing placing) override;
    bool isLibraryGridShown() const override;
    bool isDocumentShown() const override;
    void perform(app::MenuCommand command) override;
    void quitWhenSaved() override;

    // File › "Fill In Form…": the fill-in form screen over the PDF at `path`, as the window's top pane (the
    // library is never written). False, after telling the user, when the file cannot be read as a PDF.
    bool openFillInForm(const QString &path);
    // The fill-in form screen while it is in the stack (`formEditViewController`); null otherwise.
    forms::fill::FillInFormScreen *fillInFormScreen() const;

    // MainWindowServices
    void syncThenOpen(const store::ObjectID &note, int page, bool skipSyncCheck) override;
    void importPickedFiles(const QStringList &paths, const QString &folderRecordName) override;
    void importDocumentData(const QByteArray &bytes, const QString &fileName, const QString &folderRecordName,
                            std::function<void(std::optional<store::ObjectID>)> imported) override;
    std::optional<QString> openNoteRecordName() const override;
    double noteContentWidth() const override;
    bool isNotePaneOpen() const override;
    void closeNotePane() override;
    void notePaneDidClose() override;
    void closeDocumentIfOpen(const QString &recordName) override;
    void showSettings() override { settingClicked(); }
    void showSidebarList(std::function<void()> open) override;
    void showLibrarySearch() override;
    QWidget *lendLibrary() override;
    void takeLibraryBack(QWidget *widget) override;
    void shareNotes(const QList<store::ObjectID> &notes) override;
    bool canConvertToWord() const override;
    void convertToWord(const store::ObjectID &note, bool consentGiven) override;
    WordConversion &wordConversion();
    void addRecentDocument(const QImage &thumbnail, const QString &recordName, const QString &name,
                           const QDateTime &lastUpdate) override;
    bool canUploadToCommunity() const override { return m_community != nullptr; }
    void uploadToCommunity(const store::ObjectID &note) override;
    // The community service and side panel (not owned; none: no upload is offered).
    void setCommunityServices(CommunityServices *community) { m_community = community; }
    bool canShareWithPeople() const override { return m_peopleSharing != nullptr; }
    void addPeople(const store::ObjectID &note) override;
    void addPeopleToFolder(const store::ObjectID &folder) override;
    void stopSharing(const store::ObjectID &note) override;
    void stopSharingFolder(const store::ObjectID &folder) override;
    // Sharing with other people (not owned; none: neither "Add People" nor "Stop Sharing" is offered).
    void setPeopleSharingServices(PeopleSharingServices *sharing) { m_peopleSharing = sharing; }
    // File › Accept Invitation…, which accepts a share another account sent.
    void addAcceptInvitationCommand();
    // The sharing over the window's own sync, once its sync is set up (null before).
    PeopleSharingAdapter *peopleSharingAdapter() const { return m_sharingAdapter.get(); }
    // The settings suite the home-screen widget reads, kept beside the window's settings.
    foundation::UserDefaults &widgetSuite();
    persistence::PersistenceManager &persistenceManager() override { return m_manager; }
    foundation::UserDefaults &userDefaults() override { return m_defaults; }

    // `openDocument` of one request: trash, pages still arriving, damaged, already open, placed.
    void openNote(const store::ObjectID &note, int page);
    // The sync waits: what they read, and the overlay of the first full sync (once per window, and at
    // every start until one such sync was seen through to its end), started once the sync has begun.
    SyncWait::Sources syncWaitSources();
    void showFirstSyncAnimation();
    // Imports bytes (a PDF, or another document through LibreOffice) into the folder; opens the new note
    // when `open` is set.
    void importData(const QByteArray &bytes, const QString &sourcePath, const QString &folderRecordName, bool open);
    // Files named on a command line or handed over: a file already in the library (same path) is
    // opened, any other imported.
    void importOrOpenFiles(const QStringList &paths);

    MenuState menuState() const;
    bool isActionEnabled(MenuAction action) const;
    void performAction(MenuAction action);
    void updateActions();

    // Writes every pending save (the note pane's deferred saves, saves and imports in flight), then
    // runs `then`; gives up waiting after `timeout`.
    void flushPendingSaves(std::function<void()> then, std::chrono::milliseconds timeout = std::chrono::seconds(30));

    void setPrompts(const WindowPrompts &prompts) { m_prompts = prompts; }
    const WindowPrompts &prompts() const { return m_prompts; }
    // The first-run tip and the rating prompt shown over a note just opened.
    NoteOpenScreens &noteOpenScreens() { return *m_openScreens; }
    PaneStack &paneStack() { return m_stack; }
    NotePane *notePane() const { return m_notePane.get(); }
    LibraryPane *libraryPane() const;
    int pendingImports() const { return m_importer.pendingImports(); }
    PdfImporter &importer() { return m_importer; }
    // The share being exported, with its progress dialog; null when none is.
    ShareJob *shareJob() const { return m_shareJob; }
    QStringList recentFiles() const;
    const BuiltMenus &menus() const { return m_menus; }
    bool isQuitting() const { return m_quitting; }

    // Shows what became of the files named on a command line, in the status bar; hidden when empty.
    // Presents the settings screen (`settingClicked:`).
    SettingsScreen *settingClicked();
    // Shows the photo pane in its own window (View › Photos), made on first use.
    media::PhotosController *showPhotos();
    // The community window (notes flavour, Window › Community), made on first use.
    QWidget *showCommunity();
    // The window's sync manager and record service account, made on first use.
    SyncSetup &syncSetup();
    // The community's sign-in over the sync's account (notes flavour), made on first use.
    CommunitySession &communitySession();
    // Where the store version check sends its request (not owned; the window's own by default).
    void setStoreNetwork(QNetworkAccessManager *network);
    // How the window opens an address in the browser (the store page, the review page).
    void setOpenUrl(std::function<void(const QUrl &)> open);

    void showFileReport(const QStringList &lines) override;
    void bringToFront() override;

signals:
    void resized(const QSizeF &size);
    void importFinished(const mainwindow::ImportOutcome &outcome);
    void noteOpened(const QString &recordName);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Each time the window appears, the store is asked for a newer version.
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static bool actionEnabledIn(MenuAction action, const MenuState &state);
    QWidget *makeSignupRow();
    void sendSignup();
    void refreshSignup();
    void pushRootPanes();
    // `showRecentPane`'s push: the document list beside the folder tree (notes flavour).
    void pushDocumentList();
    void placeNotePane(const store::ObjectID &note, int page);
    // Counts the opens waiting for an import's pages (`change` +1 or -1) and says so in the status line.
    void showPagesWait(int change, const QString &name);
    void showStatusLine();
    // The Tab and Shift+Tab key commands.
    void forwardTabCommand(bool forward);
    void restoreNotesFromTrash(const QList<store::ObjectID> &notes, std::function<void()> then);
    void deleteDamagedNote(const store::ObjectID &note);
    void importPDF(const QByteArray &bytes, const QString &sourcePath, const QString &folderRecordName, bool open,
                   std::function<void(std::optional<store::ObjectID>)> imported = {});
    void rememberRecent(const QString &path);
    void rebuildRecentMenu();
    void updateTitle();
    void shareOpenDocument();
    void showFillInForm(std::unique_ptr<forms::fill::FillInFormModel> model);
    // Takes the fill-in form screen's pane away (the panes beneath stay put); what was entered is dropped.
    void closeFillInForm(bool animated);
    // Help › "Pagewright Guide": imports the bundled guide as a new document and opens it.
    void openGuide();
    void shareFinished();
    // Starts the share job once the pages of every note are stored.
    void startShareOncePagesStored(const QList<std::shared_ptr<persistence::Note>> &notes);
    void notePagesStored(const store::ObjectID &note);
    void reloadLibrary();
    QString currentFolder() const;
    WindowPrompts defaultPrompts();

    app::Flavour m_flavour;
    persistence::PersistenceManager &m_manager;
    foundation::UserDefaults &m_defaults;
    bool m_notesFlavour = false;
    bool m_phoneIdiom = false;
    bool m_quitting = false;
    bool m_flushing = false;
    bool m_openInPlace = false;  // the note pane placed now takes its place without sliding in

    PaneStack m_stack;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_welcome = nullptr;
    PaneStackWidget *m_stackWidget = nullptr;
    QLabel *m_fileReport = nullptr;
    std::function<void()> m_welcomeFinished;

    std::unique_ptr<LibraryPane> m_libraryGrid;    // PDF flavour
    std::unique_ptr<PaneController> m_folderTree;  // notes flavour
    std::unique_ptr<LibraryPane> m_documentList;   // notes flavour
    std::unique_ptr<NotePane> m_notePane;
    std::unique_ptr<GridSearchPane> m_gridSearch;  // PDF flavour, made on the first search

    PdfImporter m_importer;
    OfficeConverter *m_converter = nullptr;
    WordConversion *m_wordConversion = nullptr;  // made on first use
    QProgressDialog *m_conversionProgress = nullptr;
    ShareJob *m_shareJob = nullptr;  // a child, destroyed (cancelled) with the window
    std::optional<QString> m_shareSaveName;  // what the save dialog offers for the share under way
    QProgressDialog *m_shareProgress = nullptr;
    SettingsScreen *m_settings = nullptr;
    QPointer<media::PhotosController> m_photos;
    std::unique_ptr<SyncSetup> m_sync;
    // Sharing with other people over m_sync's session: made with it, destroyed before it.
    std::unique_ptr<cloudsync::ShareSession> m_shareSession;
    std::unique_ptr<PeopleSharingAdapter> m_sharingAdapter;
    VersionCheck *m_versionCheck = nullptr;  // a child, outliving m_sync, whose start-up asks it too
    std::function<void(const QUrl &)> m_openUrl;
    NoteOpenScreens *m_openScreens = nullptr;  // a child
    std::unique_ptr<NewsletterSignup> m_signup;
    std::unique_ptr<DownloadLinkSignup> m_downloadLinks;
    DownloadLinkScreen *m_linkScreen = nullptr;  // the welcome's second page; none without its list
    std::unique_ptr<foundation::UserDefaults> m_widgetSuite;
    QLineEdit *m_email = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_unsubscribe = nullptr;
    BuiltMenus m_menus;
    WindowPrompts m_prompts;
    CommunityServices *m_community = nullptr;
    std::unique_ptr<CommunityPane> m_communityPane;  // notes flavour: the upload path's community services
    std::unique_ptr<CommunitySession> m_communitySession;  // goes before the sync setup it signs in through
    std::unique_ptr<CommunityLibraryAdapter> m_communityLibrary;  // what the community window's rows download into
    PeopleSharingServices *m_peopleSharing = nullptr;
    StatusLine m_statusLine;
    QTimer *m_reportExpiry = nullptr;  // ends the status line's report a few seconds after it showed
    // The list the folder sidebar chose, shown once the panes beyond the list have closed.
    std::function<void()> m_sidebarListOpen;
    // An open that came while the note pane slid out: made once it is gone (the last one asked for).
    std::optional<std::pair<store::ObjectID, int>> m_openAfterClose;
    QPointer<QWidget> m_communityWindow;
    std::unique_ptr<FormEditPane> m_formEditPane;  // the fill-in form screen's pane while it is open
    QPointer<forms::fill::FillInFormScreen> m_formEdit;
    bool m_firstSyncAnimationShown = false;
    foundation::Subscription m_firstSyncTrigger;  // until the sync's status first moves
};

}  // namespace mainwindow
