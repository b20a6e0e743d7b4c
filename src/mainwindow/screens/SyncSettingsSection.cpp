/*
 * Builds the Sync section's controls once and from then on redraws them through one path: a
 * signal, a changed preference or a sync notification leads to refresh(), which takes a fresh
 * state() and applies it to the widgets. User actions go the other way, to the defaults or the
 * account, and the account's changed signal brings the section up to date again. Between refreshes
 * the section itself remembers little more than the address error and the control that had the
 * focus when a request went out.
 */
#include "mainwindow/screens/SyncSettingsSection.h"

#include "mainwindow/screens/SyncStatusWords.h"
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/RecordServiceAccount.h"
#include "sync/SyncDefaultsKeys.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow {

SyncSettingsSection::SyncSettingsSection(foundation::UserDefaults &defaults, cloudsync::RecordServiceAccount &account,
                                         QWidget *parent)
    : QWidget(parent), m_defaults(defaults), m_account(account)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *heading = new QLabel(QStringLiteral("Sync"));
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    auto *switchRow = new QHBoxLayout;
    auto *switchLabel = new QLabel(QStringLiteral("Sync with the record service"));
    m_switch = new QCheckBox;
    m_switch->setObjectName(QStringLiteral("syncSwitch"));
    m_switch->setAccessibleName(switchLabel->text());
    switchLabel->setBuddy(m_switch);
    switchRow->addWidget(switchLabel, 1);
    switchRow->addWidget(m_switch);
    layout->addLayout(switchRow);

    // The form is kept in a member because refresh() hides and shows whole rows of it, labels
    // included.
    auto *form = m_form = new QFormLayout;
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("serviceAddress"));
    m_address->setPlaceholderText(QStringLiteral("http://127.0.0.1:8470"));
    form->addRow(QStringLiteral("Service address"), m_address);
    m_accountLabel = new QLabel;
    m_accountLabel->setObjectName(QStringLiteral("accountLabel"));
    form->addRow(QStringLiteral("Account"), m_accountLabel);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("syncStatus"));
    m_status->setWordWrap(true);
    form->addRow(QStringLiteral("Status"), m_status);
    m_userName = new QLineEdit;
    m_userName->setObjectName(QStringLiteral("userName"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User name"), m_userName);
    form->addRow(QStringLiteral("Password"), m_password);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    m_signIn = new QPushButton(QStringLiteral("Sign In"));
    m_signIn->setObjectName(QStringLiteral("signIn"));
    m_signUp = new QPushButton(QStringLiteral("Sign Up"));
    m_signUp->setObjectName(QStringLiteral("signUp"));
    m_signOut = new QPushButton(QStringLiteral("Sign Out"));
    m_signOut->setObjectName(QStringLiteral("signOut"));
    buttons->addStretch();
    buttons->addWidget(m_signUp);
    buttons->addWidget(m_signIn);
    buttons->addWidget(m_signOut);
    layout->addLayout(buttons);
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("syncNote"));
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    // Filled in before textChanged is connected below, so this does not run refresh() on a
    // half-prepared section.
    m_address->setText(m_account.address().toString());
    // clicked comes from the user only, whereas toggled would also fire for the setChecked() in
    // refresh() and write the preference back from there.
    connect(m_switch, &QCheckBox::clicked, this, [this](bool on) {
        m_defaults.setBool(QLatin1String(cloudsync::kICloudSyncPreferenceKey), on);
        refresh();
    });
    connect(m_address, &QLineEdit::editingFinished, this, &SyncSettingsSection::applyAddress);
    // The fields below come on as an address is typed: the Tab that leaves the field applies it only
    // after choosing where the focus goes, and would pass over fields still off.
    connect(m_address, &QLineEdit::textChanged, this, &SyncSettingsSection::refresh);
    connect(m_signIn, &QPushButton::clicked, this, [this] { submit(false); });
    connect(m_signUp, &QPushButton::clicked, this, [this] { submit(true); });
    // Return in the password field does not pass through the button, so the button's enabled state
    // is checked by hand.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (m_signIn->isEnabled())
            submit(false);
    });
    connect(m_signOut, &QPushButton::clicked, this, [this] { m_account.signOut(); });
    connect(&m_account, &cloudsync::RecordServiceAccount::changed, this, &SyncSettingsSection::refresh);
    // The password leaves the field once a session exists; after a failed attempt it stays, ready
    // to be corrected.
    connect(&m_account, &cloudsync::RecordServiceAccount::signedIn, this, [this] { m_password->clear(); });
    // The switch may change elsewhere (another window); observers run on the changing thread.
    QPointer<SyncSettingsSection> self(this);
    // The widget may be gone by the time the queued block runs, so the QPointer is tested inside
    // that block, on the main thread where widgets live, and not in the observer itself.
    m_switchObservation = m_defaults.addObserver(QLatin1String(cloudsync::kICloudSyncPreferenceKey),
                                                 [self](const QVariant &) {
                                                     foundation::DispatchQueue::main().async([self] {
                                                         if (self)
                                                             self->refresh();
                                                     });
                                                 });
    // Needs every control to exist, as state() reads the address field and refresh() sets all the
    // others.
    refresh();
}

// Gathers a new snapshot from the defaults, the address field and the account on each call, so
// callers see the present state even when no refresh() has run since a change.
SyncSectionState SyncSettingsSection::state() const
{
    SyncSectionState state;
    // A preference that was never written counts as on.
    state.syncOn = m_defaults.boolIfPresent(QLatin1String(cloudsync::kICloudSyncPreferenceKey)).value_or(true);
    // The address as typed; the one kept is replaced by it before any sign-in (submit).
    state.hasAddress = cloudsync::RecordServiceAccount::parseAddress(m_address->text().trimmed()).has_value();
    state.signedIn = m_account.isSignedIn();
    state.busy = m_account.isBusy();
    state.userName = m_account.userName();
    // A refused address takes precedence over the account's last error, since it concerns what the
    // user has just typed.
    state.error = m_addressError.isEmpty() ? m_account.lastError() : m_addressError;
    return state;
}

// Applies one snapshot to all the controls, so they cannot disagree with each other. It may run at
// any time and as often as wanted, on the main thread.
void SyncSettingsSection::refresh()
{
    const SyncSectionState now = state();
    // Has to come before any setEnabled(false) below: once the focused control is off, Qt has
    // already moved the focus on and the control it was on can no longer be told.
    holdFocusWhileBusy(now);
    m_switch->setChecked(now.syncOn);
    m_accountLabel->setText(now.accountText());
    m_form->setRowVisible(m_userName, now.showsCredentialFields());
    m_form->setRowVisible(m_password, now.showsCredentialFields());
    m_userName->setEnabled(now.canSignIn());
    m_password->setEnabled(now.canSignIn());
    m_signIn->setVisible(!now.signedIn);
    m_signUp->setVisible(!now.signedIn);
    m_signOut->setVisible(now.signedIn);
    m_signIn->setEnabled(now.canSignIn());
    m_signUp->setEnabled(now.canSignIn());
    m_signOut->setEnabled(now.canSignOut());
    // The address depends on busy alone, so it can be edited with the switch off or while signed
    // in.
    m_address->setEnabled(!now.busy);
    // Without a monitor the status counts as NotStarted, which reads as waiting to start when the
    // switch is on and an account is signed in.
    const cloudsync::SyncSummaryStatus summary =
        m_monitor ? m_monitor->summaryStatus() : cloudsync::SyncSummaryStatus(cloudsync::SyncSummaryStatus::Case::NotStarted);
    m_status->setText(syncStatusWords(summary, now.syncOn, now.signedIn));
    m_note->setText(now.noteText());
    m_note->setVisible(!m_note->text().isEmpty());
    // Comes last because a control must be visible and enabled again before it can take the focus.
    returnFocusAfterBusy(now);
}

void SyncSettingsSection::holdFocusWhileBusy(const SyncSectionState &now)
{
    // The window's own focus widget is asked for, not the application's, so this also works while
    // another window is active.
    QWidget *focused = window()->focusWidget();
    // The switch stays on while busy; every other control of the section goes off.
    if (!now.busy || !focused || !isAncestorOf(focused) || focused == m_switch)
        return;
    // Focus in a text field counts as SignIn: Return in the password field, for example, sends a
    // sign-in, and focusAfterRequest() then chooses between the Sign In button, Sign Out and the
    // switch.
    m_focusFrom = focused == m_signUp    ? SyncSectionControl::SignUp
                  : focused == m_signOut ? SyncSectionControl::SignOut
                                         : SyncSectionControl::SignIn;
    // The section itself takes the focus, and returnFocusAfterBusy() later recognises by this that
    // the user has not moved it.
    setFocus(Qt::OtherFocusReason);
}

void SyncSettingsSection::returnFocusAfterBusy(const SyncSectionState &now)
{
    // An empty m_focusFrom means that no focus was taken, so nothing is given back.
    if (now.busy || !m_focusFrom)
        return;
    const SyncSectionControl from = *m_focusFrom;
    // Cleared even when the focus is then left alone, so that a later refresh() cannot pull it
    // back from where the user put it.
    m_focusFrom.reset();
    // Unless the user has put the focus elsewhere meanwhile.
    if (window()->focusWidget() == this)
        control(now.focusAfterRequest(from))->setFocus(Qt::OtherFocusReason);
}

QWidget *SyncSettingsSection::control(SyncSectionControl control) const
{
    switch (control) {
    case SyncSectionControl::SignIn:
        return m_signIn;
    case SyncSectionControl::SignUp:
        return m_signUp;
    case SyncSectionControl::SignOut:
        return m_signOut;
    // The switch is returned after the statement, which also gives the function a result for any
    // other value.
    case SyncSectionControl::SyncSwitch:
        break;
    }
    return m_switch;
}

// The monitor is not owned: the pointer is read on every refresh(), so it must stay valid until
// another monitor or null is set here.
void SyncSettingsSection::setMonitor(const cloudsync::SyncMonitor *monitor)
{
    m_monitor = monitor;
    // The earlier observation ends first, so changing monitors does not leave two running, and
    // null leaves none.
    m_stateObservation.cancel();
    if (monitor) {
        QPointer<SyncSettingsSection> self(this);
        m_stateObservation = foundation::NotificationCenter::defaultCenter().addObserver(
            QStringLiteral("iCloudStateChangedNotification"), nullptr, &foundation::DispatchQueue::main(),
            [self](const foundation::Notification &) {
                if (self)
                    self->refresh();
            });
    }
    refresh();
}

void SyncSettingsSection::applyAddress()
{
    const QString text = m_address->text().trimmed();
    // Both editingFinished and submit() come here, often with the same text; an address the
    // account already has is not set again.
    if (text == m_account.address().toString())
        return;
    // A refused address stays in the field for correction, and its message is kept in
    // m_addressError so that it survives further refreshes.
    if (!m_account.setAddress(text))
        m_addressError = QStringLiteral("Not a service address: use https:// and a host, or http:// for a "
                                        "service on this computer, such as http://127.0.0.1:8470.");
    else
        m_addressError.clear();
    refresh();
}

void SyncSettingsSection::submit(bool signUp)
{
    // A click on a button need not have ended the editing of the address, so the typed address is
    // handed to the account before the request is made.
    applyAddress();
    // Asks a fresh state() instead of the buttons, because applying the address may just have
    // changed what is allowed.
    if (!state().canSignIn())
        return;
    // Spaces around the user name are dropped, but the password is passed on exactly as typed,
    // since spaces can belong to it.
    const QString userName = m_userName->text().trimmed();
    const QString password = m_password->text();
    if (userName.isEmpty() || password.isEmpty()) {
        m_addressError.clear();
        // Written straight into the label and not kept in the state, so the next refresh()
        // replaces it with noteText().
        m_note->setText(QStringLiteral("Enter a user name and a password."));
        m_note->setVisible(true);
        return;
    }
    if (signUp)
        m_account.signUp(userName, password);
    else
        m_account.signIn(userName, password);
}

}  // namespace mainwindow
