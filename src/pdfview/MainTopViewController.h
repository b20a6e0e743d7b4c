#pragma once

#include <QString>

#include <functional>

namespace pdfview {

// What the PDF view needs of the main window's controller, which a later subsystem implements: alerts,
// waiting for the running synchronisation, and whether the note container is on screen.
class MainTopViewController {
public:
    virtual ~MainTopViewController() = default;
    // An alert without title, with one "OK" button.
    virtual void showAlert(const QString &message) = 0;
    // An alert without title with two buttons (the first the default, the second the cancel one); both
    // hand their title to `handler`.
    virtual void showTwoButtonAlert(const QString &message, const QString &first, const QString &second,
                                    std::function<void(const QString &title)> handler) = 0;
    // Waits until the running synchronisation has settled, then calls `completion` with a message; never
    // calls it when no synchronisation has started.
    virtual void showSyncProgress(std::function<void(const QString &message)> completion) = 0;
    // Whether the note container (`noteViewController`) exists and is on screen.
    virtual bool isNoteContainerOnScreen() = 0;
};

}  // namespace pdfview
