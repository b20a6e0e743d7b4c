#pragma once

#include <QColor>
#include <QLineF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace transform {

// A frame to align, paired with the record it belongs to. The frame is mirrored within the overlay's
// height H, so that its y grows upwards from the overlay's bottom edge. Two instances are equal only
// when they are the same instance (compare the pointers).
class AlignmenntIndicatorSubView {
public:
    // The record's bound rectangle (x, y, w, h), in overlay coordinates with y downwards, becomes the
    // frame (x, H - y - h, w, h).
    AlignmenntIndicatorSubView(std::optional<QString> annot, const QRectF &bound, double overlayHeight);

    QRectF frame;
    std::optional<QString> annot;  // the record name of the object
};

// What the guides are measured against and drawn in: the overlay's frame (its size bounds the two
// full-length guide lines) and its centre as the overlay reports it.
struct GuideParent {
    QRectF frame;
    QPointF center;
};

// One guide line, in the parent's coordinates.
struct GuideLine {
    QLineF line;
    QColor color;
    double width = 0;
};

// The offset a check returns when nothing lines up.
inline constexpr double noAlignmentOffset = 999;

// The alignment checker of handle drags: sixteen checks of the current frame against the other frames
// and the overlay's centre. Each returns the offset (current coordinate − target coordinate) of the
// chosen target within tolerance (1.0 while lines are drawn, 3.0 otherwise), or 999, and draws at most
// one guide line while `shouldDrawLine` is on. Vertical-guide checks compare x positions and split the
// other frames by their top (before = smaller); horizontal-guide checks compare y positions and split
// by the left edge. Entries are taken nearest first: the nearest before, else the nearest after; an
// entry with the same split key as the current frame, or the current frame itself, never counts.
//
// A check whose field is missing (no current frame; no other frames for the object checks; no parent
// for the parent checks) returns 999. Not thread-safe: used by the gesture handling on the main thread.
class AlignmentIndicatorViews {
public:
    using SubView = std::shared_ptr<AlignmenntIndicatorSubView>;

    // The one process-wide instance, made on first use.
    static AlignmentIndicatorViews &shared();

    QColor lineColor = QColor(Qt::red);
    double lineWidth = 0.6;
    QList<GuideLine> layersLines;
    std::optional<QList<SubView>> otherViews;
    SubView currentView;
    std::optional<GuideParent> parentView;
    bool shouldDrawLine = true;

    double alignCenterXWithCenterX();
    double alignRightWithCenterX();
    double alignLeftWithCenterX();
    double alignCenterYWithCenterY();
    double alignTopWithCenterY();
    double alignBottomWithCenterY();
    double alignLeftWithLeft();
    double alignRightWithRight();
    double alignLeftWithRight();
    double alignRightWithLeft();
    double alignTopWithTop();
    double alignTopWithBottom();
    double alignBottomWithBottom();
    double alignBottomWithTop();
    double alignCenterXWithParent();
    double alignCenterYWithParent();

    // Adds a guide line (nothing while shouldDrawLine is off).
    void drawLine(const QColor &color, double x1, double y1, double x2, double y2);
    void removeAllLines();

    enum class Position { Left, Right, CenterX, Top, Bottom, CenterY };

private:
    enum class LineForm { BySide, BeforeAlways };
    double objectCheck(Position current, Position target, LineForm form);
    double parentCheck(bool horizontalCentre);
    double tolerance() const { return shouldDrawLine ? 1.0 : 3.0; }
};

}  // namespace transform
