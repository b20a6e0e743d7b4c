/*
 * Computes the geometry that results from dragging a line's end or a frame handle.
 * resizeByFrameHandle does so in two passes: it resizes with the raw pointer, asks the alignment
 * guides how far the result is from lining up, shifts the pointer by a small enough offset and
 * resizes again. Its only lasting effect is on the guides object passed in; the other functions
 * just return values.
 */
#include "transform/HandleResize.h"

#include "overlay/HandleGeometry.h"
#include "persistence/GeometryHelpers.h"

#include <cmath>

namespace transform {

namespace {

constexpr double kStraightenWindow = 5;
constexpr double kDiagonalFactor = 0.7072;
constexpr double kAlignmentSnap = 10;

// The smallest magnitude among the candidates, taken in order and replaced only by a strictly smaller one.
double smallest(std::initializer_list<double> candidates)
{
    // The sign is kept, so 4, -3, 3 gives -3; an empty list gives noAlignmentOffset.
    double best = noAlignmentOffset;
    bool first = true;
    for (double c : candidates) {
        if (first || std::abs(c) < std::abs(best)) {
            best = c;
            first = false;
        }
    }
    return best;
}

QRectF expand(QPointF &point, const FrameResize &resize)
{
    overlay::HandleDrag drag;
    // Sizes and rectangle both come from the start of the drag, so running this twice in one step
    // does not add up the change.
    drag.handle = resize.handle;
    drag.originalWidth = resize.start.width();
    drag.originalHeight = resize.start.height();
    drag.scale = resize.zoom;
    overlay::HandleOptions options;
    options.keepAspect = resize.keepProportion;
    options.insetForStroke = resize.isShape;
    options.isVideo = resize.isVideo;
    options.minSize = resize.lineWidth;
    options.angle = resize.angle;
    return overlay::transformExpandingLine(point, drag, options, resize.start);
}

}  // namespace

QPointF straightenedLineEnd(const QPointF &end, const QPointF &other)
{
    QPointF e = end;
    const QPointF q = other;
    if (std::abs(e.x() - q.x()) < kStraightenWindow)
        e.setX(q.x());
    if (std::abs(e.y() - q.y()) < kStraightenWindow)
        e.setY(q.y());
    // A single straightened axis is not undone here, as the other one is then at least 5 away. An
    // offset of (50, 47) differs by 3, has length 68.62 and becomes about (48.5, 48.5), which
    // keeps the length nearly unchanged.
    if (std::abs(std::abs(e.x() - q.x()) - std::abs(e.y() - q.y())) < kStraightenWindow) {
        const double d = std::hypot(e.x() - q.x(), e.y() - q.y()) * kDiagonalFactor;
        e.setX(e.x() < q.x() ? q.x() - d : q.x() + d);
        e.setY(e.y() < q.y() ? q.y() - d : q.y() + d);
    }
    return e;
}

QRectF lineEndsBound(const QPointF &a, const QPointF &b)
{
    // Each side is at least 1, so a level line from (10, 20) to (60, 20) gets a bound of 50 by 1
    // instead of an empty one.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(1.0, std::abs(b.x() - a.x())),
            std::max(1.0, std::abs(b.y() - a.y()))};
}

bool keepsProportion(annotations::AnnotationKind kind, bool shift, int handle)
{
    using annotations::AnnotationKind;
    // Shift reverses the default, which is free stretching for these handles and, at the others,
    // for widgets and free text.
    if (handle > 4)
        return shift;
    if (kind == AnnotationKind::Widget || kind == AnnotationKind::FreeText)
        return shift;
    return !shift;
}

QRectF resizeByFrameHandle(const FrameResize &resize, QPointF pointer, AlignmentIndicatorViews &guides)
{
    guides.shouldDrawLine = false;
    guides.otherViews = QList<AlignmentIndicatorViews::SubView>();
    QRectF r = expand(pointer, resize);
    // Taken after the first pass, because expand receives the pointer by reference; a change made
    // there must not count as a snap.
    const QPointF unsnapped = pointer;

    // The guides work on upright boxes, so a turned rectangle is compared by its bounding box: 100
    // by 50 turned by 90 degrees counts as 50 by 100.
    const auto turned = persistence::rotatedRectCorners(r.x(), r.y(), r.width(), r.height(), float(resize.angle), 0);
    const QRectF box = persistence::boundingRectOfPoints({turned[0], turned[1], turned[2], turned[3]});
    guides.currentView = std::make_shared<AlignmenntIndicatorSubView>(resize.recordName, box, resize.overlayHeight);
    guides.shouldDrawLine = false;
    const double topTop = guides.alignTopWithTop();
    const double topBottom = guides.alignTopWithBottom();
    const double topCentre = guides.alignTopWithCenterY();
    const double bottomBottom = guides.alignBottomWithBottom();
    const double bottomTop = guides.alignBottomWithTop();
    const double bottomCentre = guides.alignBottomWithCenterY();
    const double centreYParent = guides.alignCenterYWithParent();
    const double centreYCentre = guides.alignCenterYWithCenterY();
    const double leftLeft = guides.alignLeftWithLeft();
    const double leftCentre = guides.alignLeftWithCenterX();
    const double leftRight = guides.alignLeftWithRight();
    const double rightLeft = guides.alignRightWithLeft();
    const double rightCentre = guides.alignRightWithCenterX();
    const double rightRight = guides.alignRightWithRight();
    const double centreXCentre = guides.alignCenterXWithCenterX();
    const double centreXParent = guides.alignCenterXWithParent();
    // The offsets above are read with line drawing off; it is switched on only once they are all
    // known.
    guides.shouldDrawLine = true;

    const int h = resize.handle;
    // A handle outside 0 to 7 keeps these values and reaches none of the snapping branches, so the
    // first result stands.
    double dx = noAlignmentOffset, dy = noAlignmentOffset;
    if (h >= 0 && h <= 7) {
        const bool leftEdge = h == 0 || h == 3 || h == 4;
        const bool upperEdge = h == 0 || h == 1 || h == 6;
        // Moving one edge shifts the centre by half as much, so a centre that is 3 off needs 6 at
        // the edge. With the limit of 10, centres therefore snap only when less than 5 apart.
        const double cx1 = 2 * centreXCentre, cx2 = 2 * centreXParent;
        const double cy1 = 2 * centreYParent, cy2 = 2 * centreYCentre;
        dx = leftEdge ? smallest({leftLeft, leftCentre, leftRight, cx1, cx2})
                      : smallest({rightLeft, rightCentre, rightRight, cx1, cx2});
        // The guides' vertical offsets are used the other way round: the upper edge takes the
        // bottom ones, and dy is added to the pointer where dx is subtracted. These choices belong
        // together.
        dy = upperEdge ? smallest({bottomBottom, bottomTop, bottomCentre, cy1, cy2})
                       : smallest({topTop, topBottom, topCentre, cy1, cy2});
    }

    const double w0 = resize.start.width(), h0 = resize.start.height();
    QPointF p = pointer;
    const bool k = resize.keepProportion;
    if (h >= 0 && h < 4) {
        // At corners 0 and 2 a proportional resize moves x and y in the same direction, at 1 and 3
        // in opposite ones.
        const bool plusSide = h == 0 || h == 2;
        if (!k) {
            if (std::abs(dx) < kAlignmentSnap)
                p.rx() -= dx;
            if (std::abs(dy) < kAlignmentSnap)
                p.ry() += dy;
        } else if (std::abs(dy) <= std::abs(dx)) {
            // Only the axis with the smaller offset snaps, and the other follows the start
            // proportions. For handle 2 on a 200 by 100 start, a dy of 4 moves the pointer by 4
            // down and 8 to the right. A zero start side cannot give a ratio, so it skips the
            // snap.
            if (std::abs(dy) < kAlignmentSnap && h0 != 0) {
                p.ry() += dy;
                p.rx() += (plusSide ? 1 : -1) * dy * w0 / h0;
            }
        } else if (std::abs(dx) < kAlignmentSnap && w0 != 0) {
            p.rx() -= dx;
            p.ry() += (plusSide ? -1 : 1) * dx * h0 / w0;
        }
    } else if (h >= 4 && h <= 7) {
        if (!k) {
            // Without fixed proportions an edge handle snaps only along the axis it moves on.
            if (std::abs(dx) < kAlignmentSnap && (h == 4 || h == 5))
                p.rx() -= dx;
            if (std::abs(dy) < kAlignmentSnap && (h == 6 || h == 7))
                p.ry() += dy;
        } else if (std::abs(dy) <= std::abs(dx)) {
            if (std::abs(dy) < kAlignmentSnap && h0 != 0) {
                // An edge handle follows one axis, so an offset on the other is converted by the
                // proportions: for handle 5 on a 200 by 100 start, a dy of 3 becomes 6 in x.
                if (h == 6 || h == 7)
                    p.ry() += dy;
                else if (h == 5)
                    p.rx() += dy * w0 / h0;
                else
                    p.rx() -= dy * w0 / h0;
            }
        } else if (std::abs(dx) < kAlignmentSnap && w0 != 0) {
            if (h == 4 || h == 5)
                p.rx() -= dx;
            else if (h == 7)
                p.ry() -= dx * h0 / w0;
            else
                p.ry() += dx * h0 / w0;
        }
    }
    // The second pass runs only when a snap moved the pointer. QPointF compares approximately, so
    // NaN coordinates are tested on their own.
    if (p != unsnapped || std::isnan(p.x()) || std::isnan(p.y()))
        r = expand(p, resize);
    return r;
}

std::pair<float, float> resizedScales(const QRectF &start, float startScaleX, float startScaleY, const QRectF &resized)
{
    // The scale grows with the side: 1.5 at a width going from 200 to 300 becomes 2.25. A start
    // side of 0 keeps the old scale instead of dividing by zero.
    const float sx = start.width() != 0 ? float(startScaleX * resized.width() / start.width()) : startScaleX;
    const float sy = start.height() != 0 ? float(startScaleY * resized.height() / start.height()) : startScaleY;
    return {sx, sy};
}

}  // namespace transform
