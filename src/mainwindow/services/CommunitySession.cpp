/*
 * Ties the community's sign-in to the record service account, so both rest on one session. Signals
 * from the account drive the community side: a new session makes it check the remembered user, and
 * a lost one signs it out. Requests go to the account, and whenAnswered() turns its signals into a
 * single callback.
 */
#include "mainwindow/services/CommunitySession.h"

#include "community/screens/CommunitySignIn.h"
#include "sync/RecordServiceAccount.h"

namespace mainwindow {

CommunitySession::CommunitySession(cloudsync::RecordServiceAccount &account, std::shared_ptr<cloud::ServiceTransport> transport,
                                   credentials::SecretStore &secrets, QObject *parent)
    : QObject(parent), m_account(account),
      m_signIn(std::make_unique<community::screens::CommunitySignIn>(std::move(transport), this, secrets))
{
    using community::screens::CommunitySignIn;
    // A session restored or made elsewhere (Settings › Sync): is the remembered user still this account's?
    connect(&m_account, &cloudsync::RecordServiceAccount::signedIn, this, [this] {
        if (m_signIn->state() == CommunitySignIn::State::SignedOut)
            m_signIn->checkCredentialState();
    });
    connect(&m_account, &cloudsync::RecordServiceAccount::changed, this, [this] {
        // While the account is busy, a missing session may only mean that a request is still
        // running, so the community user stays until that has ended.
        if (!m_account.isSignedIn() && !m_account.isBusy() && m_signIn->isSignedIn())
            m_signIn->signOut();
    });
    // Covers a session that was there before the signals were connected.
    m_signIn->checkCredentialState();
}

CommunitySession::~CommunitySession() = default;

bool CommunitySession::hasSession() const
{
    return m_account.isSignedIn();
}

QString CommunitySession::userName() const
{
    return m_account.userName();
}

void CommunitySession::signIn(const QString &userName, const QString &password, Done done)
{
    // Listening starts before the request, so an answer given during the call itself is not
    // missed.
    whenAnswered(std::move(done));
    m_account.signIn(userName, password);
}

void CommunitySession::signUp(const QString &userName, const QString &password, Done done)
{
    whenAnswered(std::move(done));
    m_account.signUp(userName, password);
}

void CommunitySession::whenAnswered(Done done)
{
    // Whichever comes first, a session or the end of the attempt without one, answers once.
    auto answered = std::make_shared<bool>(false);
    // finish is made before the connections exist, so it holds a shared pair that is filled in
    // below.
    auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    auto finish = [answered, connections, done](const QString &problem) {
        if (*answered)
            return;
        *answered = true;
        QObject::disconnect(connections->first);
        QObject::disconnect(connections->second);
        if (done)
            done(problem);
    };
    // An empty text reports success.
    connections->first = connect(&m_account, &cloudsync::RecordServiceAccount::signedIn, this, [finish] { finish(QString()); });
    connections->second = connect(&m_account, &cloudsync::RecordServiceAccount::changed, this, [this, finish] {
        // changed also comes while the request is under way; it is passed over until the account
        // is idle without a session, and the account's own error is preferred to the general text.
        if (!m_account.isBusy() && !m_account.isSignedIn())
            finish(m_account.lastError().isEmpty() ? tr("The account could not be signed in.") : m_account.lastError());
    });
}

}  // namespace mainwindow
