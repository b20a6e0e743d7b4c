#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace foundation {
class UserDefaults;
}

namespace inkpanels {

// The dense samples of the Catmull-Rom spline through `controlPoints` (unit square: x the input, y the
// response), each coordinate clamped into [0, 1]. The first sample is the first control point; each
// segment adds N − 1 inner samples (N even, at least 2, growing with the segment's length) and its end
// point. A single control point gives just that point; no control points give no samples.
QList<QPointF> pressureCurveSamplesFor(const QList<QPointF> &controlPoints);

// The process-wide pressure curve: one copy for the whole application, shared by every curve view and
// page, so the next page opened (for any brush) starts from the curve last edited or loaded in this run.
// Main thread only.
class PressureCurveState {
public:
    static PressureCurveState &shared();

    // [(0, 0), (0.5, 0.5), (1, 1)].
    static QList<QPointF> defaultControlPoints();

    const QList<QPointF> &pressureCurveControlPoints() const { return m_controlPoints; }
    const QList<QPointF> &pressureCurveSamples() const { return m_samples; }

    // Recomputes the samples from the control points.
    void computePressureCurveSamples();
    // Replaces the whole list (a loaded preset) and recomputes the samples.
    void setControlPoints(const QList<QPointF> &points);
    // Replaces one control point and recomputes; nothing for an index outside the list.
    void replaceControlPoint(int index, const QPointF &point);
    // Back to the launch state (tests start from it).
    void reset();

private:
    PressureCurveState();
    QList<QPointF> m_controlPoints;
    QList<QPointF> m_samples;
};

// Where the curve is drawn and how touches edit it, in the view's coordinates.
class PressureCurveGeometry {
public:
    static constexpr double kInset = 8;
    static constexpr double kGrabRadius = 12;
    static constexpr double kHandleDiameter = 14;

    // The plotting area for a view of `size`: the bounds inset by 8 points on every side.
    static QRectF plottingRect(const QSizeF &size);
    // (x, y) of the unit square shown at (rt.x + x·rt.width, rt.y + (1 − y)·rt.height).
    static QPointF toView(const QRectF &rt, const QPointF &unit);
    // The control point a touch at `position` grabs: the last one within 12 points, or −1.
    static int grabbedIndex(const QRectF &rt, const QList<QPointF> &controlPoints, const QPointF &position);
    // The new position of control point `index` of `count` dragged to `position`: x is 0 for the first
    // and 1 for the last point, else the touch's fraction of the width clamped into [0.1, 0.9]; y is the
    // touch's height fraction (growing upwards) clamped into [0, 1]. An empty rectangle gives (0, 0).
    static QPointF draggedPoint(const QRectF &rt, int index, int count, const QPointF &position);
};

// The three saved curves of the curve page, kept in the user defaults as text: the control points
// written as one point list ("{0, 0}b{0.5, 0.5}b{1, 1}").
class PressureCurvePresets {
public:
    static inline const QString kPresetA = QStringLiteral("curvepreseta");
    static inline const QString kPresetB = QStringLiteral("curvepresetb");
    static inline const QString kPresetC = QStringLiteral("curvepresetc");

    explicit PressureCurvePresets(foundation::UserDefaults &defaults) : m_defaults(defaults) {}

    static QString presetText(const QList<QPointF> &controlPoints);

    // Whether anything is stored under the key (text or not: a button with a value is "taken").
    bool hasPreset(const QString &key) const;
    void save(const QString &key, const QList<QPointF> &controlPoints);
    // The control points stored under the key. Nothing when the key holds no text, or text without a
    // point list: such a value cannot be loaded and is left as it is.
    std::optional<QList<QPointF>> load(const QString &key) const;

private:
    foundation::UserDefaults &m_defaults;
};

}  // namespace inkpanels
