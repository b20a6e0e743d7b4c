#include "mainwindow/MainWindow.h"

#include "mainwindow/DocumentOpening.h"
#include "media/viewer/PhotosController.h"
#include "ui/components/helpers/InputHelpers.h"
#include "mainwindow/DocumentSharing.h"
#include "mainwindow/ShareJob.h"
#include "mainwindow/ShareProgressDialog.h"
#include "mainwindow/services/WidgetData.h"
#include "mainwindow/panes/NoteContentWidth.h"
#include "mainwindow/services/CommunityPane.h"
#include "mainwindow/services/CommunitySession.h"
#include "mainwindow/services/CommunityLibraryAdapter.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/CommunitySignIn.h"
#include "mainwindow/services/CommunityUpload.h"
#include "mainwindow/services/PeopleSharing.h"
#include "mainwindow/services/UpdatePrompt.h"
#include "mainwindow/services/VersionCheck.h"
#include "mainwindow/OfficeConversion.h"
#include "mainwindow/WordConversion.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "mainwindow/panes/PaneStackWidget.h"
#include "mainwindow/panes/DocumentListPane.h"
#include "mainwindow/panes/FolderTreePane.h"
#include "mainwindow/panes/SidebarListOpening.h"
#include "mainwindow/panes/GridSearchPane.h"
#include "mainwindow/panes/GridSearchPlacement.h"
#include "mainwindow/panes/LibraryGridPane.h"
#include "mainwindow/panes/PlaceholderPanes.h"
#include "mainwindow/screens/DownloadLinkScreen.h"
#include "mainwindow/screens/DownloadLinkSignup.h"
#include "mainwindow/screens/NewsletterSignup.h"
#include "mainwindow/screens/NoteOpenScreens.h"
#include "mainwindow/GuideDocument.h"
#include "platform/ui/AppearanceSetting.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "mainwindow/screens/SyncSettingsSection.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "mainwindow/SyncSetup.h"
#include "mainwindow/sharing/PeopleSharingAdapter.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/ShareSession.h"
#include "forms/fill/FillInFormScreen.h"
#include "forms/fill/FilledCopyWriter.h"
#include "mainwindow/panes/FormEditPane.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/CloudKitManager.h"
#include "community/screens/CommunityWindow.h"
#include "sync/SyncDefaultsKeys.h"
#include "sync/session/SyncSession.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/predicate/Predicate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace mainwindow {

namespace {

constexpr const char *kRecentFilesKey = "recentDocumentPaths";
constexpr int kMaximumRecentFiles = 10;
// Files above this size are not read into memory for an import.
constexpr qint64 kMaximumImportBytes = qint64(2) * 1024 * 1024 * 1024 - 1;

std::shared_ptr<persistence::Note> noteWithID(persistence::PersistenceManager &manager, const store::ObjectID &id)
{
    auto found = manager.mainThreadManagedObjectContext()->existingObjectWithID(id);
    return found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
}

// The note's pages as they can be counted without assembling them: the in-memory document of an import,
// else the page counts of its slices (`slices`, its sorted PDF slices).
int readablePageCount(const persistence::Note &note, const QList<std::shared_ptr<persistence::PDFSlice>> &slices)
{
    if (note.preOpenedPDF)
        return note.preOpenedPDF->pageCount();
    int pages = 0;
    for (const auto &slice : slices)
        pages += slice->pagecount().value_or(0);
    return pages;
}

}  // namespace

MainWindow::MainWindow(const app::Flavour &flavour, persistence::PersistenceManager &manager,
                       foundation::UserDefaults &defaults, PaneFactories factories, QWidget *parent)
    : QMainWindow(parent), m_flavour(flavour), m_manager(manager), m_defaults(defaults),
      m_notesFlavour(flavour.bundleIdentifier.toLower().contains(QLatin1String("note"))), m_importer(manager)
{
    // The look chosen on the settings screen, before anything is drawn.
    ui::applyStoredAppearance(defaults);
    setWindowTitle(flavour.productName);
    setAcceptDrops(true);
    m_prompts = defaultPrompts();
    m_openScreens = new NoteOpenScreens(*this, m_defaults);
    m_openUrl = [](const QUrl &page) { QDesktopServices::openUrl(page); };
    m_openScreens->setOpenUrl(m_openUrl);
    m_versionCheck = new VersionCheck(m_defaults, new QNetworkAccessManager(this), this);

    m_pages = new QStackedWidget(this);
    setCentralWidget(m_pages);
    m_welcome = new QWidget;
    auto *welcomeLayout = new QVBoxLayout(m_welcome);
    auto *welcomeText = new QLabel(QStringLiteral("Welcome to %1").arg(flavour.productName));
    welcomeText->setAlignment(Qt::AlignCenter);
    QFont font = welcomeText->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    welcomeText->setFont(font);
    auto *continueButton = new QPushButton(QStringLiteral("Continue"));
    continueButton->setObjectName(QStringLiteral("welcomeContinue"));
    welcomeLayout->addStretch();
    welcomeLayout->addWidget(welcomeText);
    m_signup = std::make_unique<NewsletterSignup>(defaults, app::MailingListSettings::fromUserDefaults(defaults),
                                                  &app::Helpers::postMailingListForm);
    if (m_signup->isAvailable())
        welcomeLayout->addWidget(makeSignupRow(), 0, Qt::AlignCenter);
    welcomeLayout->addWidget(continueButton, 0, Qt::AlignCenter);
    welcomeLayout->addStretch();
    // The offer to e-mail download links follows the welcome when the mailing list has a list for them.
    m_downloadLinks = std::make_unique<DownloadLinkSignup>(defaults, app::MailingListSettings::fromUserDefaults(defaults),
                                                           &app::Helpers::postMailingListForm);
    if (m_downloadLinks->isAvailable())
        m_linkScreen = new DownloadLinkScreen(
            *m_downloadLinks, [this](const QString &message) { m_prompts.alert(QString(), message); },
            [this](const QString &message, const QStringList &buttons, std::function<void(int)> answer) {
                m_prompts.question(message, buttons, std::move(answer));
            });
    connect(continueButton, &QPushButton::clicked, this, [this] {
        const auto leave = [this] {
            if (auto finished = std::exchange(m_welcomeFinished, nullptr))
                finished();
            else
                showMain();
        };
        const auto finish = [this, leave] {
            if (!m_linkScreen) {
                leave();
                return;
            }
            m_linkScreen->done = leave;
            m_pages->setCurrentWidget(m_linkScreen);
        };
        if (m_signup->isAvailable() && !m_signup->isSubscribed() && m_email && !m_email->text().isEmpty()) {
            m_prompts.question(QStringLiteral("You’ve typed your email, would you like to get news on upcoming "
                                              "discounts and new apps?"),
                               {QStringLiteral("Yes"), QStringLiteral("No")}, [this, finish](int answer) {
                                   if (answer == 0)
                                       sendSignup();
                                   else
                                       finish();
                               });
            return;
        }
        finish();
    });
    m_stackWidget = new PaneStackWidget(m_stack);
    m_stackWidget->setEmptyText(QStringLiteral("Choose a document to open it here."));
    connect(m_stackWidget, &PaneStackWidget::stackChanged, this, [this] {
        if (LibraryPane *library = libraryPane())
            library->setDragsAllowed(isNotePaneOpen());
    });
    m_pages->addWidget(m_welcome);
    if (m_linkScreen)
        m_pages->addWidget(m_linkScreen);
    m_pages->addWidget(m_stackWidget);
    // A stacked widget is as wide as the widest minimum of its pages, shown or not: the welcome page's
    // form would keep the window from narrowing to the compact toolbar. Only the shown page counts.
    connect(m_pages, &QStackedWidget::currentChanged, this, [this] {
        for (int i = 0; i < m_pages->count(); ++i) {
            QWidget *page = m_pages->widget(i);
            QSizePolicy policy = page->sizePolicy();
            policy.setHorizontalPolicy(page == m_pages->currentWidget() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
            page->setSizePolicy(policy);
        }
    });
    m_pages->setCurrentWidget(m_stackWidget);
    m_fileReport = new QLabel;
    m_fileReport->setObjectName(QStringLiteral("fileReport"));
    m_fileReport->setWordWrap(true);
    statusBar()->addWidget(m_fileReport, 1);
    statusBar()->hide();
    m_reportExpiry = new QTimer(this);
    m_reportExpiry->setObjectName(QStringLiteral("statusReportExpiry"));
    m_reportExpiry->setSingleShot(true);
    m_reportExpiry->setInterval(StatusLine::kReportSeconds * 1000);
    connect(m_reportExpiry, &QTimer::timeout, this, [this] {
        m_statusLine.reportExpired();
        showStatusLine();
    });

    if (m_notesFlavour) {
        m_documentList = factories.documentList ? factories.documentList(*this)
                                                : std::make_unique<DocumentListPane>(*this);
        m_folderTree = factories.folderTree ? factories.folderTree(*this)
                                            : std::make_unique<FolderTreePane>(*this, *m_documentList);
    } else {
        m_libraryGrid = factories.libraryGrid
                            ? factories.libraryGrid(*this)
                            : std::make_unique<LibraryGridPane>(*this);
    }
    m_notePane = factories.noteContainer ? factories.noteContainer(*this) : std::make_unique<PlaceholderNotePane>(*this);

    m_converter = new OfficeConverter(this);
    connect(m_converter, &OfficeConverter::started, this, [this] {
        m_conversionProgress = new QProgressDialog(QStringLiteral("Converting the document to PDF…"),
                                                   QStringLiteral("Cancel"), 0, 0, this);
        m_conversionProgress->setWindowModality(Qt::WindowModal);
        m_conversionProgress->setMinimumDuration(300);
        connect(m_conversionProgress, &QProgressDialog::canceled, m_converter, &OfficeConverter::cancel);
    });
    connect(m_converter, &OfficeConverter::finished, this, [this] {
        if (m_conversionProgress) {
            m_conversionProgress->disconnect(m_converter);
            m_conversionProgress->deleteLater();
            m_conversionProgress = nullptr;
        }
    });

    m_menus = buildMenuBar(menuBar(), this, [this](MenuAction action) { performAction(action); });
    addAcceptInvitationCommand();
    if (m_notesFlavour && m_menus.window) {
        QAction *community = m_menus.window->addAction(tr("Community"));
        community->setObjectName(QStringLiteral("communityaction"));
        connect(community, &QAction::triggered, this, [this] { showCommunity(); });
        CommunityPane::Dependencies pane;
        pane.hasSession = [this] { return communitySession().signIn().isSignedIn(); };
        pane.openWindow = [this] { return qobject_cast<community::screens::CommunityWindow *>(showCommunity()); };
        pane.manager = &m_manager;
        pane.deviceID = [this] { return syncSetup().manager().deviceID(); };
        pane.assetFolder = [this] { return syncSetup().assetFolder(); };
        m_communityPane = std::make_unique<CommunityPane>(std::move(pane));
        setCommunityServices(m_communityPane.get());
    }
    rebuildRecentMenu();
    connect(qApp, &QApplication::focusChanged, this, [this] { updateActions(); });

    m_stack.setSize(QSizeF(1024, 768));
    pushRootPanes();
    updateActions();
    // With a record service chosen, the account is checked once the event loop runs; the first full sync
    // of an installation shows its overlay once the sync has begun.
    if (m_defaults.string(QLatin1String(cloudsync::kServiceAddressKey)))
        QTimer::singleShot(0, this, [this] {
            syncSetup().checkAccountAtLaunch();
            // The community's remembered user is checked once the account has its session.
            if (m_notesFlavour)
                communitySession();
        });
    if (!m_defaults.boolValue(QStringLiteral("firstSyncAnimationShown"))) {
        m_firstSyncTrigger = foundation::NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("iCloudStateChangedNotification"), nullptr, &foundation::DispatchQueue::main(),
            [this](const foundation::Notification &) {
                if (!m_sync || !isVisible() || m_sync->summaryStatus().value() == cloudsync::SyncSummaryStatus::Case::NotStarted)
                    return;
                m_firstSyncTrigger.cancel();
                showFirstSyncAnimation();
            });
    }
}

MainWindow::~MainWindow()
{
    m_firstSyncTrigger.cancel();
    delete m_settings;  // its Sync section shows the account, which goes with m_sync
    delete m_communityWindow;  // it reads through the sync's transport
    m_settings = nullptr;
    // Focus still moves while the child widgets go (an open dialog, say): the menus are gone by then.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    m_stack.onLayoutChanged = nullptr;
    // The panes' widgets are owned by their panes, not by the stack widget.
    for (PaneController *pane : std::initializer_list<PaneController *>{m_libraryGrid.get(), m_folderTree.get(),
                                                                         m_documentList.get(), m_notePane.get(),
                                                                         m_gridSearch.get()}) {
        if (pane && pane->paneWidget())
            pane->paneWidget()->setParent(nullptr);
    }
}

WindowPrompts MainWindow::defaultPrompts()
{
    WindowPrompts prompts;
    prompts.alert = [this](const QString &title, const QString &message) {
        auto *box = new QMessageBox(QMessageBox::NoIcon, title, message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    };
    prompts.question = [this](const QString &message, const QStringList &buttons, std::function<void(int)> answer) {
        auto *box = new QMessageBox(QMessageBox::Question, m_flavour.productName, message, QMessageBox::NoButton, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        QList<QAbstractButton *> added;
        for (int i = 0; i < buttons.size(); ++i)
            added.append(box->addButton(buttons[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
        if (!added.isEmpty())
            box->setDefaultButton(static_cast<QPushButton *>(added.first()));
        connect(box, &QMessageBox::finished, this, [box, added, answer](int) {
            answer(int(added.indexOf(box->clickedButton())));
        });
        box->open();
    };
    prompts.pickFiles = [this] {
        return QFileDialog::getOpenFileNames(this, QStringLiteral("Open PDF"), QDir::homePath(),
                                             QStringLiteral("PDF documents (*.pdf);;Office documents (*.doc *.docx *.odt *.rtf "
                                                            "*.xls *.xlsx *.ods *.ppt *.pptx *.odp *.txt);;All files (*)"));
    };
    prompts.pickExportPath = [this](const QString &title, const QString &suggested) {
        return QFileDialog::getSaveFileName(this, title, QDir::home().filePath(suggested));
    };
    return prompts;
}

// ---- Newsletter sign-up of the welcome ----

QWidget *MainWindow::makeSignupRow()
{
    auto *row = new QWidget;
    auto *layout = new QVBoxLayout(row);
    auto *text = new QLabel(QStringLiteral("Get news on discounts and new apps:"));
    auto *fields = new QHBoxLayout;
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("signupEmail"));
    m_email->setPlaceholderText(QStringLiteral("name@example.com"));
    m_email->setMinimumWidth(260);
    m_send = new QPushButton(QStringLiteral("Send"));
    m_unsubscribe = new QPushButton(QStringLiteral("Unsubscribe…"));
    m_unsubscribe->setFlat(true);
    fields->addWidget(m_email);
    fields->addWidget(m_send);
    fields->addWidget(m_unsubscribe);
    layout->addWidget(text);
    layout->addLayout(fields);
    connect(m_send, &QPushButton::clicked, this, &MainWindow::sendSignup);
    connect(m_email, &QLineEdit::returnPressed, this, &MainWindow::sendSignup);
    connect(m_email, &QLineEdit::textEdited, this, [this] {
        m_signup->textChanged();
        m_send->setEnabled(true);
    });
    connect(m_unsubscribe, &QPushButton::clicked, this, [this] {
        m_prompts.question(QStringLiteral("Would you like to unsubscribe?"),
                           {QStringLiteral("Unsubscribe"), QStringLiteral("Cancel")}, [this](int answer) {
                               if (answer != 0)
                                   return;
                               m_signup->unsubscribe([this](const QString &message) { m_prompts.alert(QString(), message); },
                                                     [this] { refreshSignup(); });
                               refreshSignup();
                           });
    });
    refreshSignup();
    return row;
}

void MainWindow::sendSignup()
{
    const QString typed = m_email ? m_email->text() : QString();
    m_signup->subscribe(typed, [this](const QString &message) { m_prompts.alert(QString(), message); },
                        [this] { refreshSignup(); });
    refreshSignup();
}

void MainWindow::refreshSignup()
{
    if (!m_email)
        return;
    if (!m_signup->fieldText().isEmpty() || !m_signup->fieldEnabled())
        m_email->setText(m_signup->fieldText());
    m_email->setEnabled(m_signup->fieldEnabled());
    m_send->setVisible(m_signup->sendShown());
    m_send->setEnabled(m_signup->sendEnabled());
    m_unsubscribe->setVisible(m_signup->isSubscribed());
}

// ---- Panes ----

LibraryPane *MainWindow::libraryPane() const
{
    return m_libraryGrid ? m_libraryGrid.get() : m_documentList.get();
}

void MainWindow::pushRootPanes()
{
    PushRequest root;
    root.removeRight = true;
    root.animated = false;
    root.lefts = {0};
    if (m_notesFlavour) {
        const bool portrait = m_stack.size().height() > m_stack.size().width();
        root.controller = m_folderTree.get();
        root.widths = {portrait ? 0.5 : 0.319, 1.0};
        root.curwidth = 0;
        m_stack.pushPane(root);
        pushDocumentList();
    } else {
        root.controller = m_libraryGrid.get();
        root.widths = {0.5, 1.0};
        root.curwidth = 1;
        m_stack.pushPane(root);
    }
}

void MainWindow::pushDocumentList()
{
    const bool portrait = m_stack.size().height() > m_stack.size().width();
    PushRequest list;
    list.controller = m_documentList.get();
    list.after = m_folderTree.get();
    list.removeRight = true;
    list.lefts = portrait ? QList<double>{0, 0.5, 1.0} : QList<double>{0, 0.2, 1.0};
    list.widths = portrait ? QList<double>{0.8, 1.0} : QList<double>{0.333, 1.0};
    list.curleft = portrait ? 1 : 2;
    list.curwidth = portrait ? 1 : 0;
    list.anchorIndices = {0, 0};
    list.animated = false;
    m_stack.pushPane(list);
}

void MainWindow::showSidebarList(std::function<void()> open)
{
    // A choice made while the note pane still slides away takes the place of the one waiting for it.
    const bool closing = bool(m_sidebarListOpen);
    m_sidebarListOpen = open ? std::move(open) : [] {};
    if (closing)
        return;
    QPointer<MainWindow> self(this);
    closeSurplusPanesThen(m_stack, isVisible(), [self] {
        if (!self)
            return;
        const std::function<void()> open = std::exchange(self->m_sidebarListOpen, {});
        if (self->m_documentList && self->m_folderTree && self->m_stack.indexOf(self->m_documentList.get()) < 0 &&
            self->m_stack.indexOf(self->m_folderTree.get()) >= 0)
            self->pushDocumentList();
        if (open)
            open();
    });
}

std::optional<QString> MainWindow::openNoteRecordName() const
{
    return m_notePane ? m_notePane->openNoteRecordName() : std::nullopt;
}

double MainWindow::noteContentWidth() const
{
    NoteContentWidthInput input;
    input.phoneIdiom = m_phoneIdiom;
    input.notesFlavour = m_notesFlavour;
    if (m_notePane && m_stack.indexOf(m_notePane.get()) >= 0)
        input.shownTextListWidth = m_notePane->textListWidth();
    for (const ViewInfo &view : m_stack.views())
        input.panes.push_back({view.controller ? view.controller->paneKind() : PaneKind::Other, view.leftValue,
                               view.widthValue});
    // A list or grid out of the stack is read where its widget was last placed.
    const auto frameOf = [this](PaneController *pane, PaneKind kind) {
        NoteContentWidthInput::Frame frame{kind, 0, 0};
        if (!pane)
            return frame;
        if (const int index = m_stack.indexOf(pane); index >= 0) {
            frame.x = m_stack.views()[index].leftValue;
            frame.width = m_stack.views()[index].widthValue;
        } else if (const QWidget *widget = pane->paneWidget()) {
            frame.x = widget->x();
            frame.width = widget->width();
        }
        return frame;
    };
    input.documentList = frameOf(m_documentList.get(), PaneKind::DocumentList);
    input.libraryGrid = frameOf(m_libraryGrid.get(), PaneKind::LibraryGrid);
    return mainwindow::noteContentWidth(input);
}

bool MainWindow::isNotePaneOpen() const
{
    if (m_phoneIdiom)
        return true;
    const int note = m_stack.indexOf(m_notePane.get());
    if (note < 0 || m_stack.views().size() == 1)
        return true;
    const double gridWidth = m_libraryGrid && m_libraryGrid->paneWidget() ? m_libraryGrid->paneWidget()->width()
                                                                         : m_stack.size().width();
    return m_stack.views()[1].leftValue >= 0.45 * gridWidth;
}

bool MainWindow::isLibraryGridShown() const
{
    return m_libraryGrid && m_stack.indexOf(m_libraryGrid.get()) >= 0;
}

bool MainWindow::isDocumentShown() const
{
    return m_stack.indexOf(m_notePane.get()) >= 0 && m_notePane->openNoteRecordName().has_value();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    emit resized(QSizeF(size()));
}

void MainWindow::showWelcome(std::function<void()> finished)
{
    m_welcomeFinished = std::move(finished);
    m_pages->setCurrentWidget(m_welcome);
}

void MainWindow::showMain()
{
    m_pages->setCurrentWidget(m_stackWidget);
}

void MainWindow::applyLayoutIdiom(app::LayoutIdiom idiom)
{
    const bool phone = idiom == app::LayoutIdiom::Narrow;
    if (phone == m_phoneIdiom)
        return;
    m_phoneIdiom = phone;
    if (m_stack.indexOf(m_notePane.get()) < 0)
        return;
    // `applyIdiom`: the note pane placed again for the new idiom.
    PushRequest again;
    again.controller = m_notePane.get();
    again.removeRight = true;
    again.animated = false;
    again.sendDidClosed = false;
    if (m_notesFlavour) {
        again.after = m_documentList.get();
        again.lefts = {0, 0.405, 1.0};
        again.widths = {0.333, 1.0};
        again.curleft = 1;
        again.curwidth = 1;
        again.anchorIndices = {1, 0};
    } else {
        again.after = m_libraryGrid.get();
        again.lefts = phone ? QList<double>{0, 0.5, 1.0} : QList<double>{0, 0.1, 0.5, 1.0};
        again.widths = {1.0};
        again.curleft = phone ? 0 : 1;
    }
    // The push closes the note pane right of its anchor without telling it, and places it again.
    m_stack.pushPane(again);
    m_stackWidget->syncNow();
}

// ---- Opening ----

void MainWindow::openDocument(const QString &recordName, int pageIndex)
{
    auto note = persistence::fetchObjectByRecordName<persistence::Note>(recordName,
                                                                         *m_manager.mainThreadManagedObjectContext());
    if (note)
        syncThenOpen(note->objectID(), pageIndex, true);
}

void MainWindow::syncThenOpen(const store::ObjectID &note, int page, bool skipSyncCheck)
{
    page = std::max(page, 0);
    // Only the library grid's own open waits, and only for a busy sync that last settled a week or more ago.
    const auto lastFullSync = m_defaults.date(QStringLiteral("lastFullSyncDate"));
    const bool syncedThisWeek = lastFullSync && lastFullSync->secsTo(QDateTime::currentDateTimeUtc()) <= 7 * 24 * 3600;
    if (skipSyncCheck || !m_sync || !m_sync->isSyncBusy() || syncedThisWeek) {
        openNote(note, page);
        return;
    }
    SyncWait::Looks looks;
    looks.message = std::nullopt;
    looks.buttonTitle = QStringLiteral("Skip syncing and open PDF");
    QPointer<MainWindow> self(this);
    SyncWait::start(centralWidget(), syncWaitSources(), [self, note, page](SyncWait::Outcome outcome, const QString &error) {
        if (!self)
            return;
        if (outcome == SyncWait::Outcome::Done || outcome == SyncWait::Outcome::Cancelled) {
            self->openNote(note, page);
            return;
        }
        self->m_prompts.question(error + QStringLiteral("\nDo you want to continue opening PDF?"),
                                 {QStringLiteral("Yes"), QStringLiteral("No")}, [self, note, page](int answer) {
                                     if (self && answer == 0)
                                         self->openNote(note, page);
                                 });
    }, true, looks);
}

SyncWait::Sources MainWindow::syncWaitSources()
{
    SyncSetup *sync = &syncSetup();
    return {[sync] { return sync->summaryStatus(); }, [sync] { return sync->isSyncComplete(); }};
}

void MainWindow::showFirstSyncAnimation()
{
    if (m_firstSyncAnimationShown || m_defaults.boolValue(QStringLiteral("firstSyncAnimationShown")))
        return;
    m_firstSyncAnimationShown = true;
    QPointer<MainWindow> self(this);
    SyncWait::start(centralWidget(), syncWaitSources(), [self](SyncWait::Outcome outcome, const QString &) {
        // Only a sync seen through to its end counts: otherwise the next start shows it again.
        if (self && outcome == SyncWait::Outcome::Done)
            self->m_defaults.setBool(QStringLiteral("firstSyncAnimationShown"), true);
    }, false);
}

void MainWindow::openNote(const store::ObjectID &id, int page)
{
    auto note = noteWithID(m_manager, id);
    if (!note)
        return;
    OpenNoteState state;
    state.inTrash = note->parenttag().value_or(QString()) == QLatin1String(persistence::kTrashRecordName);
    state.pdftoken = note->pdftoken().value_or(QString());
    state.isNotebook = note->isNotebook().value_or(false);
    // The slices stay loaded until the note is open: the page view reads them next, and a slice no longer
    // held by anyone would be read from the store again, its bytes with it.
    const QList<std::shared_ptr<persistence::PDFSlice>> slices =
        state.isNotebook ? QList<std::shared_ptr<persistence::PDFSlice>>()
                         : persistence::NotePDFStorage::sortedPDFSlices(*note);
    state.pageCount = state.isNotebook ? 0 : readablePageCount(*note, slices);
    state.pagesInMemory = note->preOpenedPDF != nullptr && !note->preOpenedPDFBytes.isEmpty();
    state.alreadyOpen = m_stack.indexOf(m_notePane.get()) >= 0 && m_notePane->openNoteRecordName() == note->recordName();

    switch (decideOpenStep(state)) {
    case OpenStep::AskRecoverFromTrash:
        m_prompts.question(QString::fromLatin1(kTrashRecoverMessage), {QStringLiteral("Yes"), QStringLiteral("Cancel")},
                           [this, id, page](int answer) {
                               if (answer != 0)
                                   return;
                               restoreNotesFromTrash({id}, [this, id, page] {
                                   QTimer::singleShot(100, this, [this, id, page] { openNote(id, page); });
                               });
                           });
        return;
    case OpenStep::WaitForPages:
        // The document opens once its import stored the pages; the status line says why it waits.
        showPagesWait(+1, note->displayName());
        persistence::pdfSavedCallback(note, [self = QPointer<MainWindow>(this), id, page](bool stored) {
            if (!self)
                return;
            self->showPagesWait(-1, QString());
            if (stored)
                self->openNote(id, page);
            else
                self->m_prompts.alert(QString(), QStringLiteral("The pages of this PDF are still being added. Try again in a moment."));
        });
        return;
    case OpenStep::ShowImportFailure:
        m_prompts.alert(QString(), persistence::importFailureMessage(*note));
        return;
    case OpenStep::AskDamaged:
        m_prompts.question(QString::fromLatin1(kDamagedDocumentMessage),
                           {QString::fromLatin1(kDamagedDeleteButton), QString::fromLatin1(kDamagedKeepButton)},
                           [this, id](int answer) {
                               if (answer == 0)
                                   deleteDamagedNote(id);
                           });
        return;
    case OpenStep::AlreadyOpen:
        // The second click of a double click opens the shown document again, after its press gave the
        // library the keyboard.
        m_notePane->showPage(page);
        m_notePane->focusDocument();
        return;
    case OpenStep::PlaceNotePane:
        placeNotePane(id, page);
        return;
    }
}

void MainWindow::showPagesWait(int change, const QString &name)
{
    if (change > 0)
        m_statusLine.waitStarted(name);
    else
        m_statusLine.waitEnded();
    showStatusLine();
}

void MainWindow::showStatusLine()
{
    m_fileReport->setText(m_statusLine.text());
    statusBar()->setVisible(m_statusLine.shown());
}

void MainWindow::placeNotePane(const store::ObjectID &id, int page)
{
    // The pane is still sliding out (closed by the user, or by a drag): placing it now would show the
    // document in a half-closed pane that the end of the slide then closes. The open waits for it.
    if (m_stack.isClosing(m_notePane.get())) {
        const bool waiting = m_openAfterClose.has_value();
        m_openAfterClose = std::make_pair(id, page);
        if (!waiting) {
            m_stack.whenAnimationsEnd([this] {
                if (const auto open = std::exchange(m_openAfterClose, std::nullopt))
                    openNote(open->first, open->second);
            });
        }
        return;
    }
    if (m_notePane->openNoteRecordName()) {
        m_notePane->flushPendingSaves();
        m_notePane->closeNote();
    }
    PlacementInput input;
    input.stack = &m_stack;
    input.notesFlavour = m_notesFlavour;
    input.phoneIdiom = m_phoneIdiom;
    input.noteContainer = m_notePane.get();
    input.documentList = m_documentList.get();
    input.libraryGrid = m_libraryGrid.get();
    auto placement = notePanePlacement(input);
    if (!placement)
        return;
    placement->request.whenInserted = nullptr;
    if (m_openInPlace)
        placement->request.animated = false;
    m_stack.pushPane(placement->request);
    m_notePane->openNote(id, page);
    m_openScreens->noteOpened([this] { return m_phoneIdiom; }, [this] { return isDocumentShown(); });
    if (auto note = noteWithID(m_manager, id)) {
        if (auto path = note->orgpath(); path && !path->isEmpty())
            rememberRecent(*path);
        emit noteOpened(note->recordName().value_or(QString()));
    }
    updateTitle();
    updateActions();
}

void MainWindow::closeNotePane()
{
    const int index = m_stack.indexOf(m_notePane.get());
    if (index < 0)
        return;
    m_notePane->flushPendingSaves();
    // On top it is popped, which widens the pane below it again; in the middle it is removed.
    if (index == int(m_stack.views().size()) - 1)
        m_stack.popLastPane(isVisible());
    else
        m_stack.removePane(index, isVisible());
    m_notePane->closeNote();
    updateTitle();
    updateActions();
}

void MainWindow::closeDocumentIfOpen(const QString &recordName)
{
    if (!recordName.isEmpty() && m_notePane->openNoteRecordName() == recordName)
        closeNotePane();
}

QWidget *MainWindow::lendLibrary()
{
    // The notes flavour has no grid: its document list stays beside the note.
    QWidget *widget = m_libraryGrid ? m_libraryGrid->paneWidget() : nullptr;
    if (!widget || m_stackWidget->lentWidget())
        return nullptr;
    m_stackWidget->setLentWidget(widget);
    return widget;
}

void MainWindow::takeLibraryBack(QWidget *widget)
{
    if (!widget || widget != m_stackWidget->lentWidget())
        return;
    m_stackWidget->setLentWidget(nullptr);
    // Placed again where the stack has it (hidden when it is not in the stack).
    widget->setParent(m_stackWidget);
    m_stackWidget->syncNow();
}

void MainWindow::showLibrarySearch()
{
    if (!m_libraryGrid)
        return;
    if (!m_gridSearch) {
        m_gridSearch = std::make_unique<GridSearchPane>(*this);
        m_gridSearch->closeRequested = [this] {
            // In the note pane's compact panel the screen leaves the panel instead.
            if (m_notePane && m_notePane->cancelLibrarySearchInPanel()) {
                updateActions();
                return;
            }
            if (const int index = m_stack.indexOf(m_gridSearch.get()); index >= 0)
                m_stack.removePane(index, isVisible());
            updateActions();
        };
    }
    // The grid is lent to the note pane's compact panel: its search screen goes there too.
    if (m_notePane && m_stackWidget->lentWidget() == m_libraryGrid->paneWidget()) {
        if (const int shown = m_stack.indexOf(m_gridSearch.get()); shown >= 0)
            m_stack.removePane(shown, false);
        QWidget *screen = m_gridSearch->paneWidget();
        const bool hosted = m_notePane->showLibrarySearchInPanel(screen, [this](QWidget *widget) {
            // Back home, hidden until the stack places it again.
            widget->setParent(m_stackWidget);
            m_stackWidget->syncNow();
        });
        if (hosted) {
            m_gridSearch->showSearch();
            QTimer::singleShot(300, screen, [this] {
                if (m_gridSearch)
                    m_gridSearch->focusSearchBar();
            });
            updateActions();
            return;
        }
    }
    placeGridSearch(m_stack, m_libraryGrid.get(), m_gridSearch.get(), m_phoneIdiom);
    m_gridSearch->showSearch();
    // The field takes the keys once the pane has slid in.
    QTimer::singleShot(300, m_gridSearch->paneWidget(), [this] {
        if (m_gridSearch && m_stack.indexOf(m_gridSearch.get()) >= 0)
            m_gridSearch->focusSearchBar();
    });
    updateActions();
}

void MainWindow::notePaneDidClose()
{
    updateTitle();
    updateActions();
}

void MainWindow::restoreNotesFromTrash(const QList<store::ObjectID> &ids, std::function<void()> then)
{
    auto context = m_manager.mainThreadManagedObjectContext();
    for (const auto &id : ids) {
        auto note = noteWithID(m_manager, id);
        if (!note)
            continue;
        note->setDeletedFolderID(std::nullopt);
        note->setParent(m_manager.factories().availableFolderGroup(nullptr, *context, false,
                                                                   context->storeForObject(note)));
        note->setParenttag(QString());
        note->setDeletedDate(std::nullopt);
    }
    m_manager.saveBackgroundManagedObjectContext(context, false, {}, {},
                                                 [self = QPointer<MainWindow>(this), then](const persistence::Result<void> &) {
                                                     if (!self)
                                                         return;
                                                     self->reloadLibrary();
                                                     if (then)
                                                         then();
                                                 });
}

void MainWindow::deleteDamagedNote(const store::ObjectID &id)
{
    auto context = m_manager.newWritingContext();
    context->setAutomaticallyMergesChangesFromParent(true);
    persistence::PersistenceManager *manager = &m_manager;
    QPointer<MainWindow> self(this);
    context->perform([manager, context, id, self] {
        auto found = context->existingObjectWithID(id);
        if (!found.ok() || !found.value())
            return;
        context->deleteObject(found.value());
        manager->saveBackgroundManagedObjectContext(context, false, {}, {}, [self](const persistence::Result<void> &) {
            if (self)
                self->reloadLibrary();
        });
    });
}

// ---- Importing ----

QString MainWindow::currentFolder() const
{
    const LibraryPane *library = libraryPane();
    return library ? library->currentFolderRecordName() : QString();
}

bool MainWindow::openIfInLibrary(const QString &filePath, app::PanePlacing placing)
{
    if (filePath.isEmpty())
        return false;
    auto &context = *m_manager.mainThreadManagedObjectContext();
    const auto known = persistence::fetchObjects<persistence::Note>(
        persistence::predicateFor(QStringLiteral("orgpath == %@"), {filePath}), context);
    for (const auto &note : known) {
        if (!note->isDeleted() &&
            note->parenttag().value_or(QString()) != QLatin1String(persistence::kTrashRecordName)) {
            // Only an open placed now is in place; one that waits (a question, pages still arriving)
            // slides in when it comes.
            const QScopedValueRollback inPlace(m_openInPlace, placing == app::PanePlacing::InPlace);
            syncThenOpen(note->objectID(), 0, true);
            return true;
        }
    }
    return false;
}

namespace {

// Why a file to import could not even be read.
QString unreadableFileMessage(const QFile &file)
{
    const QString name = importedFileName(file.fileName());
    if (!file.exists())
        return QStringLiteral("Cannot open document. %1 does not exist.").arg(name);
    if (file.size() > kMaximumImportBytes)
        return QStringLiteral("Cannot open document. %1 is too large.").arg(name);
    return QStringLiteral("Cannot open document. %1 cannot be read: %2.").arg(name, file.errorString());
}

}  // namespace

void MainWindow::importOpenedDocument(const QByteArray &bytes, const QString &filePath)
{
    // A file the desktop hands over: already in the library by its path, it is opened.
    if (!openIfInLibrary(filePath, app::PanePlacing::SlideIn))
        importData(bytes, filePath, QString(), true);
}

void MainWindow::importOrOpenFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile file(path);
        if (file.size() > kMaximumImportBytes || !file.open(QIODevice::ReadOnly)) {
            m_prompts.alert(QStringLiteral("Error"), unreadableFileMessage(file));
            continue;
        }
        importOpenedDocument(file.readAll(), QFileInfo(path).absoluteFilePath());
    }
}

void MainWindow::importPickedFiles(const QStringList &paths, const QString &folderRecordName)
{
    for (const QString &path : paths) {
        QFile file(path);
        if (file.size() > kMaximumImportBytes || !file.open(QIODevice::ReadOnly)) {
            m_prompts.alert(QStringLiteral("Error"), unreadableFileMessage(file));
            continue;
        }
        importData(file.readAll(), QFileInfo(path).absoluteFilePath(), folderRecordName, path == paths.last());
    }
}

void MainWindow::importData(const QByteArray &bytes, const QString &sourcePath, const QString &folderRecordName,
                            bool open)
{
    if (!needsOfficeConversion(bytes, sourcePath)) {
        importPDF(bytes, sourcePath, folderRecordName, open);
        return;
    }
    QPointer<MainWindow> self(this);
    m_converter->convert(bytes, sourcePath, [self, sourcePath, folderRecordName, open](const QByteArray &pdf,
                                                                                       const QString &error) {
        if (!self)
            return;
        if (pdf.isEmpty()) {
            self->m_prompts.alert(QStringLiteral("Error"), error.isEmpty() ? QStringLiteral("Cannot open document.") : error);
            ImportOutcome outcome;
            outcome.title = QStringLiteral("Error");
            outcome.message = error;
            emit self->importFinished(outcome);
            return;
        }
        self->importPDF(pdf, sourcePath, folderRecordName, open);
    });
}

void MainWindow::importDocumentData(const QByteArray &bytes, const QString &fileName, const QString &folderRecordName,
                                    std::function<void(std::optional<store::ObjectID>)> imported)
{
    if (!looksLikePDF(bytes)) {
        // Office documents are converted from a file the user picked; bytes alone are taken as a PDF.
        m_prompts.alert(QStringLiteral("Error"), QStringLiteral("Cannot open document."));
        if (imported)
            imported(std::nullopt);
        return;
    }
    importPDF(bytes, fileName, folderRecordName, false, std::move(imported));
}

void MainWindow::importPDF(const QByteArray &bytes, const QString &sourcePath, const QString &folderRecordName, bool open,
                           std::function<void(std::optional<store::ObjectID>)> imported)
{
    QPointer<MainWindow> self(this);
    ImportRequest request{bytes, sourcePath, folderRecordName};
    // The note the import made, so that the note pane showing it learns when its pages are stored.
    auto importedNote = std::make_shared<std::optional<store::ObjectID>>();
    m_importer.importPDFData(
        request,
        [self, open, sourcePath, importedNote, imported = std::move(imported)](const ImportOutcome &outcome) {
            if (imported)
                imported(outcome.noteID);
            if (!self)
                return;
            *importedNote = outcome.noteID;
            if (!outcome.noteID) {
                self->m_prompts.alert(outcome.title, outcome.message);
                emit self->importFinished(outcome);
                return;
            }
            self->rememberRecent(sourcePath);
            self->reloadLibrary();
            // The new document opens at once, shown from the import's copy while its pages are stored.
            if (open)
                self->syncThenOpen(*outcome.noteID, 0, true);
        },
        [self, importedNote, sourcePath](bool stored) {
            if (!self)
                return;
            self->reloadLibrary();
            if (stored && *importedNote)
                self->notePagesStored(**importedNote);
            // A file refused before any note was made was told already, with its reason.
            if (!stored && !*importedNote)
                return;
            if (!stored)
                self->m_prompts.alert(QStringLiteral("Error"), QStringLiteral("The pages of %1 could not be stored, "
                                                                              "so it was not added.")
                                                                   .arg(importedFileName(sourcePath)));
            ImportOutcome outcome;
            if (!stored)
                outcome.message = QStringLiteral("not stored");
            emit self->importFinished(outcome);
        });
}

void MainWindow::notePagesStored(const store::ObjectID &note)
{
    if (m_stack.indexOf(m_notePane.get()) < 0 || !m_notePane->openNoteRecordName())
        return;
    auto found = m_manager.mainThreadManagedObjectContext()->existingObjectWithID(note);
    auto stored = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
    if (stored && stored->recordName() == m_notePane->openNoteRecordName())
        m_notePane->notePagesStored();
}

void MainWindow::reloadLibrary()
{
    if (LibraryPane *library = libraryPane())
        library->reload();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls()) {
        for (const QUrl &url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
}

void MainWindow::dropEvent(QDropEvent *event)
{
    QStringList paths;
    for (const QUrl &url : event->mimeData()->urls()) {
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            paths.append(url.toLocalFile());
    }
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    importPickedFiles(paths, currentFolder());
}

// ---- Recent files, title, reports ----

QStringList MainWindow::recentFiles() const
{
    QStringList paths;
    for (const QVariant &value : m_defaults.array(QString::fromLatin1(kRecentFilesKey)).value_or(QVariantList()))
        paths.append(value.toString());
    return paths;
}

void MainWindow::rememberRecent(const QString &path)
{
    // Only files picked from disk can be opened again; bytes from elsewhere (the grid's picker, the
    // bundled guide) carry just a name.
    if (path.isEmpty() || !QFileInfo(path).isAbsolute())
        return;
    QStringList paths = recentFiles();
    paths.removeAll(path);
    paths.prepend(path);
    while (paths.size() > kMaximumRecentFiles)
        paths.removeLast();
    QVariantList values;
    for (const QString &p : paths)
        values.append(p);
    // Reopening the newest file changes nothing; the defaults file is then not written again.
    if (m_defaults.array(QString::fromLatin1(kRecentFilesKey)) != values)
        m_defaults.setArray(QString::fromLatin1(kRecentFilesKey), values);
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu()
{
    if (!m_menus.recent)
        return;
    m_menus.recent->clear();
    const QStringList paths = recentFiles();
    for (const QString &path : paths) {
        QAction *item = m_menus.recent->addAction(QFileInfo(path).fileName());
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] {
            if (!QFileInfo::exists(path)) {
                m_prompts.alert(QStringLiteral("Error"), QStringLiteral("The file %1 is no longer there.").arg(path));
                return;
            }
            importOrOpenFiles({path});
        });
    }
    m_menus.recent->setEnabled(!paths.isEmpty());
}

void MainWindow::updateTitle()
{
    QString document;
    // The form being filled in covers the note: its file names the window.
    if (forms::fill::FillInFormScreen *form = fillInFormScreen())
        document = forms::fill::filledCopyName(form->model().sourcePath());
    else if (const auto recordName = m_notePane->openNoteRecordName(); recordName && m_stack.indexOf(m_notePane.get()) >= 0) {
        if (auto note = persistence::fetchObjectByRecordName<persistence::Note>(*recordName,
                                                                                *m_manager.mainThreadManagedObjectContext()))
            document = note->displayName();
    }
    setWindowTitle(document.isEmpty() ? m_flavour.productName
                                      : QStringLiteral("%1 — %2").arg(document, m_flavour.productName));
}

void MainWindow::showFileReport(const QStringList &lines)
{
    if (m_statusLine.report(lines))
        m_reportExpiry->start();
    else
        m_reportExpiry->stop();
    showStatusLine();
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// ---- Menus and commands ----

MenuState MainWindow::menuState() const
{
    MenuState state;
    QWidget *focus = QApplication::focusWidget();
    if (qobject_cast<QTextEdit *>(focus) || qobject_cast<QPlainTextEdit *>(focus))
        state.responder = FirstResponder::TextView;
    else if (qobject_cast<QLineEdit *>(focus))
        state.responder = FirstResponder::TextField;
    else if (focus)
        state.responder = FirstResponder::Other;
    state.notePaneOpen = m_stack.indexOf(m_notePane.get()) >= 0;
    state.noteHasEditor = m_notePane->hasEditor();
    state.overlayHasSelection = m_notePane->overlayHasSelection();
    state.pasteboardHasAnnotations = m_notePane->pasteboardHasAnnotations();
    state.editorInPdfTextSelectedMode = m_notePane->isInPdfTextSelectedMode();
    state.pdfContentEditActive = m_notePane->isPdfContentEditActive();
    state.noteCanSelectAll = m_notePane->canSelectAll();
    state.formEditShown = fillInFormScreen() != nullptr;
    return state;
}

bool MainWindow::isActionEnabled(MenuAction action) const
{
    return actionEnabledIn(action, menuState());
}

bool MainWindow::actionEnabledIn(MenuAction action, const MenuState &state)
{
    return validateMenuAction(action, state).value_or(true);
}

void MainWindow::updateActions()
{
    if (LibraryPane *library = libraryPane())
        library->setDragsAllowed(isNotePaneOpen());
    // One state for every command: working it out asks the clipboard, a round trip to the X server.
    const MenuState state = menuState();
    for (auto it = m_menus.actions.cbegin(); it != m_menus.actions.cend(); ++it) {
        const bool enabled = actionEnabledIn(MenuAction(it.key()), state);
        for (QAction *action : it.value())
            action->setEnabled(enabled);
    }
}

void MainWindow::perform(app::MenuCommand command)
{
    switch (command) {
    case app::MenuCommand::AddPDF: performAction(MenuAction::BtnAddPDF); break;
    case app::MenuCommand::Share: performAction(MenuAction::Share); break;
    case app::MenuCommand::ClosePDF: performAction(MenuAction::ClosePDF); break;
    }
}

void MainWindow::performAction(MenuAction action)
{
    if (!isActionEnabled(action))
        return;
    switch (action) {
    case MenuAction::BtnAddPDF: {
        const QStringList paths = m_prompts.pickFiles ? m_prompts.pickFiles() : QStringList();
        if (!paths.isEmpty())
            importPickedFiles(paths, currentFolder());
        return;
    }
    case MenuAction::NewFolder:
        // The notes flavour makes folders in its sidebar, through the folder sheet.
        if (auto *tree = dynamic_cast<FolderTreePane *>(m_folderTree.get()); tree && !m_libraryGrid)
            tree->addFolder();
        else if (LibraryPane *library = libraryPane())
            library->addFolder();
        return;
    case MenuAction::Search:
        // With the note pane open the search is the note's; without one, the grid's search pane.
        if (m_libraryGrid && libraryPane() == m_libraryGrid.get() && m_stack.indexOf(m_notePane.get()) < 0) {
            showLibrarySearch();
            return;
        }
        // The notes flavour's document list holds the search screen.
        if (m_documentList && libraryPane() == m_documentList.get()) {
            const bool noteShown = m_notePane && m_stack.indexOf(m_notePane.get()) >= 0
                                   && m_notePane->openNoteRecordName().has_value();
            m_documentList->showSearch(noteShown);
            // The search lies over the document list: a note pane covering the list moves to its last
            // place, beside the list, keeping its width.
            if (const int note = m_stack.notePaneIndex(); note > 0) {
                const ViewInfo &view = m_stack.views()[size_t(note)];
                const int last = int(view.left.size()) - 1;
                if (last >= 0 && view.curleft != last)
                    m_stack.setPanePosition(note, last, view.curwidth);
            }
            return;
        }
        break;
    case MenuAction::ClosePDF:
    case MenuAction::CloseDocument:
        // Over the note, the fill-in form screen is what these commands close and share.
        if (forms::fill::FillInFormScreen *form = fillInFormScreen()) {
            form->confirmExit();
            return;
        }
        closeNotePane();
        return;
    case MenuAction::Share:
        if (forms::fill::FillInFormScreen *form = fillInFormScreen()) {
            form->exportFilledPDF();
            return;
        }
        shareOpenDocument();
        return;
    case MenuAction::Terminate:
        quitWhenSaved();
        return;
    case MenuAction::Settings:
        settingClicked();
        return;
    case MenuAction::Photos:
        showPhotos();
        return;
    case MenuAction::FillInForm: {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Fill In Form"), QString(),
                                                          QStringLiteral("PDF (*.pdf)"));
        if (!path.isEmpty())
            openFillInForm(path);
        return;
    }
    case MenuAction::OpenGuide:
        openGuide();
        return;
    case MenuAction::Tab:
    case MenuAction::ShiftTab:
        forwardTabCommand(action == MenuAction::Tab);
        return;
    default:
        break;
    }
    // The editor's commands (tools, undo, zoom, pages, copy and paste) belong to the note pane, unless the
    // fill-in form screen covers it.
    if (m_stack.indexOf(m_notePane.get()) >= 0 && !fillInFormScreen())
        m_notePane->performCommand(action);
}

void MainWindow::forwardTabCommand(bool forward)
{
    // The widget with the keyboard, or one it lies in, answers Tab itself (form fields move between
    // fields); anywhere else Tab moves the keyboard on to the next control, as on any desktop.
    QWidget *focus = QApplication::focusWidget();
    const auto key = forward ? components::KeyAction::Tab : components::KeyAction::ShiftTab;
    if (focus && components::sendKeyAction(focus, key, this))
        return;
    focusNextPrevChild(forward);
}

bool MainWindow::openFillInForm(const QString &path)
{
    // A form is a document a person fills in, not a whole archive: larger files are refused before reading.
    constexpr qint64 kMaximumFormBytes = qint64(512) << 20;
    QFile file(path);
    QString problem;
    QByteArray bytes;
    if (file.size() > kMaximumFormBytes)
        problem = QStringLiteral("The file is too large to fill in.");
    else if (!file.open(QIODevice::ReadOnly))
        problem = file.errorString();
    else
        bytes = file.readAll();
    if (problem.isEmpty()) {
        auto model = forms::fill::FillInFormModel::open(bytes, path);
        if (model) {
            showFillInForm(std::move(model.value()));
            return true;
        }
        problem = model.error().message;
    }
    QMessageBox::warning(this, QStringLiteral("Fill In Form"),
                         QStringLiteral("\"%1\" cannot be filled in: %2").arg(QFileInfo(path).fileName(), problem));
    return false;
}

void MainWindow::showFillInForm(std::unique_ptr<forms::fill::FillInFormModel> model)
{
    // One form at a time: a second replaces the first, whose entries are dropped as its Exit would.
    closeFillInForm(false);
    forms::fill::FillInFormServices services;
    services.context = m_manager.mainThreadManagedObjectContext();
    services.factories = &m_manager.factories();
    auto *screen = new forms::fill::FillInFormScreen(std::move(model), services, m_stackWidget);
    screen->hide();
    m_formEditPane = std::make_unique<FormEditPane>(screen);
    m_formEditPane->onClosed = [this] {
        // Dropped once the stack is done with it.
        if (m_formEditPane)
            QTimer::singleShot(0, this, [this, pane = m_formEditPane.release()] {
                delete pane;
                updateTitle();
                updateActions();
            });
    };
    screen->closed = [this] { closeFillInForm(isVisible()); };
    m_formEdit = screen;
    m_stack.pushPane(m_formEditPane->pushRequest(m_stack.topController(), isVisible()));
    m_stackWidget->syncNow();
    updateTitle();
    updateActions();
}

void MainWindow::closeFillInForm(bool animated)
{
    if (!m_formEditPane)
        return;
    if (const int index = m_stack.indexOf(m_formEditPane.get()); index >= 0) {
        // It slides out and leaves the panes beneath where they stood: popping the last pane would widen
        // the one below it, and a note pane widened to its last place lies beyond the window's edge.
        m_stack.removePane(index, animated);
        if (!animated)
            m_stackWidget->syncNow();
    } else {
        m_formEditPane.reset();
    }
}

forms::fill::FillInFormScreen *MainWindow::fillInFormScreen() const
{
    return m_formEditPane && m_stack.indexOf(m_formEditPane.get()) >= 0 ? m_formEdit.data() : nullptr;
}

void MainWindow::openGuide()
{
    // The guide is the PDF flavour's: the notes flavour, without a library grid, does nothing.
    if (!m_libraryGrid)
        return;
    if (const std::optional<QByteArray> guide = guideDocumentBytes())
        m_libraryGrid->openPDF(*guide, guideDocumentFileName());
}

void MainWindow::shareOpenDocument()
{
    const auto recordName = m_notePane->openNoteRecordName();
    if (!recordName)
        return;
    if (auto note = persistence::fetchObjectByRecordName<persistence::Note>(*recordName, *m_manager.mainThreadManagedObjectContext()))
        shareNotes({note->objectID()});
}

void MainWindow::shareNotes(const QList<store::ObjectID> &ids)
{
    // One share at a time: its progress dialog is window-modal once it shows.
    if (m_shareJob)
        return;
    QList<std::shared_ptr<persistence::Note>> notes;
    for (const auto &id : ids)
        if (auto note = noteWithID(m_manager, id))
            notes.append(note);
    if (notes.isEmpty())
        return;
    // Pending strokes and text belong in the exported file.
    if (m_notePane)
        m_notePane->flushPendingSaves();
    // The export runs on a thread of its own; the window shows its progress and may cancel it.
    m_shareJob = new ShareJob(m_manager, shareSources(notes), noteexport::ExportProtection::Keep,
                              QStandardPaths::writableLocation(QStandardPaths::CacheLocation), this);
    m_shareProgress = new ShareProgressDialog(*m_shareJob, this);
    m_shareSaveName = shareSaveName(notes);
    connect(m_shareJob, &ShareJob::finished, this, &MainWindow::shareFinished);
    // A protected document's export keeps its protection unless the user chooses otherwise: the job
    // looks for one first (off this thread) and waits for the answer.
    if (m_prompts.question) {
        m_shareJob->setAsksAboutProtection(true);
        connect(m_shareJob, &ShareJob::protectionFound, this, [this, documents = int(notes.size())] {
            // The progress waits hidden behind the question, its timer stopped; it may show again once
            // the export goes on.
            m_shareProgress->reset();
            m_shareProgress->hide();
            QPointer<ShareJob> job = m_shareJob;
            m_prompts.question(protectedShareQuestion(documents), protectedShareButtons(), [job](int answer) {
                if (!job)
                    return;
                if (answer == 0 || answer == 1)
                    job->answerProtection(answer == 0 ? noteexport::ExportProtection::Keep
                                                      : noteexport::ExportProtection::Remove);
                else
                    job->cancel();
            });
        });
    }
    startShareOncePagesStored(notes);
}

void MainWindow::startShareOncePagesStored(const QList<std::shared_ptr<persistence::Note>> &notes)
{
    // The export reads the stored pages: a document whose import still stores them is waited for (the
    // job, not started yet, shows its progress meanwhile and may be cancelled).
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const std::shared_ptr<persistence::Note> &note = notes[i];
        if (note->isDeleted() || note->isNotebook().value_or(true) ||
            note->pdftoken() != QLatin1String(persistence::kPDFLoadingToken))
            continue;
        const QList<std::shared_ptr<persistence::Note>> rest = notes.mid(i + 1);
        persistence::pdfSavedCallback(note, [self = QPointer<MainWindow>(this), job = QPointer<ShareJob>(m_shareJob),
                                             rest](bool stored) {
            if (!self || !job || job != self->m_shareJob || job->state() != ShareJob::State::Ready)
                return;
            if (!stored) {
                job->cancel();
                self->m_prompts.alert(QString(),
                                      QStringLiteral("The pages of this PDF are still being added. Try again in a moment."));
                return;
            }
            self->startShareOncePagesStored(rest);
        });
        return;
    }
    m_shareJob->start();
}

void MainWindow::shareFinished()
{
    const ShareResult shared = m_shareJob->result();
    // Reset stops the dialog's own timer, which would otherwise show it (never shown, as a short export
    // leaves it) over the save dialog's event loop below, before the deferred delete runs.
    m_shareProgress->reset();
    m_shareProgress->hide();
    m_shareProgress->deleteLater();
    m_shareProgress = nullptr;
    m_shareJob->deleteLater();
    m_shareJob = nullptr;
    if (shared.cancelled)
        return;
    if (!shared.ok()) {
        m_prompts.alert(QStringLiteral("Error"), shared.error);
        return;
    }
    if (!shared.warning.isEmpty())
        m_prompts.alert(QString(), shared.warning);
    const QString suggested = m_shareSaveName.value_or(QFileInfo(shared.filePath).fileName());
    const QString target = m_prompts.pickExportPath ? m_prompts.pickExportPath(QStringLiteral("Share"), suggested) : QString();
    if (target.isEmpty())
        return;
    QFile::remove(target);
    if (!QFile::copy(shared.filePath, target))
        m_prompts.alert(QStringLiteral("Error"), QStringLiteral("The file %1 could not be written.").arg(target));
}

foundation::UserDefaults &MainWindow::widgetSuite()
{
    if (!m_widgetSuite)
        m_widgetSuite = std::make_unique<foundation::UserDefaults>(QString::fromLatin1(kWidgetSuiteName),
                                                                   QFileInfo(m_defaults.filePath()).absolutePath());
    return *m_widgetSuite;
}

void MainWindow::uploadToCommunity(const store::ObjectID &id)
{
    mainwindow::uploadToCommunity(noteWithID(m_manager, id), m_community, m_prompts.alert);
}

void MainWindow::addPeople(const store::ObjectID &id)
{
    if (auto note = noteWithID(m_manager, id); note && m_peopleSharing)
        m_peopleSharing->addPeople(note);
}

void MainWindow::addPeopleToFolder(const store::ObjectID &id)
{
    if (!m_peopleSharing)
        return;
    auto found = m_manager.mainThreadManagedObjectContext()->existingObjectWithID(id);
    if (auto folder = found.ok() ? std::dynamic_pointer_cast<persistence::Folder>(found.value()) : nullptr)
        m_peopleSharing->addPeopleToFolder(folder);
}

void MainWindow::stopSharing(const store::ObjectID &id)
{
    mainwindow::stopSharing(noteWithID(m_manager, id), m_peopleSharing, m_prompts.alert);
}

void MainWindow::stopSharingFolder(const store::ObjectID &id)
{
    auto found = m_manager.mainThreadManagedObjectContext()->existingObjectWithID(id);
    mainwindow::stopSharingFolder(found.ok() ? std::dynamic_pointer_cast<persistence::Folder>(found.value()) : nullptr, m_peopleSharing,
                                  m_prompts.alert);
}

void MainWindow::addRecentDocument(const QImage &thumbnail, const QString &recordName, const QString &name,
                                   const QDateTime &lastUpdate)
{
    WidgetManager(widgetSuite()).addRecentDocument(thumbnail, recordName, name, lastUpdate);
}

media::PhotosController *MainWindow::showPhotos()
{
    if (!m_photos) {
        m_photos = new media::PhotosController(
            m_manager.mainThreadManagedObjectContext(),
            [this](const store::ObjectID &note) {
                bringToFront();
                syncThenOpen(note, 0, true);
            },
            this);
        m_photos->setWindowFlag(Qt::Window);
        m_photos->setAudioEnabled(true);
        m_photos->resize(540, 620);
    }
    m_photos->show();
    m_photos->raise();
    m_photos->activateWindow();
    return m_photos;
}

SettingsScreen *MainWindow::settingClicked()
{
    if (!m_settings) {
        m_settings = new SettingsScreen(m_defaults, &syncSetup().account(), this);
        if (syncSetup().session())
            m_settings->syncSection()->setMonitor(&syncSetup().session()->monitor());
    }
    m_settings->setPhoneIdiom(m_phoneIdiom);
    m_settings->open();
    return m_settings;
}

bool MainWindow::canConvertToWord() const
{
    return !m_defaults.string(QLatin1String(cloudsync::kServiceAddressKey)).value_or(QString()).isEmpty();
}

WordConversion &MainWindow::wordConversion()
{
    if (!m_wordConversion) {
        // Each conversion talks to the record service with the signed-in session, whether or not sync is on.
        m_wordConversion = new WordConversion(m_manager, m_defaults, this, m_prompts, [this] {
            const auto &sync = syncSetup().manager().endpoint();
            auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
            endpoint->setAddress(sync->address());
            endpoint->setSessionToken(sync->sessionToken());
            endpoint->setSendingAllowed(true);
            return std::make_shared<cloud::ServiceTransport>(endpoint);
        });
    }
    return *m_wordConversion;
}

void MainWindow::convertToWord(const store::ObjectID &id, bool consentGiven)
{
    auto note = noteWithID(m_manager, id);
    if (!note)
        return;
    // Pending strokes and text belong in the converted document.
    if (m_notePane)
        m_notePane->flushPendingSaves();
    wordConversion().convertToWord(note, consentGiven);
}

void MainWindow::addAcceptInvitationCommand()
{
    if (!m_menus.file)
        return;
    // Where the platform would hand over an accepted invitation, the user pastes the one they were sent.
    auto *accept = new QAction(tr("Accept Invitation…"), this);
    accept->setObjectName(QStringLiteral("acceptInvitationAction"));
    QAction *before = nullptr;
    for (QAction *action : m_menus.file->actions()) {
        if (action->text().startsWith(QLatin1String("Settings")))
            before = action;
    }
    m_menus.file->insertAction(before, accept);
    connect(accept, &QAction::triggered, this, [this] {
        syncSetup();
        if (m_sharingAdapter && m_sync && m_sync->account().isSignedIn())
            m_sharingAdapter->acceptInvitation();
        else if (m_prompts.alert)
            m_prompts.alert(tr("Accept Invitation"), tr("Sign in to a sync service first (Settings › Sync)."));
    });
}

QWidget *MainWindow::showCommunity()
{
    // The community reads the record service through the account the sync signs in with.
    if (!m_communityWindow) {
        auto *window = new community::screens::CommunityWindow(syncSetup().manager().transport(), &communitySession().signIn(), this);
        if (!m_communityLibrary) {
            CommunityLibraryAdapter::Dependencies library;
            library.manager = &m_manager;
            library.deviceID = syncSetup().manager().deviceID();
            library.assetFolder = syncSetup().assetFolder();
            // The note asked for is shown in front of the community window, which would otherwise
            // hide the window it opened in.
            library.open = [this](const QString &noteRecordName) {
                openDocument(noteRecordName, 0);
                bringToFront();
            };
            m_communityLibrary = std::make_unique<CommunityLibraryAdapter>(std::move(library));
        }
        window->mainScreen()->setLibrary(m_communityLibrary.get());
        m_communityWindow = window;
    }
    m_communityWindow->show();
    m_communityWindow->raise();
    m_communityWindow->activateWindow();
    return m_communityWindow;
}

CommunitySession &MainWindow::communitySession()
{
    if (!m_communitySession)
        m_communitySession = std::make_unique<CommunitySession>(syncSetup().account(), syncSetup().manager().transport(), syncSetup().secrets());
    return *m_communitySession;
}

SyncSetup &MainWindow::syncSetup()
{
    if (!m_sync) {
        m_sync = std::make_unique<SyncSetup>(m_defaults, this);
        m_sync->attachStore(m_manager);
        if (!m_peopleSharing && m_sync->session()) {
            m_shareSession = std::make_unique<cloudsync::ShareSession>(m_sync->manager(), *m_sync->session());
            m_sharingAdapter = std::make_unique<PeopleSharingAdapter>(*m_shareSession, m_manager, this, [this](const QString &title, const QString &message) {
                if (m_prompts.alert)
                    m_prompts.alert(title, message);
            });
            m_peopleSharing = m_sharingAdapter.get();
            updateActions();
        }
        // The sync start-up starts nothing in this run when the store has a newer version.
        m_sync->manager().setStoreVersionCheck([this](std::function<void(bool)> newer) {
            m_versionCheck->checkAppStoreVersion(QCoreApplication::applicationVersion(), m_flavour.bundleIdentifier,
                                                 std::move(newer));
        });
    }
    return *m_sync;
}

void MainWindow::setStoreNetwork(QNetworkAccessManager *network)
{
    VersionCheck *replaced = m_versionCheck;
    m_versionCheck = new VersionCheck(m_defaults, network, this);
    replaced->deleteLater();  // a request under way ends unanswered
}

void MainWindow::setOpenUrl(std::function<void(const QUrl &)> open)
{
    m_openUrl = std::move(open);
    m_openScreens->setOpenUrl(m_openUrl);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;  // the window manager showing it again after a minimise, not the window appearing
    m_versionCheck->checkAppStoreVersion(
        QCoreApplication::applicationVersion(), m_flavour.bundleIdentifier, [this](bool newer) {
            showUpdatePromptIfNeeded(newer, centralWidget(), [this] {
                if (const auto page = storePage(m_defaults); page && m_openUrl)
                    m_openUrl(*page);
            });
        });
}

// ---- Quitting ----

void MainWindow::flushPendingSaves(std::function<void()> then, std::chrono::milliseconds timeout)
{
    if (m_notePane)
        m_notePane->flushPendingSaves();
    auto main = m_manager.mainThreadManagedObjectContext();
    if (main->hasChanges())
        m_manager.saveBackgroundManagedObjectContext(main, false);
    auto *poll = new QTimer(this);
    QElapsedTimer waited;
    waited.start();
    poll->setInterval(20);
    connect(poll, &QTimer::timeout, this, [this, poll, waited, timeout, then] {
        const bool busy = m_manager.pendingSaves() > 0 || m_importer.pendingImports() > 0 ||
                          m_converter->isRunning();
        if (busy && waited.elapsed() < timeout.count())
            return;
        poll->stop();
        poll->deleteLater();
        if (busy)
            qWarning("Quitting with saves still running.");
        m_manager.savePrivateObjectContext([then](const persistence::Result<void> &) {
            if (then)
                then();
        });
    });
    poll->start();
}

void MainWindow::quitWhenSaved()
{
    if (m_flushing)
        return;
    m_flushing = true;
    m_converter->cancel();
    flushPendingSaves([this] {
        m_quitting = true;
        close();
        QCoreApplication::quit();
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_quitting) {
        event->accept();
        return;
    }
    event->ignore();
    quitWhenSaved();
}

}  // namespace mainwindow
