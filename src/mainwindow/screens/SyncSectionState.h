#pragma once

#include <QString>

namespace mainwindow {

// What the Sync section of the settings shows and allows, decided from the switch and the account.
struct SyncSectionState {
    bool syncOn = true;
    bool hasAddress = false;
    bool signedIn = false;
    bool busy = false;
    QString userName;
    QString error;

    // The account line under the switch.
    QString accountText() const;
    // Sign in and sign up need the switch on, an address, and no request on its way.
    bool canSignIn() const { return syncOn && hasAddress && !signedIn && !busy; }
    bool canSignOut() const { return signedIn && !busy; }
    bool showsCredentialFields() const { return !signedIn; }
    // The line under the buttons: the last error, or why the buttons are off.
    QString noteText() const;
};

}  // namespace mainwindow
