#pragma once

#include "platform/pdf/DefaultPageSize.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace textnotes {

// The scroll geometry the text list's zoom and page commands work on: the content offset and insets
// of the view in scaled points, its visible size, and the text page's unscaled size.
struct TextListScroll {
    QPointF offset;
    QSizeF bounds;
    QMarginsF insets;
    double pageWidth = pdf::kDefaultPageWidth;    // cvWidth
    double pageHeight = pdf::kDefaultPageHeight;  // cvHeight: the whole content's height
};

// Zoom In and Zoom Out of a notebook: a tenth up or down, within the limits; none when the scale is at
// its limit already.
std::optional<double> zoomStepScale(double scale, bool zoomIn, double minimum, double maximum);

// The offset after the zoom goes from `oldScale` to `newScale`, keeping the content point under the
// anchor (view content coordinates) under it, less the anchor's own shift: x is 0 while the zoomed page
// is narrower than the view; both are kept within the zoomed content and its insets.
QPointF zoomedOffset(const TextListScroll &scroll, double oldScale, double newScale, QPointF anchor = {},
                     QPointF shift = {});

// Page Up and Page Down: 0.8 of a page (`pageHeight` unscaled) up or down, within the content and its
// insets; x stays.
QPointF pagedOffset(const TextListScroll &scroll, double scale, double pageHeight, bool up);

}  // namespace textnotes
