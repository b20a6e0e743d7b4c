/*
 * Keeps what a replay needs to draw its inserted strokes point by point, in four hashes keyed by
 * record name. Registering such a stroke fills all four; each advance of the clock turns into
 * seconds since the stroke's start, which its layer gets together with the index it reached last
 * time. The time stamp hash decides which strokes count as buffered: advance walks its keys, and
 * contains and isEmpty ask it alone.
 */
#include "overlay/ReplayDrawing.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/RecordAccess.h"
#include "ink/StoredInk.h"
#include "overlay/FloatingViewDelegate.h"
#include "persistence/entities/AnnotationEntities.h"
#include "values/FloatArrays.h"

namespace overlay {

QList<ink::LinePoint> replayPointsFromDrawPoints(const QByteArray &drawpoints)
{
    const QList<float> values = values::floatArrayFromData(drawpoints);
    QList<ink::LinePoint> points;
    points.reserve(values.size() / ink::kValuesPerStoredSample + 1);
    // The bound tests the third value of a sample, the last one read. With a stride of eight, 19
    // values give points at offsets 0, 8 and 16, while 18 values give two, since 16 + 2 is not
    // below 18.
    for (qsizetype offset = 0; offset + 2 < values.size(); offset += ink::kValuesPerStoredSample) {
        ink::LinePoint p;
        p.x = p.avx = values[offset];
        p.y = p.avy = values[offset + 1];
        p.size = p.avsize = values[offset + 2];
        p.opacity = 1;
        p.azimuth = p.avazimuth = QPointF(1, 0);
        p.altitude = 0;
        p.force = 0;
        p.speed = 1;
        p.time = 0;
        points.append(p);
    }
    return points;
}

void ReplayDrawing::registered(const annotations::Moveable &record, const FloatingViewDelegate *delegate)
{
    auto stroke = std::dynamic_pointer_cast<persistence::Annotation>(record);
    const bool replaying = delegate && delegate->isReplaying();
    // Outside a replay with nothing buffered there is nothing to prepare or drop: opening a note reads
    // nothing more of its records.
    if (!record || (!replaying && isEmpty()))
        return;
    QString name;
    bool drawn = false;
    // The results come back through captured locals, so the code below relies on this work being
    // done when the call returns.
    annotations::performOnRecordQueue(*record, [&] {
        name = record->recordName().value_or(QString());
        drawn = stroke && annotations::annotationKind(*stroke) == annotations::AnnotationKind::BeautyInk;
    });
    if (name.isEmpty())
        return;
    // The inserted names are asked for only for strokes: most registrations are of other records.
    const bool replayed = drawn && replaying && delegate->replayInsertedIDs().contains(name);
    std::optional<QDateTime> added;
    QByteArray timestamps;
    QByteArray drawpoints;
    // The stored arrays are read only for a stroke that may be buffered; other registrations cost
    // just the name and kind.
    if (replayed) {
        annotations::performOnRecordQueue(*stroke, [&] {
            added = stroke->added();
            timestamps = stroke->drawingtimestamps().value_or(QByteArray());
            drawpoints = stroke->drawpoints().value_or(QByteArray());
        });
    }
    // A stroke without its drawing date cannot follow the clock: it shows whole.
    if (!replayed || !added || !added->isValid()) {
        forget(name);
        return;
    }
    m_drawTimeStampAll.insert(name, values::floatArrayFromData(timestamps));
    m_drawPoints.insert(name, replayPointsFromDrawPoints(drawpoints));
    // Registering the same name again overwrites all four entries, so the stroke starts over from
    // before its first point.
    m_drawPrevIdx.insert(name, -1);
    m_drawStartDate.insert(name, *added);
}

void ReplayDrawing::forget(const QString &recordName)
{
    m_drawTimeStampAll.remove(recordName);
    m_drawPoints.remove(recordName);
    m_drawPrevIdx.remove(recordName);
    m_drawStartDate.remove(recordName);
}

void ReplayDrawing::clear()
{
    m_drawTimeStampAll.clear();
    m_drawPoints.clear();
    m_drawPrevIdx.clear();
    m_drawStartDate.clear();
}

void ReplayDrawing::advance(const QDateTime &clock, const LayerLookup &layerOf)
{
    const QList<QString> keys = m_drawTimeStampAll.keys();
    for (const QString &key : keys) {
        annotations::IAnnotLayer *layer = layerOf ? layerOf(key) : nullptr;
        if (!layer) {
            // Only the index goes. The other buffers stay, so the next call that finds a layer
            // falls back to -1 below.
            m_drawPrevIdx.remove(key);
            continue;
        }
        const auto start = m_drawStartDate.constFind(key);
        const auto points = m_drawPoints.constFind(key);
        if (start == m_drawStartDate.cend() || points == m_drawPoints.cend())
            continue;
        // A stroke added at 12:00:00.000 with the clock at 12:00:02.500 gives 2.5; a clock before
        // the stroke's date gives a negative number.
        const double elapsed = double(start->msecsTo(clock)) / 1000.0;
        const int previous = m_drawPrevIdx.value(key, -1);
        // The index the layer returns is the starting point of the next call.
        m_drawPrevIdx.insert(key, layer->showInkProgress(m_drawTimeStampAll.value(key), *points, previous, elapsed));
    }
}

std::optional<int> ReplayDrawing::shownIndex(const QString &recordName) const
{
    // A kept -1 is returned as a value, distinct from no entry at all.
    const auto found = m_drawPrevIdx.constFind(recordName);
    if (found == m_drawPrevIdx.cend())
        return std::nullopt;
    return *found;
}

}  // namespace overlay
