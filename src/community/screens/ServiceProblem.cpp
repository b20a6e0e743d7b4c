#include "community/screens/ServiceProblem.h"

#include <QCoreApplication>

namespace community::screens {

bool isServiceAway(const cloud::CloudError &error)
{
    return error.code == cloud::ErrorCode::NetworkFailure || error.code == cloud::ErrorCode::ServiceUnavailable ||
           error.code == cloud::ErrorCode::RequestRateLimited || error.code == cloud::ErrorCode::ZoneBusy;
}

QString serviceProblemText(const cloud::CloudError &error)
{
    if (isServiceAway(error))
        return QCoreApplication::translate("community", kServiceAwayText);
    if (error.code == cloud::ErrorCode::NotAuthenticated)
        return QCoreApplication::translate("community", "Your session has ended. Please sign in again.");
    return error.message.isEmpty() ? QCoreApplication::translate("community", "The community service refused the request.")
                                   : error.message;
}

}  // namespace community::screens
