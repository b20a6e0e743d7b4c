// The notes flavour's community window on an X server under openbox, against a record service the test
// starts: the note found in the search and its hit clicked, then "Open" on its row (the note is already
// in the library), each clicked with xdotool's mouse, shows the note in the main window and brings that
// window in front of the community window.
#include "CommunitySeeder.h"
#include "Screenshot.h"
#include "ServiceHarness.h"
#include "XSession.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunityWindow.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialNoteTableCell.h"
#include "community/screens/SocialNoteViewController.h"
#include "community/screens/SocialSearchViewController.h"
#include "environment/Flavour.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SyncSetup.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "persistence/entities/Note.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/UndoingManager.h"
#include "support/WaitHelpers.h"
#include "sync/RecordServiceAccount.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUuid>
#include <QWindow>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// The top-level window the X server shows at a point of the screen.
QWindow *windowShownAt(const QPoint &global)
{
    // The result is null when no window of this process lies at the point, so comparing it with a
    // windowHandle() tests the stacking order, not mere visibility.
    return QGuiApplication::topLevelAt(global);
}

// The record name in `published` runs through the whole test: the seeded note, the library's copy,
// the tail of the hit's title, the feed row and finally openNoteRecordName() are all checked or
// built against it.
TEST(CommunityOpenWindowTest, OpenBringsTheNoteInFrontOfTheCommunity)
{
    // The skip comes before the service starts or the bundle identifier changes, so a skipped run
    // leaves nothing to undo.
    if (const QString why = testsupport::xSessionUnavailableReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // Declared before the service, so it is destroyed after it and the folder outlives the process
    // that keeps its data there.
    QTemporaryDir serviceData;
    ASSERT_TRUE(serviceData.isValid());
    rsharness::ServiceProcess service(rsharness::EngineKind::Sqlite, serviceData.path(), QString());
    ASSERT_TRUE(service.start()) << service.output().toStdString();
    // The identifier is held outside this test, so the old value is kept to be put back at the
    // end.
    const QString savedBundle = app::currentBundleIdentifier();
    app::setCurrentBundleIdentifier(app::notesFlavour().bundleIdentifier);
    testsupport::WindowManager windowManager;

    // Someone published a note, and this library holds its download (same record name).
    communitytest::CommunitySeeder seeder(service.port());
    // Six hex digits of a fresh UUID make the account name differ from run to run, for example
    // writer3fa9c1.
    auto writer = seeder.makeUser(QStringLiteral("writer") + QUuid::createUuid().toString(QUuid::Id128).left(6));
    ASSERT_TRUE(writer);
    // The form is "Note." and an upper-case UUID with its dashes, such as
    // Note.1B4E28BA-2FA1-11D2-883F-0016D3CCA427. The last eight characters, here D3CCA427, return
    // in the title expected of the search hit.
    const QString published = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // One default page; the same bytes are published and then saved as the library's copy.
    const QByteArray page = fixtures::makePdf(std::vector<fixtures::FixturePage>(1));
    ASSERT_TRUE(seeder.publishNote(*writer, published, 1, 0, QStringLiteral("Tides"), page));

    // Holds both the data folder and the settings, and is declared before the manager and the
    // window so that it is removed after them.
    QTemporaryDir dir;
    auto history = std::make_shared<persistence::HistoryManager>();
    auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), history);
    ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
    std::shared_ptr<persistence::PersistenceManager> manager = created.value();
    {
        auto main = manager->mainThreadManagedObjectContext();
        auto note = manager->factories().createNote(nullptr, *main, false);
        // This line ties the local note to the published one; its local name, "Tide tables",
        // matches nothing that the search looks for.
        note->setRecordName(published);
        note->setName(QStringLiteral("Tide tables"));
        note->setIsNotebook(false);
        auto document = pdf::Document::fromBytes(page);
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(persistence::NotePDFStorage(manager->factories()).savePDFDocument(*note, document.value(), 0, true).ok());
        ASSERT_TRUE(main->save().ok());
    }

    foundation::UserDefaults defaults(QStringLiteral("community-open"), dir.path());
    PaneFactories factories;
    factories.noteContainer = makeNoteCanvasPane;
    auto window = std::make_unique<MainWindow>(app::notesFlavour(), *manager, defaults, std::move(factories));
    QStringList alerts;
    WindowPrompts prompts;
    // Messages are collected in a list instead of opening a dialog in the way of the mouse. They
    // are printed if the note fails to open, and the test ends by expecting none.
    prompts.alert = [&](const QString &, const QString &message) { alerts.append(message); };
    window->setPrompts(prompts);
    window->resize(1000, 700);
    window->move(20, 20);
    window->show();
    // windowHandle() is null until the native window exists, so it is tested before isExposed() is
    // asked of it.
    ASSERT_TRUE(test::spinUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    SyncSetup &sync = window->syncSetup();
    ASSERT_TRUE(sync.account().setAddress(QStringLiteral("http://127.0.0.1:%1").arg(service.port())));
    // Signing up finishes later, on an answer from the service, so the state is polled for up to
    // 30 seconds.
    sync.account().signUp(QStringLiteral("reader") + QUuid::createUuid().toString(QUuid::Id128).left(6),
                          QStringLiteral("correct horse battery"));
    ASSERT_TRUE(test::spinUntil([&] { return sync.account().isSignedIn(); }, 30000)) << sync.account().lastError().toStdString();

    // Window › Community, over the main window.
    auto *community = qobject_cast<community::screens::CommunityWindow *>(window->showCommunity());
    ASSERT_NE(community, nullptr);
    community->move(260, 80);
    ASSERT_TRUE(test::spinUntil([&] { return community->windowHandle() && community->windowHandle()->isExposed(); }));
    community::screens::SocialMainViewController *screen = community->mainScreen();
    community::screens::SocialNoteViewController *list = screen->noteView();
    ASSERT_TRUE(test::spinUntil([&] { return list->rowCount() > 0; }, 30000));

    // Search, the start of the title typed (the seeder names its notes "Notebook …"), and its hit clicked: the note's row alone in the feed.
    test::spinFor(300);
    // xdotool works in screen coordinates, so each widget's centre is mapped to global before the
    // mouse is moved there.
    moveTo(screen->toolSearch()->mapToGlobal(screen->toolSearch()->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    // The typed keys go to whatever holds the keyboard, so the focus is settled first; otherwise a
    // lost click would show up only as a search without hits.
    ASSERT_TRUE(screen->searchView()->searchBar()->hasFocus());
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Noteb")}, 400);
    QListWidget *hits = screen->searchView()->results();
    QListWidgetItem *noteHit = nullptr;
    // The list is scanned again at each poll because hits arrive while the test waits. The role's
    // value "note" passes over hits of other kinds, and the scan stops at the first match.
    ASSERT_TRUE(test::spinUntil([&] {
        for (int i = 0; i < hits->count() && !noteHit; ++i)
            if (hits->item(i)->data(Qt::UserRole).toString() == QStringLiteral("note"))
                noteHit = hits->item(i);
        return noteHit != nullptr;
    }, 20000)) << "no note hit for the title, typed: " << screen->searchView()->searchBar()->text().toStdString() << ", hits: " << hits->count();
    // With a record name ending in D3CCA427 the title is "Notebook D3CCA427", which shows that the
    // hit is the note published above.
    ASSERT_EQ(noteHit->text(), QStringLiteral("Notebook ") + published.right(8));
    moveTo(hits->viewport()->mapToGlobal(hits->visualItemRect(noteHit).center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    // The fetch flag is checked along with the row count, since a single row could also be seen
    // while an answer is still on its way.
    ASSERT_TRUE(test::spinUntil([&] { return list->isVisible() && list->rowCount() == 1 && !screen->feed().isFetching(); }, 20000))
        << "the note hit opened no row";
    EXPECT_EQ(screen->feed().notes().at(0).noterecordname, published);
    QPushButton *open = nullptr;
    // Cells and captions are read afresh at each poll: a row may have no cell or button yet, and
    // its caption may turn to "Open" late.
    ASSERT_TRUE(test::spinUntil([&] {
        for (int row = 0; row < list->rowCount(); ++row) {
            QPushButton *button = list->cellAt(row) ? list->cellAt(row)->getButton() : nullptr;
            if (button && button->isVisible() && button->text() == QStringLiteral("Open"))
                open = button;
        }
        return open != nullptr;
    }, 30000)) << "the downloaded note's row offers no Open";
    test::spinFor(300);
    // This point must lie over both windows, or the main window could never show there. Frames
    // aside, the main window spans x 20 to 1020 and y 20 to 720, so a community window placed at
    // (260, 80) has its middle inside while it is narrower than 1520 and lower than 1280.
    const QPoint middle = community->frameGeometry().center();
    // Without this starting check the later one would also pass if the main window had been in
    // front all along.
    ASSERT_EQ(windowShownAt(middle), community->windowHandle()) << "the community window starts in front";
    testsupport::saveImage(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("communityopen-before"));

    moveTo(open->mapToGlobal(open->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return window->openNoteRecordName() == published; }, 20000)) << alerts.join(u'\n').toStdString();
    // Raising goes through the window manager and can come after the note has opened, so it is
    // polled separately.
    EXPECT_TRUE(test::spinUntil([&] { return windowShownAt(middle) == window->windowHandle(); }, 5000))
        << "the note opened behind the community window";
    // Being on top and having the keyboard are separate states under X, so the active window is
    // checked too.
    EXPECT_TRUE(test::spinUntil([&] { return window->isActiveWindow(); }, 5000)) << "the main window has the keyboard";
    testsupport::saveImage(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("communityopen-after"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();

    // The window was built over *manager, so it goes first; events still queued are then delivered
    // before the identifier is put back.
    window.reset();
    manager.reset();
    QCoreApplication::processEvents();
    app::setCurrentBundleIdentifier(savedBundle);
}

}  // namespace
}  // namespace mainwindow
