#include "annotations/layers/LayerGeometry.h"

#include "annotations/ImageData.h"
#include "persistence/GeometryHelpers.h"
#include "values/RecordAngles.h"

#include <algorithm>
#include <cmath>

namespace annotations {

namespace {

double usableScale(double s)
{
    return std::isfinite(s) && s != 0 ? s : 1;
}

}  // namespace

double layerRadians(double degrees)
{
    return values::recordRadians(degrees);
}

LayerGeometry layerGeometry(const LayerPlacement &p)
{
    const double x = p.bound.x(), y = p.bound.y(), w = p.bound.width(), h = p.bound.height();
    const double sx = usableScale(p.scaleX), sy = usableScale(p.scaleY);
    const double theta = layerRadians(p.degrees);

    LayerGeometry g;
    g.layerBounds = QRectF(0, 0, w / sx, h / sy);
    QTransform rotation;
    rotation.rotateRadians(theta);
    g.layerTransform = rotation;
    if (sx != 1 || sy != 1)
        g.layerTransform.scale(sx, sy);
    // A record on a flash card is drawn on the card's side, whose origin is the card's top-left corner:
    // both its layer and its view are placed relative to it, so it shows where it lies on the page.
    const QPointF origin = p.flashCardOrigin.value_or(QPointF(0, 0));
    g.layerPosition = QPointF(x, y) - origin;

    g.viewBounds = QRectF(0, 0, w, h);
    g.viewTransform = rotation;
    const auto corners = persistence::rotatedRectCorners(x, y, w, h, float(p.degrees), 0);
    g.viewCenter = (corners[0] + corners[1] + corners[2] + corners[3]) / 4 - origin;
    g.viewPosition = g.viewCenter - rotation.map(QPointF(w / 2, h / 2));
    return g;
}

double tiledContentsScale(double scale)
{
    return std::max(2.0, std::min(2 * scale, 12.0));
}

double tiledTileEdgePixels(double contentsScale)
{
    return imageTileEdge * contentsScale;
}

}  // namespace annotations
