#pragma once

#include "overlay/FloatingViewDelegate.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QStringList>

namespace editor {

// The replay of recorded edits as the editor's views ask about it. The replay itself lives above the
// editor (media/replay) and installs itself with NoteEditorController::setReplaySource; without one the
// editor answers "not replaying". Main thread only.
class ReplaySource {
public:
    virtual ~ReplaySource() = default;
    virtual bool isReplaying() const = 0;
    virtual QStringList replayInsertedIDs() const = 0;
    virtual QList<overlay::ReplayTempAnnotation> replayTempAnnotations() const = 0;
    // The notebook's paragraph cells as they were when the replay began, by paragraph record name: where
    // the paragraphs still to come are drawn faintly.
    virtual QHash<QString, QRectF> tempCellFrames() const { return {}; }
};

}  // namespace editor
