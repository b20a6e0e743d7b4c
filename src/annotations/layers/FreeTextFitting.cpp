/*
 * Turns text measurements into a new box size or height; an empty result tells the caller to leave
 * the stored one alone.
 */
#include "annotations/layers/FreeTextFitting.h"

#include "persistence/GeometryHelpers.h"

#include <algorithm>
#include <cmath>

namespace annotations {

std::optional<QSizeF> fittingTextBoxSize(int lineCount, const QRectF &frame, double degrees,
                                         const TextBoxMeasure &measure,
                                         const std::optional<QPainterPath> &pageMask)
{
    if (lineCount < 2) {
        const double w = measure.natural.width();
        const double h = std::max(10.0, measure.natural.height());
        if (w <= frame.width() + 0.1 && std::abs(h - frame.height()) <= 0.5)
            return std::nullopt;
        // The widened box is tested at its turned position. Without a page mask nothing counts as
        // leaving the pages, so the box may widen freely.
        const auto corners = persistence::rotatedRectCorners(frame.x(), frame.y(), w, h, float(degrees), 0);
        const bool leavesPages =
            pageMask && !(pageMask->contains(corners[1]) && pageMask->contains(corners[2]));
        if (!leavesPages)
            return QSizeF(std::max(frame.width(), w), h);
    }
    // Reached by wrapped text and by a single line that would leave the pages. The comparison is
    // with the box's own height, not the frame's: fitted 42 against 42.05 changes nothing.
    const double h = std::max(10.0, measure.fittedAtBoxWidth.height());
    if (std::abs(h - measure.boxSize.height()) > 0.1)
        return QSizeF(frame.width(), h);
    return std::nullopt;
}

std::optional<double> fittedFreeTextHeight(double measuredHeight, double storedHeight)
{
    const double h = std::max(10.0, measuredHeight);
    if (std::abs(h - storedHeight) > 0.1)
        return h;
    return std::nullopt;
}

}  // namespace annotations
