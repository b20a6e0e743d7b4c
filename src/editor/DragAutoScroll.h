#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QTimer>

#include <functional>
#include <optional>

namespace canvas {
class NoteCanvasView;
}

namespace editor {

// Scrolls the canvas while a drag of the selection holds the pointer near the view's top or bottom edge:
// every 0.1 s, 20 pixels towards that edge until the content's end, and stops when the drag ends. After
// each step the drag follows the pointer to the note point now under it. Main thread; the canvas
// outlives it.
class DragAutoScroll {
public:
    static constexpr int kIntervalMs = 100;
    static constexpr double kEdge = 20;  // view pixels: the band along each edge, and one step
    static constexpr double kStep = 20;

    // Where the view stands, in view pixels (the offset as NoteViewport's, content zoomed).
    struct Scroll {
        double pointerY = 0;  // the pointer, from the view's top
        double offsetY = 0;
        double viewHeight = 0;
        double contentHeight = 0;
        QMarginsF insets;
    };
    // The vertical offset after one step: up within the top band (never above the top inset), down within
    // the bottom band (never past the content's end and the bottom inset); none outside the bands.
    static std::optional<double> nextOffset(const Scroll &scroll);

    // `follow` moves the drag to a view point after a step scrolled.
    DragAutoScroll(canvas::NoteCanvasView &view, std::function<void(const QPointF &viewPoint)> follow);

    // A drag began, or its pointer moved, at this view point: the steps run (again) from now on.
    void pointerAt(const QPointF &viewPoint);
    // The drag ended: no more steps.
    void stop();
    bool isRunning() const { return m_timer.isActive(); }
    // One step: scrolls when the pointer lies in a band and the drag follows; false when nothing moved.
    bool tick();

private:
    canvas::NoteCanvasView &m_view;
    std::function<void(const QPointF &)> m_follow;
    QTimer m_timer;
    QPointF m_pointer;
};

}  // namespace editor
