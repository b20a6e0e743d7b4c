#pragma once

#include <QPointF>

#include <functional>

class QMouseEvent;

namespace overlay {
class FloatingView;
}
namespace peninput {
class FloatingSelectionView;
}

namespace editor {

// The lasso tool's left drag: a press starts the loop, moves add to it, the release hands it to the
// overlay, which selects what it reaches and keeps the loop around it while it caught something; a loop
// too short to select anything is a tap instead. The points are the pen input's shared lasso points,
// which its selection view draws and the overlay holds as its lasso path. Main thread; the parts
// outlive it.
class LassoDrag {
public:
    // `tapAt` makes a tap selection at a view point with the release's modifiers.
    LassoDrag(overlay::FloatingView &overlay, peninput::FloatingSelectionView &selectionView,
              std::function<void(const QPointF &viewPoint, Qt::KeyboardModifiers)> tapAt);

    // Whether a loop is being drawn (between its press and its release).
    bool isDrawing() const { return m_drawing; }
    // A press, move or release of the left button at `notePoint`; always taken.
    bool mouseEvent(QMouseEvent *mouse, const QPointF &notePoint);
    // Drops the loop being drawn, if any, without selecting.
    void cancel();
    // Forgets the loop being drawn (the note closes) without touching the shared points.
    void reset() { m_drawing = false; }

private:
    overlay::FloatingView &m_overlay;
    peninput::FloatingSelectionView &m_selectionView;
    std::function<void(const QPointF &, Qt::KeyboardModifiers)> m_tapAt;
    bool m_drawing = false;
};

}  // namespace editor
