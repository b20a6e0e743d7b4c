/*
 * Turns a finished stroke into stored values and writes those into an annotation. The first
 * function works from its arguments alone, shifting the samples to the corner of the bounds before
 * encoding them. The second touches the annotation and computes nothing but its order, so the two
 * can run at different times, with InkRecordValues passed between them.
 */
#include "peninput/InkRecord.h"

#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "persistence/entities/AnnotationEntities.h"
#include "values/ColorStrings.h"

namespace peninput {

InkRecordValues inkRecordValues(const QList<ink::LinePoint> &points, const QRectF &bounds, const ink::BrushBase &brush,
                                const QByteArray &timestamps, bool isPencil)
{
    InkRecordValues v;
    v.bounds = bounds;
    // Reused by every stroke built on the thread, so that a stroke's end asks for no fresh memory but
    // what the record keeps.
    thread_local QList<ink::LinePoint> committed;
    committed.clear();
    committed.reserve(points.size());
    for (const ink::LinePoint &p : points) {
        // The smoothed position fills both the plain and the smoothed fields: with avx 130 and
        // bounds starting at x 100, both become 30.
        ink::LinePoint c;
        c.x = c.avx = p.avx - bounds.x();
        c.y = c.avy = p.avy - bounds.y();
        c.size = c.avsize = p.avsize;
        c.opacity = p.opacity;
        c.azimuth = c.avazimuth = p.azimuth;
        c.altitude = p.altitude;
        c.force = p.force;
        c.speed = p.speed;
        c.time = 0;
        committed.append(c);
    }
    v.drawpaths = ink::outlineDataFromPoints(committed);
    v.drawpoints = ink::drawPointsFromSamples(committed);
    v.drawingtimestamps = timestamps;
    v.color = values::stringFromColor(brush.color);
    v.linewidth = float(brush.defaultBrushSize);
    v.brush = brush.name;
    v.opacity = float(brush.planeOpacity);
    v.isPencil = isPencil;
    v.orderShift = brush.name == values::BrushName::HighlighterMarker ? kMarkerOrderShift : 0;
    return v;
}

void writeInkRecord(persistence::Annotation &a, const InkRecordValues &v, const std::optional<QDateTime> &strokeStart)
{
    a.setType(QStringLiteral("/BeautyInk"));
    annotations::setBounds(a, false, v.bounds);
    a.setColor(v.color);
    // Reads the colour back from the annotation, so it must follow setColor.
    a.setOverlaycolor(a.color());
    a.setDrawpaths(v.drawpaths);
    a.setLinewidth(v.linewidth);
    annotations::setBrushName(a, v.brush);
    a.setDrawingtimestamps(v.drawingtimestamps);
    a.setDrawpoints(v.drawpoints);
    a.setDrawispencil(v.isPencil);
    if (strokeStart) {
        a.setAdded(*strokeStart);
        a.setLastUpdate(*strokeStart);
    }
    // Lowers the order the annotation already has, so that must be set beforehand: a marker at
    // 2000005 ends at 6.
    if (v.orderShift != 0)
        a.setOrder(a.order() - v.orderShift);
    a.setOpacity(v.opacity);
}

}  // namespace peninput
