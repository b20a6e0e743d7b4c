/*
 * Turns a PDF go-to destination into a zoom and a top-left point for the viewport. The fit name
 * picks the branch; each starts from the present scale and replaces it only when the sizes it
 * needs are known.
 */
#include "forms/fill/DestinationView.h"

#include <algorithm>

namespace forms::fill {

DestinationView destinationView(const pdf::FieldAction &d, const QSizeF &pageSize, const QSizeF &viewport,
                                double scale, double baseScale)
{
    DestinationView view;
    view.scale = scale;
    const bool hasPage = pageSize.width() > 0 && pageSize.height() > 0;
    const bool hasViewport = viewport.width() > 0 && viewport.height() > 0;
    // The smaller ratio wins so that both sides fit: 612 x 792 points in 900 x 700 pixels gives
    // min(1.47, 0.88) = 0.88.
    const auto fit = [&](double w, double h) {
        if (w > 0 && h > 0 && hasViewport)
            view.scale = std::min(viewport.width() / w, viewport.height() / h);
    };
    if (d.fit == QLatin1String("XYZ")) {
        if (d.zoom)
            view.scale = *d.zoom * baseScale;
        view.left = d.left;
        view.top = d.top.value_or(pageSize.height());
    } else if (d.fit == QLatin1String("FitH") || d.fit == QLatin1String("FitBH")) {
        if (hasPage && hasViewport)
            view.scale = viewport.width() / pageSize.width();
        view.left = 0;
        view.top = d.top.value_or(pageSize.height());
    } else if (d.fit == QLatin1String("FitV") || d.fit == QLatin1String("FitBV")) {
        if (hasPage && hasViewport)
            view.scale = viewport.height() / pageSize.height();
        view.left = d.left;
        view.top = pageSize.height();
    } else if (d.fit == QLatin1String("FitR") && !d.fitRect.isEmpty()) {
        fit(d.fitRect.width(), d.fitRect.height());
        view.left = d.fitRect.left();
        view.top = d.fitRect.bottom();  // y up: the rectangle's top edge
    } else {
        // Also reached by unknown fit names and by a FitR whose rectangle is empty.
        if (hasPage)
            fit(pageSize.width(), pageSize.height());
        view.left = 0;
        view.top = pageSize.height();
    }
    // Limits a scale that was merely kept as well, so the result can differ from `scale` even when
    // nothing was fitted.
    view.scale = std::clamp(view.scale, 0.25, 8.0);
    return view;
}

}  // namespace forms::fill
