#pragma once

#include "overlay/RecordIndex.h"

#include <QPointF>

#include <optional>

namespace transform {

// How far (squared, in overlay units) a connector end may lie from a record's outline point and still
// attach: about 7.75 units.
inline constexpr double kConnectorTolerance = 60;

// The record a connector end at `point` attaches to: among the index's annotations not hidden under a
// cover, in drawing order, leaving out `excluded`, highlights, underlines, links, existing connectors and
// groups, the one whose outline (turned, grown by the tolerance) holds the point and whose outline point
// nearest to it lies within the tolerance (squared distance); the earlier on equal distances. Null when
// none does.
const overlay::IndexedRecord *connectorTargetAt(const overlay::RecordIndex &index, const QString &excluded,
                                                const QPointF &point, double tolerance = kConnectorTolerance);

// Where an end at `touch` sits on `target` and how it is stored: the nearest outline point (on a line
// target, the point at the fraction of the touch's distance from its first end) and its fractions of
// the target's turned rectangle (for a line, u is that fraction).
struct ConnectorSnap {
    QPointF point;
    QPointF attachment;
};
ConnectorSnap snapOnTarget(const overlay::IndexedRecord &target, const QPointF &touch,
                           const std::optional<std::pair<QPointF, QPointF>> &targetLineEnds);

// The snap indicator's pulse: the next phase (0 to 45 in steps of 5) and the dot's opacity at a phase.
int nextIndicatorPhase(int phase);
double indicatorOpacity(int phase);

}  // namespace transform
