#pragma once

#include "overlay/LassoSelection.h"
#include "peninput/PointerTool.h"

#include <QPointF>

#include <functional>

namespace editor {

// The lasso: a press starts the loop, moves add to it, the release hands it to the overlay's lasso
// selection, which selects what it reaches and keeps the loop around it while it caught something; a
// loop too short to select anything is a tap at the release instead. A cancel drops the loop without
// selecting. Main thread.
class LassoTool final : public peninput::PointerTool {
public:
    struct Parts {
        // The loop being drawn: the list the pen input's selection view draws and the overlay keeps as
        // its lasso path.
        QList<QPointF> *points = nullptr;
        // The overlay's lasso selection of a closed loop.
        std::function<overlay::LassoOutcome(const QList<QPointF> &loop)> select;
        // A tap selection at a note point, with the release's modifiers.
        std::function<void(const QPointF &notePoint, Qt::KeyboardModifiers)> tapAt;
        // The loop changed: the layer that draws it repaints.
        std::function<void()> loopChanged;
    };
    explicit LassoTool(Parts parts) : m_parts(std::move(parts)) {}

    // Whether a loop is being drawn (between its press and its release or cancel).
    bool isDrawing() const { return m_drawing; }

    void press(const ui::PointerSample &sample) override;
    void move(const QList<ui::PointerSample> &samples) override;
    void release() override;
    // The release at a sample of its own (the mouse's release carries its point and modifiers).
    void releaseAt(const ui::PointerSample &sample);
    void cancel() override;
    // Forgets the loop being drawn (the note closes) without touching the shared points.
    void reset() { m_drawing = false; }

private:
    Parts m_parts;
    ui::PointerSample m_last;
    bool m_drawing = false;
};

}  // namespace editor
