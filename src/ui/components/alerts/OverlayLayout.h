#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace components {

// Where the parts of each overlay sit within an overlay of the given size, in its own coordinates.

struct LoadingOverlayLayout {
    QRectF indicator;
    std::optional<QRectF> message;
};
LoadingOverlayLayout loadingOverlayLayout(const QSizeF &overlay, bool hasMessage);

struct GuideOverlayLayout {
    QRectF panel;
    QRectF picture;
    std::optional<QRectF> title;
    std::optional<QRectF> message;
    std::optional<QRectF> button;  // takes the message's place when there is none
};
GuideOverlayLayout guideOverlayLayout(const QSizeF &overlay, bool hasTitle, bool hasMessage, bool hasButton);

struct DownloadGuideOverlayLayout {
    QRectF picture;
    std::optional<QRectF> title;
    std::optional<QRectF> button;
};
DownloadGuideOverlayLayout downloadGuideOverlayLayout(const QSizeF &overlay, bool hasTitle, bool hasButton);

// A rectangle of the given size whose centre is the point.
QRectF rectCenteredAt(const QPointF &center, const QSizeF &size);

}  // namespace components
