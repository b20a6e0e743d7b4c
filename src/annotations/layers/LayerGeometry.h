#pragma once

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <optional>

namespace annotations {

// What places a record on the overlay, as read from it.
struct LayerPlacement {
    QRectF bound;        // the stored rectangle, in stacked page space
    double degrees = 0;  // rotation about the rectangle's origin; positive turns clockwise
    double scaleX = 1;
    double scaleY = 1;
    // The origin of the flash-card group the record sits on; nothing when it sits on none. The layer and
    // the view of a record on a card are placed in the card's coordinates.
    std::optional<QPointF> flashCardOrigin;
};

// Where the layer and the view of a record go. Both turn about the record's origin (x, y): the layer
// through its anchor at its own origin, the view through a centre placed where the rectangle's centre
// lands after the turn.
struct LayerGeometry {
    QRectF layerBounds;         // (0, 0, w / sx, h / sy): the unscaled content
    QPointF layerPosition;      // where the layer's origin goes
    QTransform layerTransform;  // rotation by the angle, after scaling by (sx, sy)
    QRectF viewBounds;          // (0, 0, w, h)
    QPointF viewCenter;
    QTransform viewTransform;  // rotation by the angle
    QPointF viewPosition;      // where the view's origin goes so that its centre lands on viewCenter
};

// The angle in radians, with pi taken as values::kRecordPi as everywhere records are turned.
double layerRadians(double degrees);

// A scale of 0 or one that is not finite counts as 1, so a damaged record never gives endless bounds.
LayerGeometry layerGeometry(const LayerPlacement &placement);

// The contents scale of an image layer for the editor's zoom times the screen scale: twice that, at
// least 2 and at most 12.
double tiledContentsScale(double scale);
// The edge of an image layer's tiles in pixels at that contents scale (504 points).
double tiledTileEdgePixels(double contentsScale);

}  // namespace annotations
