#pragma once

#include "platform/cloud/CloudError.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace credentials {
class SecretStore;
}
namespace foundation {
class UserDefaults;
}

namespace cloudsync {

class CloudKitManager;

// The user's account at the record service, as the Sync settings show it: the service address, who is
// signed in, and signing up, in and out. The session token goes to the desktop keyring (one item per
// address); the address, user name and user record name go to the user defaults. Lives on the main
// thread; every answer arrives there.
class RecordServiceAccount : public QObject {
    Q_OBJECT
public:
    RecordServiceAccount(CloudKitManager &manager, foundation::UserDefaults &defaults,
                         credentials::SecretStore &secrets, QObject *parent = nullptr);

    QUrl address() const;
    // https addresses, and http ones on this machine (loopback), are taken; false (and nothing
    // changes) otherwise.
    // Another address signs out of the old one here (its session stays in the keyring for later).
    bool setAddress(const QString &text);
    static std::optional<QUrl> parseAddress(const QString &text);

    bool isSignedIn() const;
    QString userName() const;
    QString userRecordName() const;
    bool isBusy() const { return m_busy; }
    // The last failure, for people; empty after a success.
    QString lastError() const { return m_lastError; }

    // Reads the address's session from the keyring (at start and after a change of address); `done`
    // runs once that answered (at once when there is nothing to read).
    void restoreSession(std::function<void()> done = {});
    void signIn(const QString &userName, const QString &password);
    void signUp(const QString &userName, const QString &password);
    // Ends the session at the service (when it can be reached) and here.
    void signOut();

    // What a failure means to the user.
    static QString describe(const cloud::CloudError &error);

signals:
    void changed();
    // After a successful sign-in, sign-up or restored session.
    void signedIn();

private:
    void becomeSignedIn(const QString &userName, const QString &userRecordName, const QString &token);
    void forgetSession();
    void setBusy(bool busy, const QString &error = {});

    CloudKitManager &m_manager;
    foundation::UserDefaults &m_defaults;
    credentials::SecretStore &m_secrets;
    bool m_busy = false;
    QString m_lastError;
    // Answers of an older sign-in, or of another address, are dropped.
    int m_generation = 0;
};

}  // namespace cloudsync
