#pragma once

#include "platform/ui/PointerSample.h"

#include <QList>

namespace peninput {

// One tool of the canvas, driven by the pointer that came down while it was chosen: the press, the
// moves (that pointer's samples of one frame, oldest first), then either the release or a cancel (a
// second finger landed, the note scrolled or closes mid-gesture; a release may still follow a cancel).
// Points are in note coordinates. Each tool is given only the parts of the overlay and the store it
// works on. The pen input drives the ink tools (PenTool, EraserTool, ConnectorTool); the editor's
// pointer drives the lasso and the text tool.
class PointerTool {
public:
    virtual ~PointerTool() = default;
    virtual void press(const ui::PointerSample &sample) = 0;
    virtual void move(const QList<ui::PointerSample> &samples) = 0;
    virtual void release() = 0;
    virtual void cancel() = 0;
};

}  // namespace peninput
