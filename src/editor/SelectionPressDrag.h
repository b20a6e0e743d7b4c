#pragma once

#include <QPointF>
#include <QRectF>
#include <Qt>

#include <functional>
#include <optional>

namespace overlay {
class FloatingView;
}
namespace transform {
class SelectionTransformSession;
}

namespace editor {

// A left press that may become a drag of the selection. A press that grabbed the selection or one of its
// handles becomes, once it moves a few pixels, a move, resize or turn of the selection (saved once, on
// release); a press on the selection left in place is a tap: inside a lasso's loop it opens the
// selection's menu over the lasso, elsewhere it is the canvas's tap on the objects (setTapped).
// Main thread; the parts outlive it.
class SelectionPressDrag {
public:
    // `zoom` gives the canvas's zoom scale now.
    SelectionPressDrag(transform::SelectionTransformSession &transform, overlay::FloatingView &overlay,
                       std::function<double()> zoom);

    // A left press at the view and note points: `grabbed` when it took the selection or a handle,
    // `onSelection` when that selection was there before the press.
    void press(const QPointF &viewPoint, const QPointF &notePoint, bool grabbed, bool onSelection,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Whether a press is held (between press and release).
    bool isPressed() const { return m_press.has_value(); }
    // Whether the held press grabbed the selection: the drag that follows is the selection's.
    bool isGrabbing() const { return m_press && m_press->grabbed; }
    // A move of the held press; `keepRatio` (Shift) keeps a resize's proportions.
    void move(const QPointF &viewPoint, const QPointF &notePoint, bool keepRatio);
    // The release of the held press: ends a drag, or is a tap.
    void release();
    // Forgets the held press without its release (the note closes; the transform is ended apart).
    void reset();
    // A tap on the selection left in place, at its view point with the press's modifiers.
    void setTapped(std::function<void(const QPointF &viewPoint, Qt::KeyboardModifiers)> tapped)
    {
        m_tapped = std::move(tapped);
    }
    // A tap inside a lasso's loop, given the loop's bounds (note coordinates).
    void setLassoTapped(std::function<void(const QRectF &lassoBounds)> tapped)
    {
        m_lassoTapped = std::move(tapped);
    }

private:
    struct Press {
        QPointF viewPoint;
        QPointF notePoint;
        bool grabbed = false;
        bool onSelection = false;
        bool inLasso = false;  // grabbed inside the loop of the lasso round the selection
        Qt::KeyboardModifiers modifiers;
    };
    transform::SelectionTransformSession &m_transform;
    overlay::FloatingView &m_overlay;
    std::function<double()> m_zoom;
    std::optional<Press> m_press;
    std::function<void(const QRectF &)> m_lassoTapped;
    std::function<void(const QPointF &, Qt::KeyboardModifiers)> m_tapped;
};

}  // namespace editor
