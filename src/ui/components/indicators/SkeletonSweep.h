#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <optional>

class QWidget;

namespace components {

// The loop of a skeleton placeholder's band of colour: the three colour stops move from
// startLocations to endLocations along an ease-in-ease-out curve in movingAnimationDuration, then
// rest at startLocations for delayBetweenAnimationLoops, again and again. Locations are fractions of
// the gradient's width (0 = left edge, 1 = right edge) and may lie outside 0...1.
struct SkeletonSweep {
    QList<double> startLocations{-1.0, -0.5, 0.0};
    QList<double> endLocations{1.0, 1.5, 2.0};
    double movingAnimationDuration = 0.6;
    double delayBetweenAnimationLoops = 0.5;

    double loopDuration() const { return movingAnimationDuration + delayBetweenAnimationLoops; }
    // The stop locations `elapsed` seconds after the sweep started, while they move; nothing while
    // the sweep rests (the gradient then shows its own locations).
    std::optional<QList<double>> movingLocationsAt(double elapsed) const;
};

// A horizontal gradient across `frame` through `colors` at `locations` (fractions of the frame's
// width), the end colours continuing beyond the outer stops.
QLinearGradient skeletonGradient(const QRectF &frame, const QList<QColor> &colors,
                                 const QList<double> &locations);

// The outline that masks a skeleton: the union of the given views' outlines in the skeleton's
// coordinates (a view cut to a shape contributes the shape, any other its frame). Fails, naming the
// view, when one of them is not a direct child of the skeleton.
struct SkeletonMaskResult {
    QPainterPath path;
    const QWidget *notSubview = nullptr;
};
SkeletonMaskResult skeletonMaskPath(const QWidget &skeleton, const QList<QWidget *> &views);
// The message for a masking view that is not a child of the skeleton.
QString skeletonMaskingFailureMessage(const QWidget *view, const QWidget &skeleton);

}  // namespace components
