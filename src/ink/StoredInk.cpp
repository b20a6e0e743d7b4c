#include "ink/StoredInk.h"

#include "persistence/FloatArrays.h"

namespace ink {

QList<LinePoint> samplesFromDrawPoints(const QByteArray &data)
{
    const QList<float> values = persistence::floatArrayFromData(data);
    QList<LinePoint> samples;
    samples.reserve(values.size() / kValuesPerStoredSample);
    for (qsizetype i = 0; i + kValuesPerStoredSample <= values.size(); i += kValuesPerStoredSample) {
        LinePoint sample;
        sample.x = sample.avx = values[i];
        sample.y = sample.avy = values[i + 1];
        sample.size = sample.avsize = values[i + 2];
        sample.force = values[i + 3];
        sample.speed = values[i + 4];
        sample.azimuth = sample.avazimuth = QPointF(values[i + 5], values[i + 6]);
        sample.altitude = values[i + 7];
        samples.append(sample);
    }
    return samples;
}

QByteArray drawPointsFromSamples(const QList<LinePoint> &samples)
{
    QList<float> values;
    values.reserve(samples.size() * kValuesPerStoredSample);
    for (const LinePoint &sample : samples) {
        values << float(sample.x) << float(sample.y) << float(sample.avsize) << float(sample.force)
               << float(sample.speed) << float(sample.azimuth.x()) << float(sample.azimuth.y())
               << float(sample.altitude);
    }
    return persistence::dataFromFloatArray(values);
}

QByteArray drawPathsFromOutline(const QList<float> &outline)
{
    return persistence::dataFromFloatArray(outline);
}

}  // namespace ink
