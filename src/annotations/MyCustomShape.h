#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>

class QPainter;

namespace annotations {

// The kinds of shape; the integer is what the archive stores (0 … 15).
enum class ShapeType {
    kLine = 0, kLineArrow = 1, kLineCurve = 2, kRectangle = 3, kRoundRect = 4, kCircle = 5, kTriangle = 6,
    kRightTriangle = 7, kArrow = 8, kDoubleArrow = 9, kDiamond = 10, kBubble = 11, kCallout = 12,
    kPolygon = 13, kStar = 14, kPen = 15,
};
std::optional<ShapeType> shapeTypeFromRawValue(qint64 raw);

// One control value: a corner flag, a count, a fraction or a point.
using ControlValue = std::variant<bool, int, double, QPointF>;
double controlNumber(const ControlValue &value);
QPointF controlPoint(const ControlValue &value);

// The geometric model of a drawn shape or connector line. Lines keep their two points in page
// coordinates; every other kind is laid out in fractions of `frame` (before rotation, which turns about
// the frame's origin). Paths are rebuilt by buildPath and never archived.
class MyCustomShape {
public:
    double rotationAngle = 0;  // degrees
    QColor strokeColor = Qt::black;
    QColor overlayColor = QColor::fromRgbF(0, 121.0f / 255, 253.0f / 255, 1);
    int strokeSize = 1;
    bool hasShadow = false;
    QList<QPointF> points;
    QList<ControlValue> controlVals;
    ShapeType shapeType = ShapeType::kLine;
    int startType = 0;
    int endType = 0;  // 99 closes a curve or pen path
    int lineType = 0;
    QRectF frame;
    QPainterPath shapePath;
    QPainterPath typePath;

    MyCustomShape() = default;
    // The kind's defaults on the frame; a kLineArrow request becomes a kLine with an arrow end.
    static MyCustomShape initWithShapeType(ShapeType type, const QRectF &frame);

    // frame = (x, y, width / sx, height / sy).
    void setFrame(const QRectF &rect, double sx, double sy);

    // Rebuilds shapePath (and typePath for lines, curves and pen paths).
    void buildPath();
    // Appends a line-end shape at `tip` (pointing away from `towards`) to the path being built and
    // returns its depth.
    double addLineEnd(QPainterPath &path, int type, bool newSubpath, bool shift, const QPointF &tip,
                      const QPointF &towards, double g) const;
    // Catmull-Rom smoothing through the points, corners kept where the control value is true; at most
    // 20000 points.
    QList<QPointF> splinePoints(const QList<QPointF> &input, bool dropNearLast) const;
    // Outline points in page coordinates, `spacing` apart.
    QList<QPointF> outlinePoints(int spacing);
    // Fills (and for closed shapes strokes) the shape with the painter; with hasShadow the fill first
    // casts a soft shadow 15 points below it.
    void draw(QPainter &painter);

    QList<QPointF> handlePoints() const;
    // Applies a handle drag; returns the caption of the new value or "".
    QString moveControlPoint(int index, bool single, const QPointF &position);

    // The archive of the shape in the strict codec (a registered typed object).
    QByteArray archivedData() const;
    // Nothing, logged once per process, for data that is not a complete shape archive (a missing or
    // mistyped field, a kind outside 0 … 15).
    static std::optional<MyCustomShape> fromArchivedData(const QByteArray &data);

    friend bool operator==(const MyCustomShape &a, const MyCustomShape &b);
};

// The outline of a bubble or callout as fractions of its frame; writes control values 6 and 7.
QList<QPointF> bubbleOutline(QList<ControlValue> &controlVals);

// Supporting geometry, in page coordinates.
QList<QPointF> pointsAlongSegment(double spacing, const QPointF &a, const QPointF &b);
QList<QPointF> pointsAlongEllipseArc(double spacing, const QPointF &centre, double rx, double ry, double a0,
                                     double a1);
QList<QPointF> rotatePointsAboutCenter(const QList<QPointF> &points, const QPointF &centre, double degrees);

}  // namespace annotations
