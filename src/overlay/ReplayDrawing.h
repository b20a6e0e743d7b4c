#pragma once

#include "annotations/OverlayFetch.h"
#include "ink/LinePoint.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace annotations {
class IAnnotLayer;
}

namespace overlay {

class FloatingViewDelegate;

// The points a replay draws a stroke through, from its stored `drawpoints` (eight 32-bit floats per
// sample): only each sample's x, y and size are read; opacity 1, speed 1, azimuth (1, 0), everything
// else 0. A trailing sample without its first three values is ignored.
QList<ink::LinePoint> replayPointsFromDrawPoints(const QByteArray &drawpoints);

// The drawing buffers of the strokes a replay of recorded edits inserts, by record name: the stroke's
// drawing time stamps, its points, the index of the last point shown (−1 before the first) and the
// moment it was drawn (its `added` date). A stroke whose layer is registered while the replay runs, and
// whose name the replay inserted, gets them; any other registration of that name, and its deletion, drop
// them, so that the stroke shows whole. `advance` draws every buffered stroke up to the replay clock.
//
// Main thread only.
class ReplayDrawing {
public:
    // The record's layer was just registered. No delegate counts as no replay.
    void registered(const annotations::Moveable &record, const FloatingViewDelegate *delegate);
    // The record was deleted.
    void forget(const QString &recordName);
    void clear();

    // Shows every buffered stroke as drawn by `clock` (the recording's start plus the replay position),
    // through its layer's showInkProgress with the seconds since the stroke was drawn. A stroke whose
    // layer is missing loses its shown index, so that it is drawn again from its first point once it has
    // a layer again.
    using LayerLookup = std::function<annotations::IAnnotLayer *(const QString &recordName)>;
    void advance(const QDateTime &clock, const LayerLookup &layerOf);

    bool contains(const QString &recordName) const { return m_drawTimeStampAll.contains(recordName); }
    bool isEmpty() const { return m_drawTimeStampAll.isEmpty(); }
    // The index of the last point shown; nothing when none is kept.
    std::optional<int> shownIndex(const QString &recordName) const;
    QList<float> timestamps(const QString &recordName) const { return m_drawTimeStampAll.value(recordName); }
    QList<ink::LinePoint> points(const QString &recordName) const { return m_drawPoints.value(recordName); }

private:
    QHash<QString, QList<float>> m_drawTimeStampAll;
    QHash<QString, QList<ink::LinePoint>> m_drawPoints;
    QHash<QString, int> m_drawPrevIdx;
    QHash<QString, QDateTime> m_drawStartDate;
};

}  // namespace overlay
