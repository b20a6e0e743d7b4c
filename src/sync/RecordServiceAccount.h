#pragma once

#include "platform/cloud/CloudError.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>

namespace cloud {
class ServiceTransport;
}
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
    // Ends the session here, and at the service: at once when it can be reached, else the next time
    // it is (the token waits in the keyring until then, see endSessionsLeftOpen).
    void signOut();
    // Ends at the service the sessions signed out of here while it could not be reached: at each
    // restoreSession (the start, another address), after a sign-in and whenever the push channel opens
    // (the service back after an outage; the window's sync set-up asks). A token the service answered
    // for, ended or not known (expired), is forgotten; one it could not be asked about waits for the
    // next time. `done` once this round is settled.
    void endSessionsLeftOpen(std::function<void()> done = {});

    // What a failure means to the user.
    static QString describe(const cloud::CloudError &error);

signals:
    void changed();
    // After a successful sign-in, sign-up or restored session.
    void signedIn();

private:
    void becomeSignedIn(const QString &userName, const QString &userRecordName, const QString &token);
    void endSessions(const QUrl &address, QStringList remaining, QStringList answered, std::function<void()> done);
    // Changes the address's list of sessions to end in the keyring, one change at a time, each on what
    // the one before wrote; `done` (may be empty) says whether the keyring took it.
    void changeSessionsToEnd(const QUrl &address, std::function<QStringList(QStringList)> change, std::function<void(bool)> done);
    void runNextSessionsChange();
    void forgetSession();
    void setBusy(bool busy, const QString &error = {});

    CloudKitManager &m_manager;
    foundation::UserDefaults &m_defaults;
    credentials::SecretStore &m_secrets;
    bool m_busy = false;
    QString m_lastError;
    // Answers of an older sign-in, or of another address, are dropped.
    int m_generation = 0;

    struct SessionsChange {
        QUrl address;
        std::function<QStringList(QStringList)> change;
        std::function<void(bool)> done;
    };
    std::deque<SessionsChange> m_sessionsChanges;
    bool m_changingSessions = false;
    // The sessions being ended go through a transport of their own, each token in turn.
    std::shared_ptr<cloud::ServiceTransport> m_endingTransport;
    bool m_endingSessions = false;
};

}  // namespace cloudsync
