/*
 * Computes the scroll offset that uncovers a form field being edited, or none when it already
 * shows.
 */
#include "forms/builder/FieldScroll.h"

#include <algorithm>

namespace forms::builder {

std::optional<QPointF> fieldScrollOffset(const FieldScrollInput &in)
{
    const double h = in.viewSize.height();
    const double visibleHeight = h - in.keyboardHeight;
    if (in.fieldInView.top() >= 0 && in.fieldInView.bottom() < visibleHeight)
        return std::nullopt;
    const double largest = in.contentHeight - h + in.insets.bottom();
    double y = (in.field.height() * 0.5 + in.field.y()) * in.scale - visibleHeight * 0.5 - in.insets.top() * 0.5;
    y = std::min(y, largest);
    // The start limit is applied last, so content shorter than the view, whose end limit falls
    // before its start, rests at the start.
    if (y <= -in.insets.top())
        y = -in.insets.top();
    return QPointF(in.offsetX, y);
}

}  // namespace forms::builder
