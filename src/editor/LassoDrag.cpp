/*
 * Turns the left button's press, moves and release into a lasso loop kept in the pen input's
 * shared point list. The release passes the loop to the overlay and falls back to a tap when it
 * was too short and caught nothing; each step then refreshes the layer that draws the loop.
 */
#include "editor/LassoDrag.h"

#include "overlay/FloatingView.h"
#include "peninput/FloatingSelectionView.h"

#include <QMouseEvent>

namespace editor {

LassoDrag::LassoDrag(overlay::FloatingView &overlay, peninput::FloatingSelectionView &selectionView,
                     std::function<void(const QPointF &, Qt::KeyboardModifiers)> tapAt)
    : m_overlay(overlay), m_selectionView(selectionView), m_tapAt(std::move(tapAt))
{
}

bool LassoDrag::mouseEvent(QMouseEvent *mouse, const QPointF &notePoint)
{
    // A reference, so edits below reach the list that the selection view draws.
    QList<QPointF> &lasso = peninput::selectionLassoPoints();
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        // Replaces the whole list, which may still hold the outline of an earlier selection.
        lasso = {notePoint};
        m_drawing = true;
        break;
    case QEvent::MouseMove:
        lasso.append(notePoint);
        break;
    default: {
        // Event types other than press and move end up here and finish the loop.
        m_drawing = false;
        // The overlay keeps the path as the outline of what it caught, and drops it otherwise.
        const QList<QPointF> points = lasso;
        const overlay::LassoOutcome outcome = m_overlay.lassoSelect(points, overlay::LassoMode::NoFormFields);
        // Both conditions are needed: a long loop that caught nothing is no tap, and a short one
        // that did catch something keeps its selection.
        if (outcome.selection.isEmpty() && points.size() < overlay::kMinimumLassoPoints)
            m_tapAt(mouse->position(), mouse->modifiers());
        break;
    }
    }
    m_selectionView.refreshLassoLayer();
    return true;
}

void LassoDrag::cancel()
{
    // Without this test, a cancel after the release would wipe the outline kept around a finished
    // selection.
    if (!m_drawing)
        return;
    m_drawing = false;
    peninput::selectionLassoPoints().clear();
    m_selectionView.refreshLassoLayer();
}

}  // namespace editor
