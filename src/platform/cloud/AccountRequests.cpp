/*
 * Sends the account requests and turns their replies into completions. signUp and signIn differ
 * only in the path they give to sendCredentials, which posts the name and password and builds a
 * ServiceSession from the answer; signOut passes on just the reply's error. The completions are
 * called unchecked, so callers must supply one.
 */
#include "platform/cloud/AccountRequests.h"

#include "platform/cloud/ServiceTransport.h"

#include <QJsonObject>

namespace cloud {

namespace {

void sendCredentials(ServiceTransport &transport, const char *path, const QString &userName,
                     const QString &password, SessionCompletion done)
{
    const QJsonObject body{{QStringLiteral("userName"), userName}, {QStringLiteral("password"), password}};
    // Sent with Authentication::None, as the session is what this request is meant to obtain.
    transport.post(
        QLatin1String(path), body,
        [done = std::move(done)](ServiceTransport::Reply reply) {
            if (reply.error) {
                done(*reply.error);
                // Returning here keeps `done` to a single call per reply.
                return;
            }
            ServiceSession session;
            session.userRecordName = reply.body.value(QLatin1String("userRecordName")).toString();
            session.userName = reply.body.value(QLatin1String("userName")).toString();
            session.sessionToken = reply.body.value(QLatin1String("sessionToken")).toString();
            // JSON numbers are doubles, which hold whole milliseconds exactly up to 2^53, far
            // beyond present dates. As an example, 86400000 becomes 2 January 1970, 00:00 UTC.
            session.expiresAt = QDateTime::fromMSecsSinceEpoch(
                static_cast<qint64>(reply.body.value(QLatin1String("expiresAt")).toDouble()), Qt::UTC);
            // Absent fields read as empty strings, so an answer without a record name or token
            // becomes an error instead of a session that could not be used. The user name and
            // expiry are not required.
            if (session.userRecordName.isEmpty() || session.sessionToken.isEmpty()) {
                done(CloudError{ErrorCode::InternalError, QStringLiteral("The service's answer holds no session."), {}, {}});
                return;
            }
            done(std::move(session));
        },
        ServiceTransport::Authentication::None);
}

}  // namespace

void signUp(ServiceTransport &transport, const QString &userName, const QString &password, SessionCompletion done)
{
    sendCredentials(transport, "/v1/accounts/signup", userName, password, std::move(done));
}

void signIn(ServiceTransport &transport, const QString &userName, const QString &password, SessionCompletion done)
{
    sendCredentials(transport, "/v1/accounts/signin", userName, password, std::move(done));
}

// The body is empty, so the session to end is not named in it. `done` gets no error on success,
// and nothing stored locally is cleared by this function itself.
void signOut(ServiceTransport &transport, std::function<void(const std::optional<CloudError> &)> done)
{
    transport.post(QStringLiteral("/v1/accounts/signout"), QJsonObject{},
                   [done = std::move(done)](ServiceTransport::Reply reply) { done(reply.error); });
}

}  // namespace cloud
