/*
 * Runs two programs side by side in one test process and drives them as a person would, through
 * real pointer and key events. SetUp starts a record service on local storage, then opens one
 * window per account and signs each in, so changes travel from one account's stores through the
 * service to the other's. Tests prepare and inspect data with the read and write helpers, which go
 * straight to the stores, and use the sheet, dialog and menu helpers for the steps under test.
 * Since both windows share one event loop, the waits spin that loop instead of blocking it.
 */
#pragma once

// Two main windows on an X server (two accounts, each with its own stores and settings) and one record
// service the fixture starts: what the sharing window tests drive with the mouse and keyboard.
#include "Screenshot.h"
#include "ServiceHarness.h"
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
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWindow>
#include <gtest/gtest.h>

namespace mainwindow {
namespace sharingwindow {

using testsupport::moveTo;
using testsupport::xdo;

// One account's program: its stores, settings and main window, signed in to the test's service.
struct AccountWindow {
    QTemporaryDir dir;
    QString userName;
    std::shared_ptr<persistence::HistoryManager> history = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
    QStringList alerts;

    // The window was built on references to the manager and the settings, so it goes first. Events
    // still queued are then delivered while the settings, history and data folder exist, as those
    // members are destroyed only after this body.
    ~AccountWindow()
    {
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    // True only when neither the operation queue nor the packager holds work; changes can still
    // wait in the packager while the queue is empty. Needs an open window with a sync session.
    bool idle()
    {
        SyncSetup &sync = window->syncSetup();
        return sync.manager().operationQueue().operationCount() == 0 && sync.session()->pipeline().packager().pendingCount() == 0;
    }

    // Looks in the shared store only, so a private note gives null. Null also comes back when
    // several objects carry the same record name, so a duplicate shows up as a missing note.
    std::shared_ptr<persistence::Note> note(store::ManagedObjectContext &context, const QString &recordName)
    {
        auto found = persistence::fetchObjects(QStringLiteral("Note"), persistence::predicateFor(QStringLiteral("recordName = %@"), {recordName}),
                                               context, manager->sharedPersistentStore());
        return found.size() == 1 ? std::dynamic_pointer_cast<persistence::Note>(found.first()) : nullptr;
    }

    // Runs on a fresh context over the account's coordinator and returns only when the callback
    // has finished, so callers may capture locals by reference and use the results straight away.
    template <class Read> void read(Read &&reading)
    {
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           manager->coordinator().shared_from_this());
        context->performAndWait([&] { reading(*context); });
    }

    // Builds and saves in one block on the context, then spins the event loop until the save
    // reports back. The flag is atomic, so the completion may arrive on another thread. A fatal
    // assertion inside the callback only ends the callback; the save still runs.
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

class SharingWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping leaves SetUp here, but TearDown still runs, so that has to cope with members
        // that were never filled.
        if (const QString why = testsupport::xSessionUnavailableReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_TRUE(m_serviceData.isValid());
        m_service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_serviceData.path(), QString());
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        // The edition flags read the bundle identifier, as the flavour's executable sets it.
        m_savedBundleIdentifier = app::currentBundleIdentifier();
        app::setCurrentBundleIdentifier(flavour().bundleIdentifier);
        // Window activation through xdotool relies on a window manager, so it is started before
        // the first window is shown.
        windowManager.emplace();
        // Eight characters of a fresh UUID, shared by both names, keep the accounts of one run
        // apart from those of another.
        const QString suffix = QUuid::createUuid().toString(QUuid::Id128).left(8);
        open(m_owner, QStringLiteral("olivia") + suffix, QPoint(20, 20));
        // At 720 by 620 the windows overlap: the first reaches x 740 and y 640, while this one
        // begins at 640, 200. A test therefore has to raise the window it is about to click.
        open(m_participant, QStringLiteral("peter") + suffix, QPoint(640, 200));
    }

    // The flavour both programs run.
    virtual app::Flavour flavour() const { return app::pdfFlavour(); }

    void TearDown() override
    {
        // Both windows close while the window manager and the service still run. The managers stay
        // until the accounts themselves are destroyed.
        m_owner.window.reset();
        m_participant.window.reset();
        windowManager.reset();
        ui::setAppearance(ui::Appearance::Light);
        // Empty when SetUp skipped before saving it; then there is nothing to put back. The
        // identifier is global to the process, so a changed one would reach later tests.
        if (m_savedBundleIdentifier)
            app::setCurrentBundleIdentifier(*m_savedBundleIdentifier);
    }

    // Brings one account from empty stores to a signed-in, fully synced window. The service must
    // be running, because its port becomes the account's address.
    void open(AccountWindow &account, const QString &userName, QPoint at)
    {
        account.userName = userName;
        auto created = testsupport::openManagerWithUndo(account.dir.filePath(QStringLiteral("data")), account.history);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        account.manager = created.value();
        account.defaults = std::make_unique<foundation::UserDefaults>(userName, account.dir.path());
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        account.window = std::make_unique<MainWindow>(flavour(), *account.manager, *account.defaults, std::move(factories));
        WindowPrompts prompts;
        // Prompts are answered in code, so no modal box can stall a test. Alerts are collected for
        // the tests to check or print, and questions get the answer 0 at once. The captured
        // account outlives its window.
        prompts.alert = [&account](const QString &, const QString &message) { account.alerts.append(message); };
        prompts.question = [](const QString &, const QStringList &, std::function<void(int)> answer) { answer(0); };
        account.window->setPrompts(prompts);
        account.window->resize(720, 620);
        account.window->move(at);
        account.window->show();
        ASSERT_TRUE(test::spinUntil([&] { return account.window->isVisible() && account.window->windowHandle()->isExposed(); }));
        // Signed in as the Sync settings do it.
        SyncSetup &sync = account.window->syncSetup();
        ASSERT_TRUE(sync.account().setAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port())));
        // A short packager tick lets edits leave soon, which keeps the waits for the other account
        // brief.
        sync.session()->pipeline().packager().setTickInterval(std::chrono::milliseconds(50));
        sync.account().signUp(userName, QStringLiteral("correct horse battery"));
        // Being signed in is not enough: the push connection must be up for the other side's
        // changes to arrive, and the first sync and its uploads must be over so they cannot mix
        // with the test's own changes.
        ASSERT_TRUE(test::spinUntil([&] {
            return sync.account().isSignedIn() && sync.session()->isPushConnected() && sync.manager().syncDone_Private.load() && account.idle();
        }, 60000)) << sync.account().lastError().toStdString() << " signed in " << sync.account().isSignedIn() << ", push "
                   << sync.session()->isPushConnected() << ", synced " << sync.manager().syncDone_Private.load() << ", idle " << account.idle();
        ASSERT_TRUE(account.window->peopleSharingAdapter()) << "the window shares over its own sync";
    }

    // In the sharing sheet the owner's window shows (or is about to): the user name typed, the
    // permission chosen, Invite and Copy clicked; the invitation copied, empty when that failed.
    QString inviteInOpenSheet(AccountWindow &owner, const QString &userName, bool canEdit)
    {
        SharingSheet *sheet = nullptr;
        if (!test::spinUntil([&] { return (sheet = owner.window->peopleSharingAdapter()->openSheet()) != nullptr; }, 20000)) {
            ADD_FAILURE() << "no sharing sheet: " << owner.alerts.join(u'\n').toStdString();
            return {};
        }
        if (!test::spinUntil([&] { return sheet->isVisible() && sheet->windowHandle()->isExposed() && sheet->inviteButton()->isEnabled(); }, 60000)) {
            ADD_FAILURE() << "the sheet cannot invite: " << sheet->statusLabel()->text().toStdString();
            return {};
        }
        // Typed keys go to the active window, so the sheet is activated before its field is
        // clicked.
        xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(sheet->winId())});
        click(sheet->userNameField());
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), userName}, 300);
        EXPECT_EQ(sheet->userNameField()->text(), userName);
        sheet->permissionChoice()->setCurrentIndex(canEdit ? 1 : 0);
        click(sheet->inviteButton());
        // The copy button becoming enabled is taken as the sign that the invitation is ready.
        EXPECT_TRUE(test::spinUntil([&] { return sheet->copyButton()->isEnabled(); }, 30000)) << sheet->statusLabel()->text().toStdString();
        click(sheet->copyButton());
        const QString invitation = QGuiApplication::clipboard()->text();
        EXPECT_TRUE(invitation.startsWith(QStringLiteral("i."))) << invitation.toStdString();
        return invitation;
    }

    // File › Accept Invitation… in `who`'s window, the invitation pasted with the keyboard, OK clicked.
    void acceptInWindow(AccountWindow &who, const QString &invitation)
    {
        auto *accept = who.window->findChild<QAction *>(QStringLiteral("acceptInvitationAction"));
        ASSERT_TRUE(accept);
        bool answered = false;
        // Scheduled before the trigger because the dialog runs its own event loop inside it; the
        // timer fires in that loop. The captured locals are still alive then, as this function is
        // waiting in the trigger.
        QTimer::singleShot(600, who.window.get(), [&] {
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<QInputDialog *>(widget);
                if (!dialog || !dialog->isVisible())
                    continue;
                auto *field = dialog->findChild<QLineEdit *>();
                click(field);
                // Pastes whatever the clipboard holds; the argument serves only for the comparison
                // below. Nothing may replace the clipboard between copying the invitation and this
                // call.
                xdo({QStringLiteral("key"), QStringLiteral("ctrl+v")}, 300);
                EXPECT_EQ(field->text(), invitation);
                for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                    // The button text may carry a mnemonic mark, so "&OK" is compared as "OK".
                    if (button->text().remove(u'&') == QStringLiteral("OK"))
                        click(button);
                }
                answered = true;
            }
        });
        accept->trigger();
        EXPECT_TRUE(answered);
    }

    // Takes screen coordinates. Buttons are numbered as in X: 1 is left, 3 is right.
    void clickAt(const QPoint &global, int button = 1)
    {
        moveTo(global);
        xdo({QStringLiteral("click"), QString::number(button)}, 400);
    }

    // Clicks the entry of the menu about to open (also one that runs its own event loop), once shown.
    void chooseMenuEntrySoon(QObject *context, const QString &text, int attempt = 0)
    {
        QMenu *menu = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *found = qobject_cast<QMenu *>(widget); found && found->isVisible())
                menu = found;
        // Call this before the click that opens the menu. Attempts 0 to 99 each look again after
        // 100 ms, about ten seconds in all, and attempt 100 fails. Destroying the context object
        // cancels a pending look.
        if (!menu && attempt < 100) {
            QTimer::singleShot(100, context, [this, context, text, attempt] { chooseMenuEntrySoon(context, text, attempt + 1); });
            return;
        }
        ASSERT_TRUE(menu) << "no menu is open for " << text.toStdString();
        QStringList entries;
        for (QAction *action : menu->actions()) {
            entries << action->text();
            if (action->text() == text) {
                const QPoint at = menu->mapToGlobal(menu->actionGeometry(action).center());
                // The press comes from a separate process that is not waited for. Control returns
                // to the menu's event loop first, and the pause lets the menu notice the pointer
                // before the click.
                QProcess::startDetached(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                                                    QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
                                                                    QStringLiteral("1")});
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString() << " in " << entries.join(u',').toStdString();
    }

    // The null test comes first, so a failed lookup is reported as a test failure here.
    void click(QWidget *widget)
    {
        ASSERT_TRUE(widget && widget->isVisible());
        moveTo(widget->mapToGlobal(widget->rect().center()));
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    }

    // Grabs the screen area under the window's frame, so anything covering the window is in the
    // picture too. The name "participant-grid" yields "sharingwindow-participant-grid-light" and
    // the same with "-dark". The look is application-wide and ends as Light, whatever it was
    // before.
    void shoot(QWidget *window, const QString &name)
    {
        for (const auto look : {ui::Appearance::Light, ui::Appearance::Dark}) {
            ui::setAppearance(look);
            test::spinFor(300);
            const QRect frame = window->frameGeometry();
            const QImage shot = window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
            EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("sharingwindow-") + name +
                                                          (look == ui::Appearance::Dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                             .isEmpty());
        }
        ui::setAppearance(ui::Appearance::Light);
        test::spinFor(200);
    }

    std::optional<QString> m_savedBundleIdentifier;
    // Destruction runs upwards from the last member: the accounts go first, then the service
    // process, and its data folder after it.
    QTemporaryDir m_serviceData;
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    std::optional<testsupport::WindowManager> windowManager;
    AccountWindow m_owner;
    AccountWindow m_participant;
};

}  // namespace sharingwindow
}  // namespace mainwindow
