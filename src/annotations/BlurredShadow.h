#pragma once

#include <QColor>
#include <QPointF>

class QPainter;
class QPainterPath;

namespace annotations {

// The shadow colour a shape gets: black at one third opacity, the platform's default shadow.
QColor defaultShadowColor();

// Draws the soft shadow that `path`, filled with `fill`, casts: the path moved by `offset` and
// blurred with a Gaussian of standard deviation blur / 2, all in the painter's coordinates, in
// `shadowColor` times the fill's opacity (a clear fill casts none). The shadow is rasterised at the
// painter's scale (at most 4 pixels per unit and 16 million pixels, finer is not visible under a blur)
// and drawn as an image, so it works on any paint device, PDF writers included. The painter's state is
// as before afterwards.
void drawBlurredShadow(QPainter &painter, const QPainterPath &path, const QColor &fill, const QPointF &offset,
                       double blur, const QColor &shadowColor = defaultShadowColor());

}  // namespace annotations
