#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/foundation/Result.h"

#include <QDateTime>
#include <QString>

#include <functional>

namespace cloud {

class ServiceTransport;

// A signed-in session as the service made it. The token is a secret: it goes to the credential store
// and into request headers, never into logs or settings files.
struct ServiceSession {
    QString userRecordName;
    QString userName;
    QString sessionToken;
    QDateTime expiresAt;
};

using SessionCompletion = std::function<void(foundation::Result<ServiceSession, CloudError>)>;

// Sign-up, sign-in and sign-out with a user name and password. Completions run on the network thread.
// A name already taken fails with ConstraintViolation; a wrong name or password with NotAuthenticated.
void signUp(ServiceTransport &transport, const QString &userName, const QString &password, SessionCompletion done);
void signIn(ServiceTransport &transport, const QString &userName, const QString &password, SessionCompletion done);
// Ends the endpoint's session at the service (its token stops working there).
void signOut(ServiceTransport &transport, std::function<void(const std::optional<CloudError> &)> done);

}  // namespace cloud
