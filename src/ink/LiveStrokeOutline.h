#pragma once

#include "ink/LinePoint.h"

#include <QList>
#include <QPainterPath>

#include <optional>

namespace ink {

// One step of a live outline's way back along its first side: a straight line to `point`, or, with
// radius and both angles present, an arc around `point` from `startAngle` to `endAngle` (radians,
// through increasing angles).
struct OutlineReturnRecord {
    QPointF point;
    std::optional<double> radius;
    std::optional<double> startAngle;
    std::optional<double> endAngle;

    bool isArc() const { return radius && startAngle && endAngle; }
    bool operator==(const OutlineReturnRecord &) const = default;
};

struct StrokeOutlineResult {
    QPainterPath outline;
    // The forward path as it stood after the captured joint, and the way back recorded up to it; empty
    // when nothing was captured.
    QPainterPath partialPath;
    QList<OutlineReturnRecord> returnRecords;
};

// The outline of a stroke while it is drawn: the sides joined by straight lines and round arcs only (no
// curve smoothing), closed with round caps. The state after joint n − tailCount − 1 is captured so that
// a later call can resume there (`partialPath`, `returnRecords` and `resumeIndex` = that joint) and
// recompute only the tail. With `restart`, a negative index or no partial path, it starts afresh.
// `samples` is taken by value: their side points are worked on in the copy.
StrokeOutlineResult strokeOutlinePath(QList<LinePoint> samples, int tailCount,
                                      const std::optional<QPainterPath> &partialPath,
                                      const QList<OutlineReturnRecord> &returnRecords, int resumeIndex,
                                      bool restart);

}  // namespace ink
