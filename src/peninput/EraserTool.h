#pragma once

#include "peninput/EraserSession.h"
#include "peninput/PointerTool.h"

#include <functional>

namespace peninput {

// The eraser: a sweep over the overlay's records (EraserSession) that marks what it passes, deleted as
// one step on release and restored on a cancel. With the options' auto-deselect on, the eraser tool (not
// a pen's eraser end) hands back to the previous brush once it erased.
class EraserTool final : public PointerTool {
public:
    struct Parts {
        EraserSession *session = nullptr;
        // The eraser options panel's options, read as a sweep begins; none: the defaults.
        std::function<std::optional<EraserOptions>()> options;
        // The eraser options ask the tool to switch back to the previous brush.
        std::function<void()> leaveEraser;
        // What the overlay draws around the records changed (the lasso, the link underlines).
        std::function<void()> sweepMoved;
        std::function<void()> sweepEnded;
    };
    explicit EraserTool(Parts parts) : m_parts(std::move(parts)) {}

    void press(const ui::PointerSample &sample) override;
    void move(const QList<ui::PointerSample> &samples) override;
    void release() override;
    void cancel() override;

private:
    Parts m_parts;
    QPointF m_previous;
    bool m_eraserEnd = false;
    bool m_cancelled = false;
};

}  // namespace peninput
