#include "overlay/LayerWindow.h"

#include <cmath>

namespace overlay {

namespace {

// The bands met by [top, bottom], as the span from the first band's top to the last band's bottom.
LayerWindow::Span bandsOver(double top, double bottom)
{
    const double first = std::floor(top / LayerWindow::kBandHeight);
    const double last = std::floor(bottom / LayerWindow::kBandHeight);
    return {first * LayerWindow::kBandHeight, (last + 1) * LayerWindow::kBandHeight};
}

}  // namespace

bool LayerWindow::setVisible(const std::optional<QRectF> &visible)
{
    std::optional<Span> live;
    std::optional<Span> kept;
    if (visible && std::isfinite(visible->top()) && std::isfinite(visible->bottom())) {
        const QRectF r = visible->normalized();
        const double h = r.height();
        live = bandsOver(r.top() - h / 2, r.bottom() + h / 2);
        kept = bandsOver(r.top() - 1.5 * h, r.bottom() + 1.5 * h);
    }
    m_visible = visible;
    if (live == m_live && kept == m_kept)
        return false;
    m_live = live;
    m_kept = kept;
    return true;
}

}  // namespace overlay
