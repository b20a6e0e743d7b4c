#pragma once

#include <QByteArray>
#include <QPainterPath>

#include <optional>
#include <vector>

namespace ink {

// A stroke as its centre line drawn with a round pen (round caps and joins) instead of its filled
// outline: a vector device (a PDF) keeps it in a fraction of the numbers. One piece per run of
// segments of about the same width; a stroke of one width is one piece.
struct CentreLinePiece {
    double width = 0;
    QPainterPath path;  // open, in the outline's coordinates
};

// The smooth curve through the samples' centres (appendCubicCurves), each segment written as a straight
// line where the curve stays within the straightness tolerance of it, and the segments grouped into
// pieces whose widths stay within a few percent of the piece's first. Only for samples that give back
// the stored outline (`drawpoints` and `drawpaths` of one record, two samples or more): otherwise, and
// for outlines that are not such a stroke, nothing, and the outline is to be filled as usual.
std::optional<std::vector<CentreLinePiece>> centreLineOfStoredInk(const QByteArray &drawpoints,
                                                                 const QByteArray &drawpaths);

// How far (points of the outline's space) a segment's curve may leave its chord for the segment to be
// written straight: half the pen's width, within which the centre line never leaves the stroke's own
// band, and never more than kMostStraightnessTolerance.
inline constexpr double kMostStraightnessTolerance = 0.75;
double straightnessTolerance(double width);

}  // namespace ink
