/*
 * Derives the Sync section's texts and focus target from plain fields, without touching a widget.
 */
#include "mainwindow/screens/SyncSectionState.h"

namespace mainwindow {

QString SyncSectionState::accountText() const
{
    // Busy wins over signedIn, so a running sign-out also reads as working.
    if (busy)
        return QStringLiteral("Working…");
    if (signedIn)
        return QStringLiteral("Signed in as %1").arg(userName.isEmpty() ? QStringLiteral("(unknown)") : userName);
    return QStringLiteral("Not signed in");
}

QString SyncSectionState::noteText() const
{
    // An error hides the hints; after it the switch is named before the address, since an address
    // alone would not turn the buttons on.
    if (!error.isEmpty())
        return error;
    if (!syncOn)
        return QStringLiteral("Sync is off: nothing is sent to the service.");
    if (!hasAddress)
        return QStringLiteral("Enter the address of your record service.");
    return {};
}

SyncSectionControl SyncSectionState::focusAfterRequest(SyncSectionControl pressed) const
{
    if (signedIn)
        return canSignOut() ? SyncSectionControl::SignOut : SyncSectionControl::SyncSwitch;
    if (!canSignIn())
        return SyncSectionControl::SyncSwitch;
    return pressed == SyncSectionControl::SignUp ? SyncSectionControl::SignUp : SyncSectionControl::SignIn;
}

}  // namespace mainwindow
