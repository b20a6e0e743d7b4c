#pragma once

#include "platform/ui/PointerSample.h"

#include <QList>

namespace peninput {

// One tool of the pen input, driven by the pointer that came down while it was chosen: the press, the
// moves (that pointer's samples of one frame, oldest first), then either the release or a cancel (a
// second finger landed, or the note closes mid-stroke; a release still follows a cancel). Points are in
// note coordinates. Each tool is given only the parts of the overlay and the store it works on.
class StrokeTool {
public:
    virtual ~StrokeTool() = default;
    virtual void press(const ui::PointerSample &sample) = 0;
    virtual void move(const QList<ui::PointerSample> &samples) = 0;
    virtual void release() = 0;
    virtual void cancel() = 0;
};

}  // namespace peninput
