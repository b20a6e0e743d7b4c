#pragma once

#include "community/CommunityIdentity.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace cloud {
class ServiceTransport;
struct CloudError;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

class CommunityAccount;

// Whether the user is signed in to the community, and getting there: the record service account first
// (the sync's), then the community profile of that account, created at the first sign-in. The
// community user's name and profile fields are remembered in the secret store (`CommunityIdentity`);
// signing out removes them and keeps the account's session, which the sync goes on using.
//
// At start `checkCredentialState` compares the remembered user with the session's profile: another
// account's, or a profile that is gone, forgets the remembered user; a suspended or deleted account
// stays signed out and is told why. No widget; answers arrive on the main thread.
class CommunitySignIn : public QObject {
    Q_OBJECT
public:
    enum class State {
        SignedOut,
        Checking,      // a request is on its way
        NeedsProfile,  // the account has a session but no community profile yet
        SignedIn,
    };

    CommunitySignIn(std::shared_ptr<cloud::ServiceTransport> transport, CommunityAccount *account,
                    credentials::SecretStore &secrets, QObject *parent = nullptr);
    ~CommunitySignIn() override;

    State state() const { return m_state; }
    bool isSignedIn() const { return m_state == State::SignedIn; }
    bool isBusy() const { return m_state == State::Checking; }
    // The signed-in user's profile record name; empty unless signed in.
    const QString &viewerUserRecordName() const { return m_viewer; }
    // Whether the service says the signed-in user administers the community.
    bool isAdmin() const { return m_isAdmin; }
    // The signed-in user's photo as the profile has it; null without one (or signed out): screens draw
    // the user's initials then.
    const QImage &currentUserPhoto() const { return m_photo; }
    // Why the last step failed, for people; empty after a success.
    const QString &problem() const { return m_problem; }
    bool accountHasSession() const;
    QString accountUserName() const;

    void checkCredentialState();
    // Signs in to (or creates) the account, then goes on as `continueWithAccount`.
    void signIn(const QString &userName, const QString &password);
    void signUp(const QString &userName, const QString &password);
    // With the account's session: its profile is read and remembered (signed in), or a new one is asked
    // for (`NeedsProfile`).
    void continueWithAccount();
    // The first sign-in's profile: the public user name and the names shown beside it.
    void createProfile(const QString &userName, const QString &firstName, const QString &lastName);
    void signOut();
    // The signed-in user's profile changed: the remembered fields are read again from the service.
    void refreshRemembered();

    // The profile user name rule of the service: 3 to 32 of a-z, 0-9, '.' and '_'.
    static bool isValidUserName(const QString &userName);

signals:
    void changed();
    void signedIn(const QString &viewerUserRecordName);
    // The signed-in user's own profile was read again (after an edit): its photo may have changed.
    void ownProfileChanged();
    void signedOut();

private:
    // Signs the account in (or up, as `newAccount` says), then reads or makes its profile.
    void authenticate(const QString &userName, const QString &password, bool newAccount);
    void readOwnProfile(const QString &accountUserRecordName, bool fromCheck, const QString &remembered);
    void rememberProfile(const QString &viewer, const CommunityIdentity::Fields &fields);
    void becomeSignedIn(const QString &viewer);
    void fail(const QString &problem, State state = State::SignedOut);
    void setState(State state);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    std::unique_ptr<foundation::OperationQueue> m_queue;
    CommunityAccount *m_account;
    CommunityIdentity m_identity;
    State m_state = State::SignedOut;
    QString m_viewer;
    bool m_isAdmin = false;
    QString m_problem;
    QImage m_photo;
    QTemporaryDir m_assets;    // the own photo as downloaded, read and removed
    quint64 m_generation = 0;  // answers of an older step are dropped
    std::shared_ptr<int> m_alive;
};

inline constexpr const char *kAccountSuspendedText = "Your account is suspended, please contact admin.";
// An administrator can restore a deleted account, so the text promises nothing final.
inline constexpr const char *kAccountDeletedText = "Your account was deleted by an administrator.";

}  // namespace community::screens
