#pragma once

#include "mainwindow/screens/SyncSectionState.h"

#include <QWidget>

#include <optional>

#include "platform/foundation/Subscription.h"

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace cloudsync {
class RecordServiceAccount;
class SyncMonitor;
}
namespace foundation {
class UserDefaults;
}

namespace mainwindow {

// The Sync section of the settings: the sync switch (kept as "icloud_sync_preference"), the record
// service's address, the account shown, and signing in, up and out. The decisions are the account's
// and SyncSectionState's; this widget only shows them.
class SyncSettingsSection : public QWidget {
    Q_OBJECT
public:
    SyncSettingsSection(foundation::UserDefaults &defaults, cloudsync::RecordServiceAccount &account,
                        QWidget *parent = nullptr);

    SyncSectionState state() const;
    void refresh();
    // The sync's status shown in the "Status" row, read again on every "iCloudStateChangedNotification".
    // None (no store attached yet): the row says what the switch and the account allow.
    void setMonitor(const cloudsync::SyncMonitor *monitor);

    // For tests and the window's own checks.
    QCheckBox *syncSwitch() const { return m_switch; }
    QLineEdit *addressField() const { return m_address; }
    QLineEdit *userNameField() const { return m_userName; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *signInButton() const { return m_signIn; }
    QPushButton *signUpButton() const { return m_signUp; }
    QPushButton *signOutButton() const { return m_signOut; }
    QLabel *accountLabel() const { return m_accountLabel; }
    QLabel *noteLabel() const { return m_note; }
    QLabel *statusLabel() const { return m_status; }

private:
    void applyAddress();
    void submit(bool signUp);
    // While a request is on its way the section's controls are off, and Qt would hand the focus of one
    // of them to the next control on (the look's switch above): the section holds it itself meanwhile
    // and gives it back to the control that makes sense once the answer is in.
    void holdFocusWhileBusy(const SyncSectionState &now);
    void returnFocusAfterBusy(const SyncSectionState &now);
    QWidget *control(SyncSectionControl control) const;

    foundation::UserDefaults &m_defaults;
    cloudsync::RecordServiceAccount &m_account;
    QString m_addressError;
    QFormLayout *m_form = nullptr;
    QCheckBox *m_switch = nullptr;
    QLineEdit *m_address = nullptr;
    QLabel *m_accountLabel = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_signIn = nullptr;
    QPushButton *m_signUp = nullptr;
    QPushButton *m_signOut = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_status = nullptr;
    const cloudsync::SyncMonitor *m_monitor = nullptr;
    // The control the focus was on when the request went out, while the section holds the focus.
    std::optional<SyncSectionControl> m_focusFrom;
    foundation::Subscription m_stateObservation;
    foundation::Subscription m_switchObservation;
};

}  // namespace mainwindow
