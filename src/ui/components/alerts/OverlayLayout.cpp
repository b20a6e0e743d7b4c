/*
 * Computes fixed-size frames for the parts of each overlay, all centred on the overlay's middle
 * axis. The main picture goes in the centre and the other parts hang at set distances below it;
 * parts that are not wanted stay empty optionals. Sizes do not shrink with the overlay, so in a
 * small one frames can reach past its edges.
 */
#include "ui/components/alerts/OverlayLayout.h"

namespace components {

namespace {

QPointF centerOf(const QSizeF &size)
{
    return {size.width() / 2, size.height() / 2};
}

// Measures from the centre of the rectangle, not from its lower edge.
QPointF below(const QRectF &rect, double distance)
{
    return rect.center() + QPointF(0, distance);
}

}  // namespace

QRectF rectCenteredAt(const QPointF &center, const QSizeF &size)
{
    // For centre (200, 300) and size 60 by 30 the corner is (170, 285).
    return {center.x() - size.width() / 2, center.y() - size.height() / 2, size.width(), size.height()};
}

LoadingOverlayLayout loadingOverlayLayout(const QSizeF &overlay, bool hasMessage)
{
    LoadingOverlayLayout layout;
    layout.indicator = rectCenteredAt(centerOf(overlay), {60, 30});
    if (hasMessage)
        layout.message = rectCenteredAt(below(layout.indicator, 50), {200, 30});
    return layout;
}

GuideOverlayLayout guideOverlayLayout(const QSizeF &overlay, bool hasTitle, bool hasMessage, bool hasButton)
{
    GuideOverlayLayout layout;
    layout.panel = rectCenteredAt(centerOf(overlay), {210, 140});
    layout.picture = rectCenteredAt(centerOf(overlay), {180, 117});
    if (hasTitle)
        layout.title = rectCenteredAt(below(layout.picture, 90), {300, 40});
    if (hasMessage)
        layout.message = rectCenteredAt(below(layout.picture, 140), {300, 50});
    // In an overlay 400 by 600 the picture's centre is at y 300. The title then spans 370 to 410,
    // the message 415 to 465 and the button 480 to 520, or 420 to 460 without a message.
    if (hasButton)
        layout.button = rectCenteredAt(below(layout.picture, hasMessage ? 200 : 140), {300, 40});
    return layout;
}

DownloadGuideOverlayLayout downloadGuideOverlayLayout(const QSizeF &overlay, bool hasTitle, bool hasButton)
{
    DownloadGuideOverlayLayout layout;
    layout.picture = rectCenteredAt(centerOf(overlay), {100, 60});
    if (hasTitle)
        layout.title = rectCenteredAt(below(layout.picture, 50), {300, 40});
    // The button keeps this distance whether or not there is a title.
    if (hasButton)
        layout.button = rectCenteredAt(below(layout.picture, 80), {400, 40});
    return layout;
}

}  // namespace components
