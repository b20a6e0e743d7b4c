/*
 * Works out the zoom and scroll offset that bring a box wholly across the view. It changes its own
 * copy of the viewport and returns that; the caller applies it to the real view.
 */
#include "pdfcontent/editing/ParagraphZoom.h"

#include <algorithm>

namespace pdfcontent {

namespace {

constexpr double kMargin = 30;  // note points either side of the paragraph

}  // namespace

std::optional<canvas::NoteViewport> zoomedToParagraph(canvas::NoteViewport viewport, const QRectF &noteBox,
                                                      double keyboardHeight)
{
    if (!noteBox.isValid())
        return std::nullopt;
    const double viewWidth = viewport.viewSize().width();
    const double left = viewport.viewPointOf(noteBox.topLeft()).x();
    const double width = noteBox.width() * viewport.zoomScale();
    // Just the sides count: a box that runs off the top or bottom but fits across gives no zoom.
    if (viewWidth <= 0 || (left >= 0 && width <= viewWidth && left + width <= viewWidth))
        return std::nullopt;

    viewport.setZoomScale(viewWidth / (noteBox.width() + 2 * kMargin));
    // Read back because the zoom may have been limited, and the offsets below must match the scale
    // that holds.
    const double scale = viewport.zoomScale();  // within the view's zoom limits
    const double shownHeight = viewport.viewSize().height() - std::max(0.0, keyboardHeight);
    const double insetTop = viewport.contentInsets().top();
    // At scale 1 without insets, a box from 500 to 600 in a shown height of 700 gives 550 - 350 =
    // 200, which puts its middle at 350.
    const double y = (noteBox.top() + noteBox.height() * 0.5) * scale - shownHeight * 0.5 - insetTop * 0.5;
    const double x = (noteBox.left() - kMargin) * scale;
    viewport.setContentOffset(QPointF(x, y));  // kept within the content by the viewport
    return viewport;
}

}  // namespace pdfcontent
