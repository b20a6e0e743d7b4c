#pragma once

#include <QString>

namespace mainwindow {

// The controls of the Sync section that the keyboard focus is handed back to.
enum class SyncSectionControl { SyncSwitch, SignIn, SignUp, SignOut };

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
    // Where the keyboard focus goes once a request sent from `pressed` is answered (the section's
    // controls are off meanwhile): signed in, to Sign Out, which took the place of Sign In and Sign Up;
    // signed out, to the button pressed, or Sign In after a sign-out; the switch while those are off.
    SyncSectionControl focusAfterRequest(SyncSectionControl pressed) const;
};

}  // namespace mainwindow
