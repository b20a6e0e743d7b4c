#pragma once

#include <QString>

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

inline constexpr const char *kFirstRunTipShownKey = "iconviewtutorialshowed";
inline constexpr const char *kFirstRunTipPicture = ":/tutorial/iphone go to files tutorial.gif";
inline constexpr const char *kFirstRunTipText =
    "To go back to your PDF files, swipe up on the squares at the bottom of the screen.";
// After a note opened, the tip waits this long before it shows.
inline constexpr int kFirstRunTipDelayMs = 500;

// The tip shown over the note the first time one opens while the window has the phone layout, once per
// installation: true when it is to be shown now, and then it is marked as shown.
bool takeFirstRunTip(foundation::UserDefaults &defaults, bool phoneIdiom);

}  // namespace mainwindow
