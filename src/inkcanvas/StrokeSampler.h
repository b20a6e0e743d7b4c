#pragma once

#include "ink/BrushBase.h"
#include "ink/LinePoint.h"
#include "ink/MyLine.h"
#include "inkcanvas/CanvasTouch.h"
#include "inkcanvas/SampleStorage.h"

#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

namespace inkcanvas {

// The samples of the stroke being drawn: turns touches into LinePoints with the brush's width and
// opacity rule, drops samples closer than half a screen point, projects them on a ruler line and smooths
// each over one neighbour on either side. It draws nothing; the canvas asks it which samples became
// final (their smoothed values never change again) and draws those for good, the rest as a tail.
// Main thread only.
class StrokeSampler {
public:
    // Half-width of the smoothing window and number of trailing samples still open.
    static constexpr int kSmooth = 1;

    void setBrush(std::shared_ptr<ink::BrushBase> brush) { m_brush = std::move(brush); }
    const std::shared_ptr<ink::BrushBase> &brush() const { return m_brush; }
    void setScaleFactor(double scale) { m_scaleFactor = scale > 0 ? scale : 1; }
    double scaleFactor() const { return m_scaleFactor; }

    // Starts a stroke with the touch as its first sample. Nothing for a connector brush.
    void begin(const CanvasTouch &touch);
    // Extends the stroke by the touches of one event (the coalesced ones, oldest first, with the newest
    // last; only the newest when the brush does not take coalesced touches). Returns how many samples
    // were appended; 0 also when no stroke runs.
    int move(const QList<CanvasTouch> &touches, const std::optional<ink::MyLine> &ruler = std::nullopt);
    void clear();

    const QList<ink::LinePoint> &points() const { return m_points; }
    bool isDrawing() const { return !m_points.isEmpty(); }
    // Samples 0 … finalCount() − 1 keep their smoothed values from now on.
    int finalCount() const;
    // The bounding box of the stroke's outline (smoothed positions grown by half their width).
    QRectF outlineBounds() const;

private:
    ink::LinePoint makeSample(const CanvasTouch &touch, const QPointF &at, const QPointF &direction, double speed) const;
    void smoothFrom(int start);

    std::shared_ptr<ink::BrushBase> m_brush = std::make_shared<ink::BrushBase>();
    QList<ink::LinePoint> m_points;
    SampleStorage m_storage;  // where m_points grows into
    double m_scaleFactor = 1;
    double m_prevTimeInterval = 0;
};

}  // namespace inkcanvas
