#pragma once

#include "platform/pdf/FillableForm.h"

#include <QSizeF>

#include <optional>

namespace forms::fill {

// How a go-to destination is shown: the scale (pixels per point) and the point of the page (its space,
// y up) that comes to the view's top-left corner. A destination that names no top goes to the page's
// top; one that names no left keeps the view's horizontal place (no `left`).
struct DestinationView {
    double scale = 1;
    std::optional<double> left;
    double top = 0;
    bool operator==(const DestinationView &) const = default;
};

// The view a destination asks for in a viewport of `viewport` pixels at `scale`, on a page of
// `pageSize` points. A zoom of 1 is `baseScale` (the screen's 100 %); the fit kinds fit the page, its
// width, its height or the named rectangle into the viewport; the scale stays between 0.25 and 8.
DestinationView destinationView(const pdf::FieldAction &destination, const QSizeF &pageSize, const QSizeF &viewport,
                                double scale, double baseScale);

}  // namespace forms::fill
