#pragma once

#include "ink/BrushBase.h"
#include "ink/LinePoint.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace persistence {
class Annotation;
}

namespace peninput {

// Everything a finished stroke stores in its "/BeautyInk" record, computed off the main thread.
struct InkRecordValues {
    QRectF bounds;           // the outline's bounding box in note (or card) coordinates
    QByteArray drawpaths;
    QByteArray drawpoints;   // 32 bytes per sample
    QByteArray drawingtimestamps;
    QString color;
    float linewidth = 0;
    values::BrushName brush = values::BrushName::Pen;
    float opacity = 1;
    bool isPencil = false;
    // Markers lie below the other ink: their order is lowered by this much.
    double orderShift = 0;
};

inline constexpr double kMarkerOrderShift = 1999999;

// The stored values of a stroke drawn with `brush`, made from its committed samples (smoothed positions
// relative to `bounds`, width avsize, time 0), which are worked on in storage the thread reuses. `bounds`
// is the live outline's bounding box.
InkRecordValues inkRecordValues(const QList<ink::LinePoint> &points, const QRectF &bounds, const ink::BrushBase &brush,
                                const QByteArray &timestamps, bool isPencil);

// Writes the values into a new annotation (type, bounds, colours, ink, brush, width, stamps, pencil flag,
// opacity, order) and moves `added` and `lastUpdate` back to `strokeStart`.
void writeInkRecord(persistence::Annotation &annotation, const InkRecordValues &values,
                    const std::optional<QDateTime> &strokeStart);

}  // namespace peninput
