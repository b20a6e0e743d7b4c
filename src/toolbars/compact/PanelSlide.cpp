/*
 * Keeps the sheet's offset between 0 and the open offset and turns a drag of the handle into a
 * stop. The press fixes the starting offset, each move is measured from it, and the release
 * answers a stop for the caller to slide to.
 */
#include "toolbars/compact/PanelSlide.h"

#include "toolbars/compact/CycleScroll.h"

#include <algorithm>
#include <cmath>

namespace toolbars {

double PanelSlide::barHeight()
{
    return kHandleHeight + CycleScroll::kCarouselHeight + CycleScroll::kPageHeight;
}

double PanelSlide::openOffset() const
{
    return std::max(0.0, m_paneHeight - barHeight());
}

void PanelSlide::setPaneHeight(double height)
{
    // Read before the height changes, as isOpen compares with the open offset of the old height.
    const bool wasOpen = isOpen();
    m_paneHeight = std::max(0.0, height);
    m_offset = wasOpen ? openOffset() : clamp(m_offset);
}

double PanelSlide::clamp(double offset) const
{
    return std::clamp(offset, 0.0, openOffset());
}

void PanelSlide::setOffset(double offset)
{
    m_offset = clamp(offset);
}

void PanelSlide::beginDrag()
{
    m_dragging = true;
    m_dragStart = m_offset;
    m_travel = 0;
}

double PanelSlide::dragBy(double travelDown)
{
    if (!m_dragging)
        beginDrag();
    // The furthest travel counts, so a drag out and back is no tap.
    m_travel = std::max(m_travel, std::abs(travelDown));
    m_offset = clamp(m_dragStart - travelDown);
    return m_offset;
}

PanelSlide::Stop PanelSlide::endDrag(double velocityDown)
{
    const bool tap = m_travel < kTapSlop;
    m_dragging = false;
    if (tap) {
        // The tap toggles from where the press found the sheet, not from the few points it moved.
        m_offset = m_dragStart;
        return tapTarget();
    }
    if (velocityDown <= -kFlingSpeed)
        return Stop::Open;
    if (velocityDown >= kFlingSpeed)
        return Stop::Closed;
    // In a pane of 670 the open offset is 500: a slow release at 250 opens, at 249 closes.
    return m_offset * 2 >= openOffset() ? Stop::Open : Stop::Closed;
}

}  // namespace toolbars
