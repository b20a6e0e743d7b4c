/*
 * Sorts a cloud error into a passing outage or a refusal and turns it into one text for the user;
 * the outage test runs first, so its fixed text wins over any message the error carries.
 */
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
    // The community reads through the account and switch of the sync (Settings › Sync).
    if (error.code == cloud::ErrorCode::NotAuthenticated)
        return QCoreApplication::translate("community", "Sign in to see the community. The record service is chosen in Settings › Sync.");
    if (error.code == cloud::ErrorCode::SyncDisabled)
        return QCoreApplication::translate("community", "Sync is off, and the community goes through it: turn it on in Settings › Sync.");
    // Other codes show the error's own message as it came, untranslated; an empty message falls
    // back to the general sentence, so the result is not blank.
    return error.message.isEmpty() ? QCoreApplication::translate("community", "The community service refused the request.")
                                   : error.message;
}

}  // namespace community::screens
