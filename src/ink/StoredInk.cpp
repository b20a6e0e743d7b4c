/*
 * Converts samples and outlines to and from their stored little-endian float bytes. Samples go
 * through a cursor that moves one value at a time, so reader and writer must keep the same field
 * order. Outline bytes are first decoded into one buffer per thread, which the path and polygon
 * builders read before the next decoding overwrites it.
 */
#include "ink/StoredInk.h"

#include "ink/OutlinePolygon.h"
#include "ink/StrokeOutline.h"
#include "values/FloatArrays.h"

#include <QtEndian>

#include <cstring>
#include <vector>

namespace ink {

void readSamplesFromDrawPoints(QList<LinePoint> &samples, const QByteArray &data)
{
    // Whole records only: 70 bytes hold two samples of 32 bytes, and the last 6 bytes are not
    // read.
    const qsizetype count = data.size() / (kValuesPerStoredSample * qsizetype(sizeof(float)));
    samples.clear();
    samples.reserve(count);
    const char *at = data.constData();
    const auto next = [&at] {
        const float value = qFromLittleEndian<float>(at);
        at += sizeof(float);
        return value;
    };
    for (qsizetype i = 0; i < count; ++i) {
        LinePoint &sample = samples.emplaceBack();
        sample.x = sample.avx = next();
        sample.y = sample.avy = next();
        sample.size = sample.avsize = next();
        sample.force = next();
        sample.speed = next();
        // Read into named values first, because C++ leaves the order of evaluating two constructor
        // arguments open and x must be taken before y.
        const float azimuthX = next();
        const float azimuthY = next();
        sample.azimuth = sample.avazimuth = QPointF(azimuthX, azimuthY);
        sample.altitude = next();
    }
}

QList<LinePoint> samplesFromDrawPoints(const QByteArray &data)
{
    QList<LinePoint> samples;
    readSamplesFromDrawPoints(samples, data);
    return samples;
}

QByteArray drawPointsFromSamples(const QList<LinePoint> &samples)
{
    // Written straight into the bytes: a stroke's samples are stored when it ends, while the pen waits.
    QByteArray data(samples.size() * kValuesPerStoredSample * qsizetype(sizeof(float)), Qt::Uninitialized);
    // The array starts uninitialised, so the loop has to fill it exactly: eight puts per sample,
    // 96 bytes for three. A further put without raising kValuesPerStoredSample would write past
    // the end.
    char *to = data.data();
    const auto put = [&to](double value) {
        qToLittleEndian<float>(float(value), to);
        to += sizeof(float);
    };
    for (const LinePoint &sample : samples) {
        put(sample.x);
        put(sample.y);
        // The reader sets both size and avsize from this value, so a sample's own size does not
        // survive a round trip.
        put(sample.avsize);
        put(sample.force);
        put(sample.speed);
        put(sample.azimuth.x());
        put(sample.azimuth.y());
        put(sample.altitude);
    }
    return data;
}

QByteArray drawPathsFromOutline(const QList<float> &outline)
{
    return values::dataFromFloatArray(outline);
}

namespace {

// The values of stored outline bytes, in working storage reused by every call on the thread.
const std::vector<float> &outlineValues(const QByteArray &data)
{
    const qsizetype count = data.size() / qsizetype(sizeof(float));
    thread_local std::vector<float> values;
    // Resizing overwrites what an earlier call on this thread returned, so the reference must not
    // be kept across calls.
    values.resize(size_t(count));
    if (count == 0)
        return values;  // an empty array may have no storage to copy from
    if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
        // Copying bytes places no alignment demand on the array's data, and on a little-endian
        // machine the stored layout is already that of a float.
        std::memcpy(values.data(), data.constData(), size_t(count) * sizeof(float));
    } else {
        for (qsizetype i = 0; i < count; ++i)
            values[size_t(i)] = qFromLittleEndian<float>(data.constData() + i * qsizetype(sizeof(float)));
    }
    return values;
}

}  // namespace

std::optional<QPainterPath> bezierPathFromDrawPaths(const QByteArray &data)
{
    const std::vector<float> &values = outlineValues(data);
    return bezierPathFromOutlineList(values.data(), qsizetype(values.size()));
}

bool buildBezierPathFromDrawPaths(QPainterPath &path, const QByteArray &data)
{
    const std::vector<float> &values = outlineValues(data);
    return buildBezierPathFromOutlineList(path, values.data(), qsizetype(values.size()));
}

bool buildOutlinePolygonFromDrawPaths(std::vector<QPointF> &polygon, const QByteArray &data, double tolerance)
{
    const std::vector<float> &values = outlineValues(data);
    // The builder keeps its working storage in vectors of its own, so the decoded values stay
    // intact while it walks them.
    return buildOutlinePolygon(polygon, values.data(), qsizetype(values.size()), tolerance);
}

}  // namespace ink
