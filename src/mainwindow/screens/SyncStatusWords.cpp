/*
 * Picks one sentence for the Status row: the switch decides first, then the account, and only then
 * the sync's own status.
 */
#include "mainwindow/screens/SyncStatusWords.h"

namespace mainwindow {

QString syncStatusWords(const cloudsync::SyncSummaryStatus &status, bool syncOn, bool signedIn)
{
    using Case = cloudsync::SyncSummaryStatus::Case;
    if (!syncOn)
        return QStringLiteral("Sync is off: changes stay on this computer.");
    // Either sign is enough, so a status left over from an earlier session does not show once the
    // account is signed out.
    if (!signedIn || status.value() == Case::AccountNotAvailable)
        return QStringLiteral("Signed out: sign in to sync this library.");
    switch (status.value()) {
    case Case::InProgress:
        return QStringLiteral("Syncing…");
    case Case::Succeeded:
        return QStringLiteral("Up to date.");
    case Case::NoNetwork:
        return QStringLiteral("No connection to the service: changes are kept here and go once it can be reached.");
    case Case::Error: {
        // The service's or the network's own words, as one sentence before the advice.
        QString reason = status.message().trimmed();
        // Makes the reason end as a sentence: "Host not found" becomes "Host not found." before
        // the advice, while "Try later!" stays as it is and a blank message gets the general
        // wording.
        if (reason.isEmpty())
            reason = QStringLiteral("the service did not answer as expected.");
        else if (!reason.endsWith(u'.') && !reason.endsWith(u'!') && !reason.endsWith(u'?'))
            reason += u'.';
        return QStringLiteral("Sync error: %1 Changes are kept here; check the service address and the connection.")
            .arg(reason);
    }
    case Case::NotStarted:
        return QStringLiteral("Waiting to start.");
    case Case::NotSyncing:
    case Case::Unknown:
    case Case::AccountNotAvailable:
        break;
    }
    return QStringLiteral("Not syncing: sign out and in again if this stays.");
}

}  // namespace mainwindow
