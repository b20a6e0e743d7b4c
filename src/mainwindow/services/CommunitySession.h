#pragma once

#include "community/screens/CommunityAccount.h"

#include <QObject>

#include <memory>

namespace cloud {
class ServiceTransport;
}
namespace cloudsync {
class RecordServiceAccount;
}
namespace credentials {
class SecretStore;
}
namespace community::screens {
class CommunitySignIn;
}

namespace mainwindow {

// The window's community sign-in over the sync's account: signing in from the community pane signs in
// the account the notes sync with, and a sign-out of that account signs out of the community too. The
// remembered community user is checked whenever the account gets a session (at start, once the
// keyring answered). Notes flavour only.
class CommunitySession : public QObject, public community::screens::CommunityAccount {
    Q_OBJECT
public:
    CommunitySession(cloudsync::RecordServiceAccount &account, std::shared_ptr<cloud::ServiceTransport> transport,
                     credentials::SecretStore &secrets, QObject *parent = nullptr);
    ~CommunitySession() override;

    community::screens::CommunitySignIn &signIn() { return *m_signIn; }

    bool hasSession() const override;
    QString userName() const override;
    void signIn(const QString &userName, const QString &password, Done done) override;
    void signUp(const QString &userName, const QString &password, Done done) override;

private:
    void whenAnswered(Done done);

    cloudsync::RecordServiceAccount &m_account;
    std::unique_ptr<community::screens::CommunitySignIn> m_signIn;
};

}  // namespace mainwindow
