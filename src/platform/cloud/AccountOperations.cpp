/*
 * Two operations that ask the service about the current account through the same GET path and read
 * different parts of the answer. Each begin turns the reply into results and an optional error,
 * hands them to the completion block if one is set, and then finishes the operation with that same
 * error.
 */
#include "platform/cloud/AccountOperations.h"

#include "platform/cloud/ServiceEndpoint.h"

namespace cloud {

void AccountStatusOperation::begin()
{
    // The reply handler holds this pointer, which keeps the operation alive until the answer
    // comes; shared_from_this requires that a shared_ptr already owns it.
    auto self = std::static_pointer_cast<AccountStatusOperation>(shared_from_this());
    get(QStringLiteral("/v1/accounts/current"), [self](ServiceTransport::Reply reply) {
        // Stays as it is for errors other than NotAuthenticated.
        AccountStatus status = AccountStatus::CouldNotDetermine;
        std::optional<CloudError> error = reply.error;
        if (!error) {
            // A missing status, or one that is not a string, compares unequal too and gives
            // TemporarilyUnavailable.
            status = reply.body.value(QLatin1String("status")) == QJsonValue(QStringLiteral("available"))
                         ? AccountStatus::Available
                         : AccountStatus::TemporarilyUnavailable;
        } else if (error->code == ErrorCode::NotAuthenticated) {
            status = AccountStatus::NoAccount;
            // With a session present the service has rejected it, so the error is kept; without
            // one the operation finishes as a success.
            if (!self->transport().endpoint()->hasSession())
                error.reset();  // simply signed out
        }
        if (self->accountStatusCompletionBlock)
            self->accountStatusCompletionBlock(status, error);
        self->finishWith(error);
    });
}

void FetchUserRecordIDOperation::begin()
{
    auto self = std::static_pointer_cast<FetchUserRecordIDOperation>(shared_from_this());
    get(QStringLiteral("/v1/accounts/current"), [self](ServiceTransport::Reply reply) {
        std::optional<RecordID> userRecordID;
        QString userName;
        std::optional<CloudError> error = reply.error;
        if (!error) {
            // A missing or non-string value reads as an empty string, so the one check below
            // covers those cases as well. The user name may be empty without an error.
            const QString name = reply.body.value(QLatin1String("userRecordName")).toString();
            userName = reply.body.value(QLatin1String("userName")).toString();
            if (name.isEmpty())
                error = CloudError{ErrorCode::InternalError, QStringLiteral("The answer names no user."), {}, {}};
            else
                userRecordID = RecordID{name, RecordZoneID::defaultZone()};
        }
        if (self->fetchUserRecordIDCompletionBlock)
            self->fetchUserRecordIDCompletionBlock(userRecordID, userName, error);
        self->finishWith(error);
    });
}

}  // namespace cloud
