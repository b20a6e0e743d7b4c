/*
 * Compares one edge or centre line of the current frame with those of other frames, or with the
 * parent's centre, and reports the offset if they nearly meet. The public checks are thin calls
 * into two workers, one for objects and one for the parent, which read the fields the caller has
 * set beforehand. A hit may append a guide line to the shared list. The workers never empty that
 * list, so the caller clears it between rounds.
 */
#include "transform/AlignmentIndicatorViews.h"

#include <algorithm>
#include <cmath>

namespace transform {

namespace {

using Position = AlignmentIndicatorViews::Position;

// Top is the smaller y and Bottom the larger. In frames mirrored to count y upwards, Top is
// therefore the edge nearer the overlay's bottom.
double positionOf(const QRectF &f, Position position)
{
    const double w = std::abs(f.width());
    const double h = std::abs(f.height());
    switch (position) {
    case Position::Left:
        return f.x();
    case Position::Right:
        return f.x() + w;
    case Position::CenterX:
        return f.x() + w * 0.5;
    case Position::Top:
        return f.y();
    case Position::Bottom:
        return f.y() + h;
    case Position::CenterY:
        return f.y() + h * 0.5;
    }
    return 0;
}

// True for positions measured along x, whose guide line runs vertically.
bool isVertical(Position position)
{
    return position == Position::Left || position == Position::Right || position == Position::CenterX;
}

}  // namespace

// With an overlay height of 100, a bound with y 10 and height 20 gets the frame y 100 - 10 - 20 =
// 70, and spans 70 to 90.
AlignmenntIndicatorSubView::AlignmenntIndicatorSubView(std::optional<QString> annot, const QRectF &bound,
                                                       double overlayHeight)
    : frame(bound.x(), overlayHeight - bound.y() - bound.height(), bound.width(), bound.height()),
      annot(std::move(annot))
{
}

AlignmentIndicatorViews &AlignmentIndicatorViews::shared()
{
    static AlignmentIndicatorViews instance;  // made once, safely against a concurrent first use
    return instance;
}

// Keeps the other frames whose target position lies within tolerance of the current one, sorts
// them into those before and after the current frame on the other axis, and picks one. The pick
// goes by nearness on that other axis, not by the smallest offset.
double AlignmentIndicatorViews::objectCheck(Position currentPosition, Position targetPosition, LineForm form)
{
    if (!currentView || !otherViews)
        return noAlignmentOffset;
    const bool vertical = isVertical(currentPosition);
    // The split runs across the compared axis: x positions are compared among frames ordered by y,
    // and the reverse.
    const Position split = vertical ? Position::Top : Position::Left;
    const QRectF current = currentView->frame;
    const double c = positionOf(current, currentPosition);
    const double t = tolerance();
    const double key = positionOf(current, split);

    // Descending by the split key: the first entry before and the last entry after are the nearest.
    QList<SubView> ordered = *otherViews;
    std::stable_sort(ordered.begin(), ordered.end(), [split](const SubView &a, const SubView &b) {
        return positionOf(a->frame, split) > positionOf(b->frame, split);
    });
    QList<SubView> before, after;
    for (const SubView &entry : ordered) {
        if (!entry || entry == currentView)
            continue;
        const double d = positionOf(entry->frame, targetPosition) - c;
        // Both limits are inclusive: with a tolerance of 1.0, a difference of exactly 1.0 still
        // counts.
        if (d < -t || d > t)
            continue;
        const double entryKey = positionOf(entry->frame, split);
        if (entryKey < key)
            before.append(entry);
        else if (entryKey > key)
            after.append(entry);
    }
    if (before.isEmpty() && after.isEmpty())
        return noAlignmentOffset;
    const bool fromBefore = !before.isEmpty();
    // With the current key at 50 and matches at 90, 70, 30 and 10, before holds 30, 10 and after
    // holds 90, 70, so the candidates are 30 and 70, and 30 wins. A match before wins even if one
    // after is closer. Among equal keys the stable sort keeps list order, so the earliest is taken
    // from before and the latest from after.
    const SubView chosen = fromBefore ? before.first() : after.last();
    const QRectF f = chosen->frame;
    const double target = positionOf(f, targetPosition);
    // Subtracting the offset from the current coordinate lands on the target: 100.6 against 100
    // gives 0.6. It never exceeds the tolerance in size, so it can't be mistaken for the 999 of a
    // miss.
    const double offset = c - target;

    // This form draws from the chosen frame to the current one in the same way on either side.
    // When both carry the same annot, or both have none, no line is drawn but the offset is still
    // returned.
    if (form == LineForm::BeforeAlways) {
        if (chosen->annot != currentView->annot) {
            if (currentPosition == Position::Left)
                drawLine(lineColor, positionOf(f, Position::Left), positionOf(f, Position::Top),
                         positionOf(current, Position::Left), positionOf(current, Position::Bottom));
            else if (currentPosition == Position::Right)
                drawLine(lineColor, positionOf(f, Position::Right), positionOf(f, Position::Top),
                         positionOf(current, Position::Right), positionOf(current, Position::Bottom));
            else
                drawLine(lineColor, positionOf(f, Position::Left), positionOf(f, Position::Top),
                         positionOf(current, Position::Right), positionOf(current, Position::Top));
        }
        return offset;
    }
    // The line spans both frames, from the start of the one before to the end of the one after.
    // With the chosen frame at y 10 to 30 and the current one at 50 to 80, it runs from 10 to 80.
    // Its ends use each frame's own coordinate, so it may slant by up to the tolerance.
    if (vertical) {
        if (fromBefore)
            drawLine(lineColor, target, positionOf(f, Position::Top), c, positionOf(current, Position::Bottom));
        else
            drawLine(lineColor, c, positionOf(current, Position::Top), target, positionOf(f, Position::Bottom));
    } else {
        if (fromBefore)
            drawLine(lineColor, positionOf(f, Position::Left), target, positionOf(current, Position::Right), c);
        else
            drawLine(lineColor, positionOf(current, Position::Left), c, positionOf(f, Position::Right), target);
    }
    return offset;
}

// Uses the centre the parent reports and does not work it out from the parent's frame.
double AlignmentIndicatorViews::parentCheck(bool horizontalCentre)
{
    if (!currentView || !parentView)
        return noAlignmentOffset;
    const double c = positionOf(currentView->frame, horizontalCentre ? Position::CenterX : Position::CenterY);
    const double p = horizontalCentre ? parentView->center.x() : parentView->center.y();
    const double d = p - c;
    const double t = tolerance();
    if (d > t || d < -t)
        return noAlignmentOffset;
    // The guide sits on the parent's centre and starts at 0, not at the frame's origin, because
    // lines are in the parent's own coordinates.
    if (horizontalCentre)
        drawLine(lineColor, p, 0, p, parentView->frame.height());
    else
        drawLine(lineColor, 0, p, parentView->frame.width(), p);
    return c - p;
}

// In these names the first position belongs to the current frame and the second to the target.
double AlignmentIndicatorViews::alignCenterXWithCenterX() { return objectCheck(Position::CenterX, Position::CenterX, LineForm::BySide); }
double AlignmentIndicatorViews::alignRightWithCenterX() { return objectCheck(Position::Right, Position::CenterX, LineForm::BySide); }
double AlignmentIndicatorViews::alignLeftWithCenterX() { return objectCheck(Position::Left, Position::CenterX, LineForm::BySide); }
double AlignmentIndicatorViews::alignCenterYWithCenterY() { return objectCheck(Position::CenterY, Position::CenterY, LineForm::BySide); }
double AlignmentIndicatorViews::alignTopWithCenterY() { return objectCheck(Position::Top, Position::CenterY, LineForm::BySide); }
double AlignmentIndicatorViews::alignBottomWithCenterY() { return objectCheck(Position::Bottom, Position::CenterY, LineForm::BySide); }
double AlignmentIndicatorViews::alignLeftWithLeft() { return objectCheck(Position::Left, Position::Left, LineForm::BeforeAlways); }
double AlignmentIndicatorViews::alignRightWithRight() { return objectCheck(Position::Right, Position::Right, LineForm::BeforeAlways); }
double AlignmentIndicatorViews::alignLeftWithRight() { return objectCheck(Position::Left, Position::Right, LineForm::BySide); }
double AlignmentIndicatorViews::alignRightWithLeft() { return objectCheck(Position::Right, Position::Left, LineForm::BySide); }
double AlignmentIndicatorViews::alignTopWithTop() { return objectCheck(Position::Top, Position::Top, LineForm::BeforeAlways); }
double AlignmentIndicatorViews::alignTopWithBottom() { return objectCheck(Position::Top, Position::Bottom, LineForm::BySide); }
double AlignmentIndicatorViews::alignBottomWithBottom() { return objectCheck(Position::Bottom, Position::Bottom, LineForm::BySide); }
double AlignmentIndicatorViews::alignBottomWithTop() { return objectCheck(Position::Bottom, Position::Top, LineForm::BySide); }
double AlignmentIndicatorViews::alignCenterXWithParent() { return parentCheck(true); }
double AlignmentIndicatorViews::alignCenterYWithParent() { return parentCheck(false); }

void AlignmentIndicatorViews::drawLine(const QColor &color, double x1, double y1, double x2, double y2)
{
    // The same switch sets the tolerance, so with lines off the checks still return offsets, over
    // the wider range of 3.0.
    if (!shouldDrawLine)
        return;
    // Colour and width are stored with the line; later changes to lineWidth affect only new lines.
    layersLines.append({QLineF(x1, y1, x2, y2), color, lineWidth});
}

void AlignmentIndicatorViews::removeAllLines()
{
    layersLines.clear();
}

}  // namespace transform
