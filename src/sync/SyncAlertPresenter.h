#pragma once

#include <QString>

#include <functional>

namespace cloudsync {

// What the sync manager needs of the window to tell the user about a sync error: an alert with the
// title, the message, "OK" and "Don't Show Again" (which calls `dontShowAgain`). Called on the main
// thread. Implemented by the main window.
class SyncAlertPresenter {
public:
    virtual ~SyncAlertPresenter() = default;
    virtual void showSyncErrorAlert(const QString &title, const QString &message,
                                    std::function<void()> dontShowAgain) = 0;
};

}  // namespace cloudsync
