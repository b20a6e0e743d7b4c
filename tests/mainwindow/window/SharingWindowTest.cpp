// Sharing in real windows on an X server: two main windows (two accounts, each with its own stores and
// settings) and one record service. The owner opens the sharing sheet of a note, types the other
// account's user name with the keyboard, invites with the mouse and copies the invitation; the other
// window accepts it through File › Accept Invitation…, pasted with the keyboard; the note arrives in its
// store, and an edit by the owner follows it. Screenshots (`sharingwindow-*`) of the real sheet, light
// and dark.
#include "Screenshot.h"
#include "LocalRecordService.h"
#include "XSession.h"
#include "environment/Flavour.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/SyncSetup.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "mainwindow/sharing/PeopleSharingAdapter.h"
#include "mainwindow/sharing/SharingSheet.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/ui/AppearanceSetting.h"
#include "support/UndoingManager.h"
#include "support/WaitHelpers.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/session/SyncSession.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWindow>
#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// One account's program: its stores, settings and main window, signed in to the test's service.
struct AccountWindow {
    // Both the stores and the settings are given paths under this directory. It is declared first,
    // so it is destroyed last, after the members that were handed those paths.
    QTemporaryDir dir;
    QString userName;
    std::shared_ptr<persistence::HistoryManager> history = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    // The messages the window would have shown as alerts, in order of arrival. They serve as
    // failure text for the sharing sheet and are checked after the invitation is accepted.
    QStringList alerts;

    // The window holds a reference to the manager, so it goes first. Events still queued are then
    // run while the directory exists. Both resets do nothing on an empty pointer, as when the test
    // was skipped or TearDown has already closed the window.
    ~AccountWindow()
    {
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    // True only when no sync operation is queued and the packager has nothing pending; either
    // alone could still leave work to come. The session is used without a null check, so open()
    // sets the service address before it asks.
    bool idle()
    {
        SyncSetup &sync = window->syncSetup();
        return sync.manager().operationQueue().operationCount() == 0 && sync.session()->pipeline().packager().pendingCount() == 0;
    }

    // Looks in the shared store alone, so an unshared note is not found. Gives null unless exactly
    // one note matches: no match and duplicates look the same to the caller. The note belongs to
    // the given context and is used inside that context's block.
    std::shared_ptr<persistence::Note> note(store::ManagedObjectContext &context, const QString &recordName)
    {
        auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}),
                                               context, manager->sharedPersistentStore());
        return found.size() == 1 ? std::dynamic_pointer_cast<persistence::Note>(found.first()) : nullptr;
    }

    // Each call makes a new context, so repeated polling does not meet objects left over from the
    // previous read. performAndWait blocks, which lets the callers capture locals by reference;
    // they copy plain values out, since the context ends with the call.
    template <class Read> void read(Read &&reading)
    {
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           manager->coordinator().shared_from_this());
        context->performAndWait([&] { reading(*context); });
    }

    // Builds and saves in one block on the writing context, then waits until the save has reported
    // back, so a read that follows finds the change. The flag is atomic because the completion may
    // come on another thread.
    void write(const std::function<void(store::ManagedObjectContext &)> &build)
    {
        auto context = manager->newWritingContext();
        std::atomic<bool> done{false};
        context->performAndWait([&] {
            build(*context);
            manager->saveContext(context, [&](const persistence::Result<void> &saved) {
                EXPECT_TRUE(saved.ok());
                done.store(true);
            });
        });
        ASSERT_TRUE(test::spinUntil([&] { return done.load(); }));
    }
};

// Holds the service, the window manager and the two accounts. The service is declared before the
// accounts, so it is destroyed after them and their sync has something to talk to until the end.
class SharingWindowTest : public ::testing::Test {
protected:
    // The display is checked before anything is created. GoogleTest calls TearDown after a skip or
    // a failed assertion here too, so the members may still be empty there.
    void SetUp() override
    {
        if (const QString why = testsupport::xSessionUnavailableReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        m_service = std::make_unique<cloudtest::LocalRecordService>();
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        windowManager.emplace();
        // Eight hex digits make the names differ from run to run: "olivia" becomes 14 characters
        // and "peter" 13. The name is both the sign-in name and the name of the account's
        // settings.
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
        // An assertion that fails in open() leaves only open(), so the second account is still
        // opened. The test body is skipped all the same, because GoogleTest sees the fatal
        // failure.
        open(m_owner, QStringLiteral("olivia") + suffix, QPoint(20, 20));
        open(m_participant, QStringLiteral("peter") + suffix, QPoint(640, 200));
    }

    // Both windows close while the window manager is still running. The appearance applies to the
    // whole process, so it is put back to light for the tests that follow.
    void TearDown() override
    {
        m_owner.window.reset();
        m_participant.window.reset();
        windowManager.reset();
        ui::setAppearance(ui::Appearance::Light);
    }

    void open(AccountWindow &account, const QString &userName, QPoint at)
    {
        account.userName = userName;
        auto created = testsupport::openManagerWithUndo(account.dir.filePath(QStringLiteral("data")), account.history);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        account.manager = created.value();
        account.defaults = std::make_unique<foundation::UserDefaults>(userName, account.dir.path());
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        account.window = std::make_unique<MainWindow>(app::pdfFlavour(), *account.manager, *account.defaults, std::move(factories));
        WindowPrompts prompts;
        // Neither prompt shows a dialog, so nothing waits for a click: alerts are gathered and
        // questions are answered with 0 at once. The account is captured by reference and so has
        // to outlive its window.
        prompts.alert = [&account](const QString &, const QString &message) { account.alerts.append(message); };
        prompts.question = [](const QString &, const QStringList &, std::function<void(int)> answer) { answer(0); };
        account.window->setPrompts(prompts);
        account.window->resize(720, 620);
        // At 720 by 620 the two windows overlap: the owner's spans x 20 to 740 and the
        // participant's starts at 640. A click in that strip reaches whichever is in front.
        account.window->move(at);
        account.window->show();
        ASSERT_TRUE(test::spinUntil([&] { return account.window->isVisible() && account.window->windowHandle()->isExposed(); }));
        // Signed in as the Sync settings do it.
        SyncSetup &sync = account.window->syncSetup();
        ASSERT_TRUE(sync.account().setAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port())));
        sync.session()->pipeline().packager().setTickInterval(std::chrono::milliseconds(50));
        sync.account().signUp(userName, QStringLiteral("correct horse battery"));
        // All the conditions must hold in the same check. The push connection is among them
        // because the owner's later edit is expected to reach the participant by push. On a
        // timeout the account's last error is printed.
        ASSERT_TRUE(test::spinUntil([&] {
            return sync.account().isSignedIn() && sync.session()->isPushConnected() && sync.manager().syncDone_Private.load() && account.idle();
        }, 60000)) << sync.account().lastError().toStdString();
        ASSERT_TRUE(account.window->peopleSharingAdapter()) << "the window shares over its own sync";
    }

    // Moves the real pointer to the middle of the widget, so the click passes through the X server
    // and lands on whatever is in front there. A null or hidden widget fails the test and ends
    // only this helper, before the pointer moves.
    void click(QWidget *widget)
    {
        ASSERT_TRUE(widget && widget->isVisible());
        moveTo(widget->mapToGlobal(widget->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }

    void shoot(QWidget *window, const QString &name)
    {
        for (const auto look : {ui::Appearance::Light, ui::Appearance::Dark}) {
            ui::setAppearance(look);
            test::spinFor(300);
            const QRect frame = window->frameGeometry();
            // Window 0 is the whole screen, so the picture takes in the title bar and anything
            // lying over the window. The pause before it gives the new look time to be painted.
            const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("sharingwindow-") + name +
                                                          (look == ui::Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                             .isEmpty());
        }
        ui::setAppearance(ui::Appearance::Light);
        test::spinFor(200);
    }

    std::unique_ptr<cloudtest::LocalRecordService> m_service;
    std::optional<testsupport::WindowManager> windowManager;
    AccountWindow m_owner;
    AccountWindow m_participant;
};

// Both windows live in this one process, so they share the clipboard that carries the invitation.
// The steps build on each other, which is why most of the early checks are fatal.
TEST_F(SharingWindowTest, AnInvitationTypedAndCopiedInOneWindowIsAcceptedInTheOther)
{
    // The owner's note at the top of its library, in its own store.
    QString noteName;
    store::ObjectID noteID;
    m_owner.write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner.manager->factories();
        auto note = factories.createNote(factories.availableFolderGroup(nullptr, context, false, m_owner.manager->cloudPersistentStore()), context, false);
        note->setName(QStringLiteral("Day 1"));
        noteName = *note->recordName();
    });
    // The note is not shared yet, so it is fetched from the cloud store directly;
    // AccountWindow::note() would search the shared store and find nothing.
    m_owner.read([&](store::ManagedObjectContext &context) {
        auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {noteName}),
                                               context, m_owner.manager->cloudPersistentStore());
        if (found.size() == 1)
            noteID = found.first()->objectID();
    });
    // Sharing moves it into the shared store under a marked name.
    const QString sharedName = noteName + QStringLiteral("@S");

    // "Add People" opens the sharing sheet; the user name is typed, "Can edit" chosen, Invite clicked.
    m_owner.window->addPeople(noteID);
    // Stays null until the adapter has a sheet; the wait below assigns it as it polls. If none
    // appears, the gathered alerts are printed to tell why.
    SharingSheet *sheet = nullptr;
    ASSERT_TRUE(test::spinUntil([&] { return (sheet = m_owner.window->peopleSharingAdapter()->openSheet()) != nullptr; }, 20000))
        << m_owner.alerts.join(u'\n').toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return sheet->isVisible() && sheet->windowHandle()->isExposed() && sheet->inviteButton()->isEnabled(); }, 60000))
        << sheet->statusLabel()->text().toStdString();
    // xdotool types into whichever window has the focus, and --sync waits until the sheet is the
    // active one.
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(sheet->winId())});
    click(sheet->userNameField());
    // With 20 ms between keys the 13 characters take about a quarter of a second. The check that
    // follows shows that the keys reached this field and no other.
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), m_participant.userName}, 300);
    EXPECT_EQ(sheet->userNameField()->text(), m_participant.userName);
    sheet->permissionChoice()->setCurrentIndex(1);
    click(sheet->inviteButton());
    // The copy button becoming enabled is the sign that there is an invitation to copy; clicking
    // it sooner would leave the clipboard as it was.
    ASSERT_TRUE(test::spinUntil([&] { return sheet->copyButton()->isEnabled(); }, 30000)) << sheet->statusLabel()->text().toStdString();
    click(sheet->copyButton());
    const QString invitation = QGuiApplication::clipboard()->text();
    ASSERT_TRUE(invitation.startsWith(QStringLiteral("i."))) << invitation.toStdString();
    shoot(sheet, QStringLiteral("owner-sheet"));

    // The other window: File › Accept Invitation…, the invitation pasted with the keyboard, OK clicked.
    auto *accept = m_participant.window->findChild<QAction *>(QStringLiteral("acceptInvitationAction"));
    ASSERT_TRUE(accept);
    bool answered = false;
    // Set up before the action is triggered, because trigger() does not return while the modal
    // dialog is open. The timer fires inside the dialog's own event loop, so the locals captured
    // by reference are still alive.
    QTimer::singleShot(600, m_participant.window.get(), [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QInputDialog *>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            auto *field = dialog->findChild<QLineEdit *>();
            click(field);
            xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")}, 300);
            EXPECT_EQ(field->text(), invitation);
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                // Button texts may carry a shortcut mark, so "&OK" is compared as "OK". text()
                // returns a copy, and the button keeps its label.
                if (button->text().remove(u'&') == QStringLiteral("OK"))
                    click(button);
            }
            answered = true;
        }
    });
    accept->trigger();
    EXPECT_TRUE(answered);

    // The shared note arrives in the participant's store, owned by the other account.
    const QString ownerRecordName = m_owner.window->syncSetup().manager().userRecordID()->recordName;
    // Joins name and owner so that one read checks both, for example "Day 1|" followed by the
    // owner's record name. No note gives an empty string; a note with neither value gives "|".
    auto participantNote = [&] {
        QString seen;
        m_participant.read([&](store::ManagedObjectContext &context) {
            if (auto note = m_participant.note(context, sharedName))
                seen = note->name().value_or(QString()) + u'|' + note->ownername().value_or(QString());
        });
        return seen;
    };
    EXPECT_TRUE(test::spinUntil([&] { return participantNote() == QStringLiteral("Day 1|") + ownerRecordName; }, 60000)) << participantNote().toStdString();
    EXPECT_TRUE(test::spinUntil([&] { return m_participant.alerts.size() == 1; }, 10000));
    // value(0) gives an empty string when no alert came, so this check fails cleanly instead of
    // reading past the list.
    EXPECT_TRUE(m_participant.alerts.value(0).contains(m_owner.userName)) << m_participant.alerts.value(0).toStdString();

    // An edit by the owner follows by push.
    m_owner.write([&](store::ManagedObjectContext &context) {
        // Found under the marked name in the owner's shared store, which also shows that the note
        // has moved there. A failed assertion leaves only this block.
        auto note = m_owner.note(context, sharedName);
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("Day 1, edited"));
        note->setLastUpdate(QDateTime::currentDateTimeUtc());
    });
    EXPECT_TRUE(test::spinUntil([&] { return participantNote() == QStringLiteral("Day 1, edited|") + ownerRecordName; }, 60000)) << participantNote().toStdString();
}

}  // namespace
}  // namespace mainwindow
