#pragma once

#include "ink/LinePoint.h"

#include <QList>
#include <QPainterPath>

namespace annotations {

// The replay of a drawn stroke: which of its points had been drawn at a moment.

// The index of the last point drawn by `time`, over the first n = min(stamps, points) points: −1 when
// n is 0 or the first stamp is later than the time, else the point before the first later stamp (the
// last point when none is later). Stamps are expected not to decrease; times compare as 32-bit floats.
int shownInkIndex(const QList<float> &timestamps, qsizetype pointCount, double time);

// The live outline (strokeOutlinePath: straight joins and round arcs) of the first lastIndex + 1
// points, built afresh; empty for a negative index.
QPainterPath partialInkOutline(const QList<ink::LinePoint> &points, int lastIndex);

}  // namespace annotations
