/*
 * Turns one held left press into either a drag of the selection or a tap, with m_press as the only
 * state of its own between calls. The press is stored first, moves start and feed the transform
 * session once the pointer has gone far enough, and the release ends the session and reports a tap
 * only if no drag ran.
 */
#include "editor/SelectionPressDrag.h"

#include "overlay/FloatingView.h"
#include "overlay/SelectionGeometry.h"
#include "transform/SelectionTransformSession.h"

#include <QPolygonF>

#include <cmath>

namespace editor {

namespace {

// How far (in view pixels) a pressed mouse moves before the press becomes a drag of the selection.
constexpr double kDragStartDistance = 3;

}  // namespace

SelectionPressDrag::SelectionPressDrag(transform::SelectionTransformSession &transform,
                                       overlay::FloatingView &overlay, std::function<double()> zoom)
    : m_transform(transform), m_overlay(overlay), m_zoom(std::move(zoom))
{
}

void SelectionPressDrag::press(const QPointF &viewPoint, const QPointF &notePoint, bool grabbed,
                               bool onSelection, Qt::KeyboardModifiers modifiers)
{
    // With a lasso round the selection only a press inside its loop grabs (see grabAt).
    m_press = Press{viewPoint, notePoint, grabbed, onSelection, grabbed && !m_overlay.lassoPath().isEmpty(),
                    modifiers};
}

void SelectionPressDrag::move(const QPointF &viewPoint, const QPointF &notePoint, bool keepRatio)
{
    if (!m_press)
        return;
    if (!m_transform.isRunning()) {
        const QPointF moved = viewPoint - m_press->viewPoint;
        // The distance is the straight line from the press: a move by (2, 2) is about 2.83 and
        // starts nothing, (3, 0) starts the drag.
        if (!m_press->grabbed || std::hypot(moved.x(), moved.y()) < kDragStartDistance)
            return;
        // A refused start clears `grabbed`, so later moves of this press do not try again.
        if (!m_transform.beginDrag(m_press->notePoint, m_zoom())) {
            m_press->grabbed = false;
            return;
        }
        m_transform.changeDrag(m_press->notePoint, false);
    }
    m_transform.changeDrag(notePoint, keepRatio);
}

void SelectionPressDrag::release()
{
    if (!m_press)
        return;
    // Read before end(), and the press is cleared before the callbacks, so a tap handler finds no
    // press held.
    const bool dragged = m_transform.isRunning();
    const Press press = *m_press;
    m_press.reset();
    m_transform.end();
    if (dragged)
        return;
    if (press.inLasso && m_lassoTapped) {
        m_lassoTapped(QPolygonF(overlay::lassoLoop(m_overlay.lassoPath())).boundingRect());
        return;
    }
    if (press.onSelection && m_tapped)
        m_tapped(press.viewPoint, press.modifiers);
}

void SelectionPressDrag::reset()
{
    m_press.reset();
}

}  // namespace editor
