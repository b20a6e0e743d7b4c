/*
 * Computes the scale and scroll offset for zooming and paging a text page. The functions hold no
 * state: each works only from the values passed in.
 */
#include "textnotes/TextListZoom.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace textnotes {

std::optional<double> zoomStepScale(double scale, bool zoomIn, double minimum, double maximum)
{
    const double target = zoomIn ? std::min(maximum, scale + 0.1) : std::max(minimum, scale - 0.1);
    if (std::abs(target - scale) < 1e-9)
        return std::nullopt;
    return target;
}

QPointF zoomedOffset(const TextListScroll &scroll, double oldScale, double newScale, QPointF anchor, QPointF shift)
{
    const QPointF o = scroll.offset;
    double x = 0;
    if (scroll.bounds.width() <= scroll.pageWidth * newScale) {
        x = o.x() + anchor.x() * newScale / oldScale - anchor.x() - shift.x();
        x = std::min(x, scroll.pageWidth * newScale - scroll.bounds.width() + scroll.insets.right());
        x = std::max(x, -scroll.insets.left());
    }
    double y = o.y() + anchor.y() * newScale / oldScale - anchor.y() - shift.y();
    y = std::min(y, scroll.pageHeight * newScale - scroll.bounds.height() + scroll.insets.bottom());
    // The top bound is applied last so that it wins when the content is shorter than the view: 500
    // in a view of 800 without insets gives -300, then 0.
    y = std::max(y, -scroll.insets.top());
    // An old scale of 0 with an anchor at 0 gives NaN. std::min and std::max hand back their first
    // argument when it is NaN, so x and y must stay first there to reach this test.
    if (std::isnan(x) || std::isnan(y)) {
        qWarning().noquote() << "ITextlistviewcontroller changezoom bug";
        return o;
    }
    return {x, y};
}

QPointF pagedOffset(const TextListScroll &scroll, double scale, double pageHeight, bool up)
{
    const double step = 0.8 * pageHeight * scale;
    double y = scroll.offset.y() + (up ? -step : step);
    y = std::min(y, scroll.pageHeight * scale - scroll.bounds.height() + scroll.insets.bottom());
    y = std::max(y, -scroll.insets.top());
    return {scroll.offset.x(), y};
}

}  // namespace textnotes
