#include "mainwindow/screens/SyncSectionState.h"

namespace mainwindow {

QString SyncSectionState::accountText() const
{
    if (busy)
        return QStringLiteral("Working…");
    if (signedIn)
        return QStringLiteral("Signed in as %1").arg(userName.isEmpty() ? QStringLiteral("(unknown)") : userName);
    return QStringLiteral("Not signed in");
}

QString SyncSectionState::noteText() const
{
    if (!error.isEmpty())
        return error;
    if (!syncOn)
        return QStringLiteral("Sync is off: nothing is sent to the service.");
    if (!hasAddress)
        return QStringLiteral("Enter the address of your record service.");
    return {};
}

}  // namespace mainwindow
