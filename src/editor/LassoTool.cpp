/*
 * Runs the lasso as a pointer tool, reaching the overlay and the drawing layer only through the
 * callbacks in its Parts. A press opens the loop, and moves and a release count only while it is
 * open.
 */
#include "editor/LassoTool.h"

namespace editor {

void LassoTool::press(const ui::PointerSample &sample)
{
    *m_parts.points = {sample.position};
    m_last = sample;
    m_drawing = true;
    m_parts.loopChanged();
}

void LassoTool::move(const QList<ui::PointerSample> &samples)
{
    if (!m_drawing)
        return;
    for (const ui::PointerSample &sample : samples)
        m_parts.points->append(sample.position);
    // A plain release() carries no sample, so the newest one is kept to supply the tap's point and
    // modifiers.
    if (!samples.isEmpty())
        m_last = samples.last();
    m_parts.loopChanged();
}

void LassoTool::release()
{
    if (!m_drawing)
        return;
    m_drawing = false;
    // The overlay keeps the path as the outline of what it caught, and drops it otherwise.
    const QList<QPointF> loop = *m_parts.points;
    const overlay::LassoOutcome outcome = m_parts.select(loop);
    if (outcome.selection.isEmpty() && loop.size() < overlay::kMinimumLassoPoints)
        m_parts.tapAt(m_last.position, m_last.modifiers);
    m_parts.loopChanged();
}

void LassoTool::releaseAt(const ui::PointerSample &sample)
{
    // Stored first because release() reads it for the tap; the point is not added to the loop.
    m_last = sample;
    release();
}

void LassoTool::cancel()
{
    // A finished loop may be the outline of a selection, so it is left alone.
    if (!m_drawing)
        return;
    m_drawing = false;
    m_parts.points->clear();
    m_parts.loopChanged();
}

}  // namespace editor
