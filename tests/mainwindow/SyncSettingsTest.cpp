/*
 * Checks the Sync section of the settings screen, from its rules up to whole sign-ins. The first
 * tests run tables of values through plain functions and a state struct: the upload tick, the
 * buttons and texts that follow from a state, the place of the focus and the words of the Status
 * row. The SyncSettingsTest fixture then starts a local record service and builds a manager, an
 * account and a screen over temporary defaults and in-memory secrets. Its tests work the fields
 * and buttons as a person would. Answers arrive through the event loop, so waitUntil watches the
 * account's signed-in and busy flags before an outcome is checked.
 */
#include "FocusOrder.h"
#include "Screenshot.h"
#include "LocalRecordService.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "mainwindow/screens/SyncSectionState.h"
#include "mainwindow/screens/SyncSettingsSection.h"
#include "mainwindow/screens/SyncStatusWords.h"
#include "mainwindow/SyncSetup.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AppearanceSetting.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"
#include "sync/SyncDefaultsKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(UploadTickTest, OnlyAWholeNumberOfMillisecondsUpToASecondShortensTheQuietTime)
{
    using std::chrono::milliseconds;
    // Both ends count: 0 and 1000 are taken, -1 and 1001 are not. Blanks around the number do no
    // harm, but an empty value means no tick rather than a tick of zero. The last value does not
    // fit 32 bits and must be refused, not wrapped into the range.
    const struct {
        QByteArray value;
        std::optional<milliseconds> tick;
    } cases[] = {
        {"0", milliseconds(0)},     {"250", milliseconds(250)}, {" 40 ", milliseconds(40)},
        {"1000", milliseconds(1000)}, {"", std::nullopt},       {"1001", std::nullopt},
        {"-1", std::nullopt},       {"1.5", std::nullopt},      {"fast", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(uploadTickFromEnvironment(c.value), c.tick) << c.value.constData();
}

TEST(SyncSectionStateTest, WhatTheSectionAllowsFollowsTheSwitchTheAddressAndTheAccount)
{
    struct Case {
        // The values in the braces are, in order: sync switched on, an address present, signed in,
        // a request under way, the user name, and the last error.
        SyncSectionState state;
        bool canSignIn;
        bool canSignOut;
        QString account;
        QString note;
    };
    const QString off = QStringLiteral("Sync is off: nothing is sent to the service.");
    // Signing in needs the switch on, an address, no account and no request under way; the first
    // case has all four, and the next three each break one. Signing out needs an account, whatever
    // the switch says. While a request runs both are refused and the account text reads
    // "Working…".
    const Case cases[] = {
        {{true, true, false, false, {}, {}}, true, false, QStringLiteral("Not signed in"), {}},
        {{false, true, false, false, {}, {}}, false, false, QStringLiteral("Not signed in"), off},
        {{true, false, false, false, {}, {}}, false, false, QStringLiteral("Not signed in"),
         QStringLiteral("Enter the address of your record service.")},
        {{true, true, false, true, {}, {}}, false, false, QStringLiteral("Working…"), {}},
        {{true, true, true, false, QStringLiteral("ada"), {}}, false, true, QStringLiteral("Signed in as ada"), {}},
        // Signed in with sync off: still shown, and signing out stays possible.
        {{false, true, true, false, QStringLiteral("ada"), {}}, false, true, QStringLiteral("Signed in as ada"), off},
        {{true, true, false, false, {}, QStringLiteral("That user name is taken.")}, true, false,
         QStringLiteral("Not signed in"), QStringLiteral("That user name is taken.")},
    };
    for (const Case &c : cases) {
        // Names the failing case by its account and note texts, as the table has no name column.
        SCOPED_TRACE(c.account.toStdString() + " / " + c.note.toStdString());
        EXPECT_EQ(c.state.canSignIn(), c.canSignIn);
        EXPECT_EQ(c.state.canSignOut(), c.canSignOut);
        EXPECT_EQ(c.state.accountText(), c.account);
        EXPECT_EQ(c.state.noteText(), c.note);
    }
}

// Where the focus goes once a sign-in, sign-up or sign-out is answered: to the button that now stands
// where the pressed one stood, or back to the pressed one, and to the switch when no button is on.
TEST(SyncSectionStateTest, TheFocusGoesBackToTheButtonThatMakesSenseAfterTheAnswer)
{
    using C = SyncSectionControl;
    // The state is the one after the answer. After signing out with sync on, Sign In can be used
    // and takes the focus; with sync off neither button is on, so the switch gets it. An account
    // signed in with sync off can still sign out, so the focus goes to Sign Out as usual.
    const struct {
        const char *what;
        SyncSectionState state;
        C pressed;
        C focus;
    } cases[] = {
        {"signed up", {true, true, true, false, QStringLiteral("ada"), {}}, C::SignUp, C::SignOut},
        {"signed in", {true, true, true, false, QStringLiteral("ada"), {}}, C::SignIn, C::SignOut},
        {"sign-up refused", {true, true, false, false, {}, QStringLiteral("taken")}, C::SignUp, C::SignUp},
        {"sign-in refused", {true, true, false, false, {}, QStringLiteral("wrong")}, C::SignIn, C::SignIn},
        {"signed out", {true, true, false, false, {}, {}}, C::SignOut, C::SignIn},
        {"signed out with sync off", {false, true, false, false, {}, {}}, C::SignOut, C::SyncSwitch},
        {"signed in with sync off", {false, true, true, false, QStringLiteral("ada"), {}}, C::SignIn, C::SignOut},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.state.focusAfterRequest(c.pressed), c.focus) << c.what;
}

// What the Status row says: each state in words a person acts on; an error's own words end as a sentence
// before the advice.
TEST(SyncStatusWordsTest, EachStateSaysWhatIsGoingOnAndAnErrorWhatToDo)
{
    using Case = cloudsync::SyncSummaryStatus::Case;
    // The switch and the account come before the summary: Succeeded reads "Sync is off" or "Signed
    // out" when either is missing. An error text gets a full stop if it lacks one: "Connection
    // refused" gains it, while "The zone is full. " loses its trailing blank and keeps its single
    // stop. An error without text gets a stock sentence.
    const struct {
        cloudsync::SyncSummaryStatus status;
        bool syncOn, signedIn;
        QString words;
    } cases[] = {
        {{Case::Succeeded}, false, true, QStringLiteral("Sync is off: changes stay on this computer.")},
        {{Case::Succeeded}, true, false, QStringLiteral("Signed out: sign in to sync this library.")},
        {{Case::AccountNotAvailable}, true, true, QStringLiteral("Signed out: sign in to sync this library.")},
        {{Case::InProgress}, true, true, QStringLiteral("Syncing…")},
        {{Case::Succeeded}, true, true, QStringLiteral("Up to date.")},
        {{Case::Error, QStringLiteral("Connection refused")}, true, true,
         QStringLiteral("Sync error: Connection refused. Changes are kept here; check the service address and the connection.")},
        {{Case::Error, QStringLiteral("The zone is full. ")}, true, true,
         QStringLiteral("Sync error: The zone is full. Changes are kept here; check the service address and the connection.")},
        {{Case::Error}, true, true,
         QStringLiteral("Sync error: the service did not answer as expected. Changes are kept here; check the service "
                        "address and the connection.")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(syncStatusWords(c.status, c.syncOn, c.signedIn), c.words);
    EXPECT_TRUE(syncStatusWords({Case::NoNetwork}, true, true).contains(QStringLiteral("changes are kept here")));
}

// Runs the event loop until done() holds or the time is up. The condition is asked first, so one
// that already holds returns without handling any event, and once more at the end, so one that
// came true in the last round still counts. It is called many times and should therefore be cheap
// and free of side effects.
bool waitUntil(const std::function<bool()> &done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The short sleep keeps the loop from using a whole processor while it waits for the
        // service.
        QThread::msleep(2);
    }
    return done();
}

// The settings screen's Sync section signing up, out and in against the real service.
class SyncSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test gets a service of its own. A failed ASSERT in SetUp keeps the test body from
        // running, and the service's output says why it did not start.
        m_service = std::make_unique<cloudtest::LocalRecordService>();
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
    }
    // The look is global to the process and the screenshot loops leave it dark, so the one found
    // at the start is put back.
    void TearDown() override { ui::setAppearance(m_desktopLook); }

    // The settings screen over an account of its own, shown; its Sync section.
    SyncSettingsSection *openSettings()
    {
        // Built from the bottom up, as the account works on the manager and the screen on the
        // account. The section returned is part of the screen and must not be used once m_screen
        // is gone.
        m_manager = std::make_unique<cloudsync::CloudKitManager>(m_defaults);
        m_account = std::make_unique<cloudsync::RecordServiceAccount>(*m_manager, m_defaults, m_secrets);
        m_screen = std::make_unique<SettingsScreen>(m_defaults, m_account.get(), nullptr);
        m_screen->show();
        return m_screen->syncSection();
    }

    // The order of these members matters. The directory comes before the defaults, which take its
    // path, and since members are destroyed in reverse, the screen goes before the account, the
    // account before the manager, and all of them before the service, secrets and defaults.
    QTemporaryDir m_settings;
    foundation::UserDefaults m_defaults{QStringLiteral("sync-settings-test"), m_settings.path()};
    credentials::MemorySecretStore m_secrets;
    std::unique_ptr<cloudtest::LocalRecordService> m_service;
    const ui::Appearance m_desktopLook = ui::currentAppearance();
    std::unique_ptr<cloudsync::CloudKitManager> m_manager;
    std::unique_ptr<cloudsync::RecordServiceAccount> m_account;
    std::unique_ptr<SettingsScreen> m_screen;
};

TEST_F(SyncSettingsTest, SigningUpOutAndInFromTheSettingsScreen)
{
    SyncSettingsSection *sync = openSettings();
    ASSERT_TRUE(sync);
    cloudsync::RecordServiceAccount &account = *m_account;
    SettingsScreen &screen = *m_screen;
    // Nothing is stored yet, so this is the default: sync is on, and the missing address alone
    // keeps Sign In off.
    EXPECT_TRUE(sync->syncSwitch()->isChecked());
    EXPECT_FALSE(sync->signInButton()->isEnabled()) << "no address yet";

    sync->addressField()->setText(QStringLiteral("not an address"));
    // setText does not emit editingFinished, so the signal is sent by hand in place of leaving the
    // field.
    sync->addressField()->editingFinished();
    EXPECT_TRUE(sync->noteLabel()->text().startsWith(QStringLiteral("Not a service address")));
    sync->addressField()->setText(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port()));
    sync->addressField()->editingFinished();
    EXPECT_TRUE(sync->signInButton()->isEnabled());

    // A fresh name of 13 characters, "u" and 12 hexadecimal digits, that begins with a letter
    // whatever the digits are. The same name signs in again further down.
    const QString name = QStringLiteral("u") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    sync->userNameField()->setText(name);
    sync->passwordField()->setText(QStringLiteral("a good password"));
    // The reading order is judged by where the widgets stand, so the layout has to be final before
    // it is asked for.
    testsupport::settleLayout(&screen);
    // Each pair is one step of the Tab key that goes backwards on the screen; with no pairs the
    // loop adds no failure.
    for (const auto &[before, next] : focusorder::outOfReadingOrder(&screen))
        ADD_FAILURE() << "Tab goes from " << before->objectName().toStdString() << " back to "
                      << next->objectName().toStdString();
    for (const auto look : {ui::Appearance::Light, ui::Appearance::Dark}) {
        ui::setAppearance(look);
        testsupport::saveScreenshot(&screen, look == ui::Appearance::Dark ? QStringLiteral("settings-sync-signed-out-dark")
                                                                          : QStringLiteral("settings-sync-signed-out-light"));
    }
    sync->signUpButton()->click();
    // Waits for the account to be idle as well as signed in, so the widgets below are read after
    // the whole request and not in the middle of it.
    ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); })) << account.lastError().toStdString();
    EXPECT_EQ(sync->accountLabel()->text(), QStringLiteral("Signed in as %1").arg(name));
    EXPECT_TRUE(sync->passwordField()->text().isEmpty()) << "the password is not kept on screen";
    EXPECT_TRUE(sync->signOutButton()->isVisible());
    EXPECT_FALSE(sync->signInButton()->isVisible());
    for (const auto look : {ui::Appearance::Light, ui::Appearance::Dark}) {
        ui::setAppearance(look);
        testsupport::saveScreenshot(&screen, look == ui::Appearance::Dark ? QStringLiteral("settings-sync-signed-in-dark")
                                                                          : QStringLiteral("settings-sync-signed-in-light"));
    }

    sync->signOutButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !account.isSignedIn() && !account.isBusy(); }));
    EXPECT_EQ(sync->accountLabel()->text(), QStringLiteral("Not signed in"));

    // The switch is the stored preference; off, the buttons are off and say why.
    sync->syncSwitch()->click();
    // boolIfPresent tells a stored false from a key that was never written, so this proves that
    // the click saved the preference.
    EXPECT_EQ(m_defaults.boolIfPresent(QLatin1String(cloudsync::kICloudSyncPreferenceKey)), std::optional<bool>(false));
    EXPECT_FALSE(sync->signInButton()->isEnabled());
    EXPECT_EQ(sync->noteLabel()->text(), QStringLiteral("Sync is off: nothing is sent to the service."));
    sync->syncSwitch()->click();
    // The address survived the switch going off and on, so Sign In comes back without typing it
    // again.
    EXPECT_TRUE(sync->signInButton()->isEnabled());

    // The password is typed again because signing up emptied the field. Signing in with the same
    // name shows that the service kept the account after the sign-out.
    sync->userNameField()->setText(name);
    sync->passwordField()->setText(QStringLiteral("a good password"));
    sync->signInButton()->click();
    ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() && !account.isBusy(); })) << account.lastError().toStdString();
    EXPECT_EQ(sync->accountLabel()->text(), QStringLiteral("Signed in as %1").arg(name));
}

// A button pressed from the keyboard goes off while its request is on its way; the focus stays in the
// Sync section meanwhile, not on the look's switch above it, and once the answer is in it is on the button
// that took the pressed one's place, so that Space goes on from there.
TEST_F(SyncSettingsTest, TheFocusStaysInTheSyncSectionThroughSigningUpOutAndIn)
{
    SyncSettingsSection *sync = openSettings();
    ASSERT_TRUE(sync);
    // A widget has the keyboard focus only while its window is active, so without this wait the
    // focus checks below would mean nothing.
    m_screen->activateWindow();
    QApplication::setActiveWindow(m_screen.get());
    ASSERT_TRUE(waitUntil([&] { return m_screen->isActiveWindow(); }, 2000));
    cloudsync::RecordServiceAccount &account = *m_account;
    sync->addressField()->setText(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port()));
    sync->addressField()->editingFinished();
    const QString name = QStringLiteral("u") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    // Presses a button by keyboard, once it really has the focus. An ASSERT that fails in here
    // ends the lambda, not the test around it.
    const auto press = [&](QPushButton *button) {
        button->setFocus();
        ASSERT_TRUE(waitUntil([&] { return button->hasFocus(); }, 2000));
        // Both events are needed: a push button goes down on the press of Space and clicks on its
        // release.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(button, &down);
        QApplication::sendEvent(button, &up);
    };
    const auto focused = [&] { return QApplication::focusWidget(); };
    // The focus widget is asked for afresh on each call and may be null, which counts as outside
    // the section.
    const auto inSection = [&] { return focused() && (focused() == sync || sync->isAncestorOf(focused())); };
    const auto focusName = [&] { return focused() ? focused()->objectName().toStdString() : std::string("nothing"); };

    // The button to press, whether an account must be signed in afterwards, and the widget that
    // must have the focus then.
    struct Step {
        const char *what;
        std::function<QPushButton *()> button;
        bool signedIn;
        std::function<QWidget *()> focus;
    };
    // The order counts: the sign-up creates the account that the third step signs in to, and that
    // step leaves the account signed in for the sign-out after the loop.
    const Step steps[] = {
        {"sign up", [&] { return sync->signUpButton(); }, true, [&] { return sync->signOutButton(); }},
        {"sign out", [&] { return sync->signOutButton(); }, false, [&] { return sync->signInButton(); }},
        {"sign in", [&] { return sync->signInButton(); }, true, [&] { return sync->signOutButton(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        // The password field is empty again by the third step, so the credentials are typed
        // whenever a step begins signed out.
        if (!account.isSignedIn()) {
            sync->userNameField()->setText(name);
            sync->passwordField()->setText(QStringLiteral("a good password"));
        }
        press(step.button());
        // Asked before the event loop runs again. Were the account idle here, the next check would
        // not show where the focus stays during a request.
        ASSERT_TRUE(account.isBusy()) << "the request is on its way";
        EXPECT_TRUE(inSection()) << "the focus left for " << focusName();
        ASSERT_TRUE(waitUntil([&] { return account.isSignedIn() == step.signedIn && !account.isBusy(); }))
            << account.lastError().toStdString();
        EXPECT_EQ(focused(), step.focus()) << "the focus is on " << focusName();
    }

    // A refused sign-in gives the focus back to Sign In, to try again once the password is mended.
    sync->signOutButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !account.isSignedIn() && !account.isBusy(); }));
    sync->userNameField()->setText(name);
    // The user name is a known one, so it is the password that gets refused.
    sync->passwordField()->setText(QStringLiteral("not the password"));
    press(sync->signInButton());
    // A refused sign-in leaves the account signed out, so idle is all there is to wait for; the
    // error checked next shows that an answer did come.
    ASSERT_TRUE(waitUntil([&] { return !account.isBusy(); }));
    EXPECT_FALSE(account.lastError().isEmpty());
    EXPECT_EQ(focused(), sync->signInButton()) << "the focus is on " << focusName();
}

// Typing the first address and pressing Tab, as a person does, goes on to the user name: the fields come
// on as the address is typed, not only once it is applied when the field is left (by that same Tab, which
// by then would have passed the fields over). What is typed is only taken once it is an address.
TEST_F(SyncSettingsTest, TabFromAnAddressJustTypedGoesOnToTheUserName)
{
    SyncSettingsSection *sync = openSettings();
    ASSERT_TRUE(sync);
    m_screen->activateWindow();
    QApplication::setActiveWindow(m_screen.get());
    ASSERT_TRUE(waitUntil([&] { return m_screen->isActiveWindow(); }, 2000));
    QLineEdit *address = sync->addressField();
    address->setFocus();
    ASSERT_TRUE(waitUntil([&] { return address->hasFocus(); }, 2000));

    struct Typed {
        QString text;
        bool credentialsOn;
    };
    const QString good = QStringLiteral("http://127.0.0.1:%1").arg(m_service->port());
    for (const Typed &typed : {Typed{QStringLiteral("http://"), false}, Typed{QStringLiteral("not an address"), false},
                               Typed{good, true}}) {
        SCOPED_TRACE(typed.text.toStdString());
        // With everything selected, the insert replaces the text of the round before.
        address->selectAll();
        address->insert(typed.text);  // typed: no editing finished yet
        EXPECT_EQ(sync->userNameField()->isEnabled(), typed.credentialsOn);
        EXPECT_EQ(sync->passwordField()->isEnabled(), typed.credentialsOn);
        EXPECT_EQ(sync->signInButton()->isEnabled(), typed.credentialsOn);
        // The note and the credentials take turns: it shows exactly while they are off.
        EXPECT_EQ(sync->noteLabel()->isVisible(), !typed.credentialsOn) << "the note says an address is wanted";
    }
    // Tab passes over disabled widgets, so it reaches the user name only because the typed address
    // has already switched that field on. The move also ends the editing, and that is what hands
    // the address to the account.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(address, &tab);
    EXPECT_EQ(QApplication::focusWidget(), sync->userNameField());
    EXPECT_EQ(m_account->address().toString(), good) << "leaving the field applies the address";
}

// A sign-in the service never answers leaves its error in the Sync section: the settings window, at the size
// it opens with, shows every word of the status and of the note, in either look, and the note says what to do.
TEST_F(SyncSettingsTest, AFailedSignInShowsItsWholeErrorAtTheWindowsSize)
{
    SyncSettingsSection *sync = openSettings();
    ASSERT_TRUE(sync);
    cloudsync::RecordServiceAccount &account = *m_account;
    SettingsScreen &screen = *m_screen;
    // The port has to be read while the service still exists; the address then points at a port
    // that used to answer.
    const quint16 port = m_service->port();
    m_service.reset();  // nothing listens there any more
    sync->addressField()->setText(QStringLiteral("http://127.0.0.1:%1").arg(port));
    sync->addressField()->editingFinished();
    sync->userNameField()->setText(QStringLiteral("ada"));
    sync->passwordField()->setText(QStringLiteral("a good password"));
    sync->signInButton()->click();
    // Asking for an error as well as for idle keeps the wait from ending on an account that has
    // not failed yet. It gets 30 seconds, twice the usual limit, as a failing connection may take
    // longer than an answer.
    ASSERT_TRUE(waitUntil([&] { return !account.isBusy() && !account.lastError().isEmpty(); }, 30000));
    EXPECT_TRUE(sync->noteLabel()->text().contains(QStringLiteral("Check the service address")))
        << "the error says what to do: " << sync->noteLabel()->text().toStdString();
    for (const auto look : {ui::Appearance::Light, ui::Appearance::Dark}) {
        ui::setAppearance(look);
        testsupport::saveScreenshot(&screen, look == ui::Appearance::Dark ? QStringLiteral("settings-sync-error-dark")
                                                                          : QStringLiteral("settings-sync-error-light"));
        for (QLabel *label : {sync->noteLabel(), screen.findChild<QLabel *>(QStringLiteral("syncStatus"))}) {
            // findChild returns null when no label has that name, so this must come before the
            // first use of the label.
            ASSERT_TRUE(label);
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_TRUE(label->isVisible());
            // heightForWidth is the height the wrapped text needs at the label's present width: a
            // label whose text needs 48 pixels must be at least 48 high.
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "the text is cut off";
            // A label's geometry is in its parent's coordinates, so it is held against the
            // parent's height. With a top of 460 and a height of 40 the bottom is 499, which fits
            // a parent 500 high.
            EXPECT_LE(label->geometry().bottom(), label->parentWidget()->height()) << "the text is below the window";
        }
    }
}

}  // namespace
}  // namespace mainwindow
