#pragma once

#include "ink/LinePoint.h"

#include <QByteArray>
#include <QList>
#include <QPainterPath>

#include <optional>
#include <vector>

namespace ink {

// `drawpoints`: eight little-endian 32-bit floats per sample, in stroke order: x, y, size, force, speed,
// azimuth x, azimuth y, altitude.
inline constexpr int kValuesPerStoredSample = 8;

// The samples of stored `drawpoints`: x/avx, y/avy, size/avsize, force, speed, azimuth/avazimuth and
// altitude from the values; opacity 1, side points (0, 0), time 0. An incomplete last sample is ignored.
QList<LinePoint> samplesFromDrawPoints(const QByteArray &data);
// The same into `samples`, whose storage is reused (its former samples are dropped).
void readSamplesFromDrawPoints(QList<LinePoint> &samples, const QByteArray &data);

// The stored form of the samples: x, y and avsize first, then force, speed, azimuth and altitude.
QByteArray drawPointsFromSamples(const QList<LinePoint> &samples);

// The raw bytes of an outline list (the content of `drawpaths`).
QByteArray drawPathsFromOutline(const QList<float> &outline);

// The path of stored `drawpaths` bytes (bezierPathFromOutlineList of their values), read without an
// intermediate list: strokes are decoded for every page they are drawn on. An incomplete last value is
// ignored.
std::optional<QPainterPath> bezierPathFromDrawPaths(const QByteArray &data);
// The same into `path`, whose storage is reused: false, and `path` empty, where the above gives nothing.
bool buildBezierPathFromDrawPaths(QPainterPath &path, const QByteArray &data);
// The polygon of stored `drawpaths` bytes (buildOutlinePolygon of their values, OutlinePolygon.h), read
// the same way.
bool buildOutlinePolygonFromDrawPaths(std::vector<QPointF> &polygon, const QByteArray &data, double tolerance);

}  // namespace ink
