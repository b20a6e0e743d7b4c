#pragma once

#include <QList>
#include <QStringList>

#include <memory>

namespace persistence {
class CoreObject;
}

namespace overlay {

// A record that the replay of recorded edits brings in later, with the moment on the replay's time line
// (seconds from the recording's start) at which it does.
struct ReplayTempAnnotation {
    std::shared_ptr<persistence::CoreObject> object;  // an annotation or a group (annotations::Moveable)
    double time = 0;
};

// What the overlay asks of its owner (the note editor) about the zoom and the replay of recorded edits.
// The replay itself lives with the editor; while it does not run, the owner answers "not replaying" and
// empty lists. Called on the main thread.
class FloatingViewDelegate {
public:
    virtual ~FloatingViewDelegate() = default;

    // The zoom scale of the canvas that shows the overlay.
    virtual double zoomScale() const = 0;
    // Whether the replay of recorded edits is running.
    virtual bool isReplaying() const = 0;
    // The record names of the records the replay has inserted.
    virtual QStringList replayInsertedIDs() const = 0;
    // The records the replay will bring in, each with its time, in the replay's order.
    virtual QList<ReplayTempAnnotation> replayTempAnnotations() const = 0;
};

}  // namespace overlay
