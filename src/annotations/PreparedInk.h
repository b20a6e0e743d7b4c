#pragma once

#include "platform/foundation/WorkScheduler.h"

#include <QByteArray>
#include <QColor>
#include <QPointF>
#include <QString>
#include <QTransform>

#include <memory>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace foundation {
template <typename T> class ClaimableWork;
}

namespace persistence {
class Annotation;
}

namespace annotations {

// The ink of records about to be drawn onto a pixel device, prepared ahead on workers while the records
// before them are drawn: each outline flattened for the scale it is drawn at, placed on the page, and
// its colour decoded. A drawing of many records (a page picture) makes one right before drawing them,
// through the painter as it stays for the drawing, and hands it to drawInContext
// (DrawOptions::preparedInk), which fills each prepared polygon instead of reading the record and
// flattening its outline then; the records are not to change until they are drawn. A record drawn out of
// the prepared order or through another transform is drawn as usual, so what is drawn never depends on
// it; on other devices nothing is prepared. Made and used on the records' queue; the workers see only
// copies of the outline bytes and colour texts. The records are read a chunk at a time as the drawing
// reaches them, and a few chunks are prepared ahead, so the polygons held stay few however many records
// there are; the first chunks are small, so the first records wait little. Work no worker has started
// when it is destroyed never runs; work a worker runs is waited for.
class PreparedInk {
public:
    // A record's ink as prepared: its polygon, placed on the page (ink::buildOutlinePolygon; none where
    // the outline is left to its path, and for records that are not ink), its colour (none when the
    // record names none) and opacity. The polygons of a chunk lie one after another in one block.
    struct Stroke {
        std::optional<std::span<const QPointF>> polygon;
        std::optional<QColor> color;
        float opacity = 1;
    };

    PreparedInk(std::vector<const persistence::Annotation *> records, const QPainter &painter,
                foundation::WorkPriority priority);
    ~PreparedInk();
    PreparedInk(const PreparedInk &) = delete;
    PreparedInk &operator=(const PreparedInk &) = delete;

    // The stroke prepared for `record`, drawn through a painter whose device transform is `device`, valid
    // until the next call: waited for when a worker is preparing it, prepared here when none has started.
    // Null when there is none: the record is not ink filled as a polygon, was not prepared, or is drawn out
    // of order or through another transform.
    const Stroke *strokeFor(const persistence::Annotation &record, const QTransform &device);

private:
    // What the workers are handed of a chunk's ink records: copies of what preparing them reads.
    struct Work {
        size_t position;  // in the chunk
        QByteArray drawpaths;
        double tolerance;
        QTransform placement;
        std::optional<QString> color;
    };
    struct ChunkInput {
        std::vector<Work> works;
        std::vector<Stroke> strokes;  // one per record of the chunk, its opacity read
    };
    // A chunk's strokes as prepared. Moved, never copied: the strokes' spans point into `points`.
    struct Strokes {
        Strokes() = default;
        Strokes(Strokes &&) = default;
        Strokes &operator=(Strokes &&) = default;
        Strokes(const Strokes &) = delete;
        Strokes &operator=(const Strokes &) = delete;

        std::vector<QPointF> points;  // every polygon of the chunk, in turn
        std::vector<Stroke> strokes;  // one per record of the chunk
    };

    size_t chunkStart(size_t chunk) const;
    size_t chunkOf(size_t index) const;
    // What preparing the chunk's records reads of them.
    ChunkInput readChunk(size_t chunk) const;
    // Reads the records of the chunks not started yet, up to `last`, and starts preparing them.
    void startChunksUpTo(size_t last);

    foundation::WorkPriority m_priority;
    QTransform m_device;                                // the painter's device transform while preparing
    std::vector<const persistence::Annotation *> m_records;  // in drawing order; empty when none is prepared
    std::vector<std::unique_ptr<foundation::ClaimableWork<Strokes>>> m_chunks;  // null once taken
    size_t m_started = 0;           // the chunks before it are started
    size_t m_next = 0;              // where the next record drawn is looked for
    std::optional<size_t> m_taken;  // the chunk whose strokes m_strokes holds
    Strokes m_strokes;
};

}  // namespace annotations
