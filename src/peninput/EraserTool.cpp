/*
 * Turns a press, its moves and the release into the begin, previews and commit of an
 * EraserSession. The last position is carried along, so consecutive moves join into one unbroken
 * sweep. After a cancel, moves are ignored until the next press.
 */
#include "peninput/EraserTool.h"

#include "peninput/EraserSweep.h"

namespace peninput {

void EraserTool::press(const ui::PointerSample &sample)
{
    m_eraserEnd = sample.type == ui::PointerType::Eraser;
    m_cancelled = false;
    m_parts.session->begin(m_parts.options ? m_parts.options() : std::nullopt);
    // A sweep without length lets a tap that never moves erase what lies under it.
    m_parts.session->preview(sample.position, sample.position);
    m_previous = sample.position;
}

void EraserTool::move(const QList<ui::PointerSample> &samples)
{
    if (m_cancelled || samples.isEmpty())
        return;
    const QPointF point = samples.last().position;
    m_parts.session->preview(m_previous, point);
    m_previous = point;
    if (m_parts.sweepMoved)
        m_parts.sweepMoved();
}

void EraserTool::release()
{
    if (m_cancelled) {
        m_parts.session->cancel();
    } else {
        m_parts.session->commit();
        // Auto-deselect is the eraser tool's: turning the pen round to its eraser end changes no tool.
        const std::optional<EraserOptions> now = m_parts.options ? m_parts.options() : std::nullopt;
        if (!m_eraserEnd && eraserAutoDeselects(now) && m_parts.leaveEraser)
            m_parts.leaveEraser();
    }
    // Runs after a cancelled stroke too.
    if (m_parts.sweepEnded)
        m_parts.sweepEnded();
}

void EraserTool::cancel()
{
    m_parts.session->cancel();
    m_cancelled = true;
}

}  // namespace peninput
