/*
 * Computes zoom factors and decides when an opening note may still be refitted. start() arms the
 * fit, scaleFor() gives a scale for each new width, and viewTook() records what the view really
 * used, which the next scaleFor() compares with the current zoom.
 */
#include "editor/ZoomPolicy.h"

#include <algorithm>
#include <cmath>

namespace editor {

double ZoomPolicy::clamp(double scale)
{
    if (!std::isfinite(scale) || scale <= 0)
        return 1.0;
    return std::clamp(scale, kMinimum, kMaximum);
}

double ZoomPolicy::openingScale(double viewWidth, double widestPageWidth)
{
    const double room = viewWidth - 2 * kFitMargin;
    // The negated comparisons also reject NaN. A view 832 wide leaves room 800: a page of 600
    // opens at 1.33, one of 400 would need 2 and gets 1.5.
    if (!(room > 1) || !(widestPageWidth > 1) || !std::isfinite(room) || !std::isfinite(widestPageWidth))
        return 1.0;
    return clamp(std::min(room / widestPageWidth, kOpeningMaximum));
}

}  // namespace editor

namespace editor {

void OpeningFit::start()
{
    m_active = true;
    m_lastWidth = -1;
    m_applied.reset();
}

std::optional<double> OpeningFit::scaleFor(double viewWidth, double widestPageWidth, double currentZoom)
{
    if (!m_active)
        return std::nullopt;
    // The tolerance absorbs rounding; a larger difference ends the fit until start() is called
    // again.
    if (m_applied && std::abs(currentZoom - *m_applied) > 1e-9) {
        m_active = false;
        return std::nullopt;
    }
    if (!(viewWidth > 1) || viewWidth == m_lastWidth)
        return std::nullopt;
    m_lastWidth = viewWidth;
    m_applied = ZoomPolicy::openingScale(viewWidth, widestPageWidth);
    return m_applied;
}

void OpeningFit::viewTook(double zoom)
{
    // Without this, a zoom limited by the view would look like the user's own at the next
    // scaleFor().
    if (m_applied)
        m_applied = zoom;
}

std::optional<double> OpeningFit::scaleAt(double viewWidth, double widestPageWidth) const
{
    if (!m_active || m_applied || !(viewWidth > 1))
        return std::nullopt;
    return ZoomPolicy::openingScale(viewWidth, widestPageWidth);
}

}  // namespace editor
