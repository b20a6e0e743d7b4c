#include "annotations/PreparedInk.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/KindDrawing.h"

#include "ink/OutlinePolygon.h"
#include "ink/StoredInk.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/foundation/ClaimableWork.h"
#include "values/ColorStrings.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>

namespace annotations {

namespace {

// The first chunk holds this many records, each next one twice as many up to kLargestChunk: the first
// records drawn wait only for a few to be prepared, later chunks are worth a worker.
constexpr size_t kFirstChunk = 16;
constexpr size_t kLargestChunk = 256;
// Chunks started ahead of the one being drawn.
constexpr size_t kChunksAhead = 3;

// The chunks of growing size before the first of the largest, and the records they hold.
constexpr size_t kGrowingChunks = [] {
    size_t chunks = 0;
    for (size_t size = kFirstChunk; size < kLargestChunk; size *= 2)
        ++chunks;
    return chunks;
}();
constexpr size_t kGrowingRecords = kFirstChunk * ((size_t(1) << kGrowingChunks) - 1);

}  // namespace

PreparedInk::PreparedInk(std::vector<const persistence::Annotation *> records, const QPainter &painter,
                         foundation::WorkPriority priority)
    : m_priority(priority)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || records.empty())
        return;
    m_device = painter.deviceTransform();
    m_records = std::move(records);
    m_chunks.resize(chunkOf(m_records.size() - 1) + 1);
    startChunksUpTo(kChunksAhead);
}

PreparedInk::~PreparedInk() = default;

size_t PreparedInk::chunkStart(size_t chunk) const
{
    if (chunk <= kGrowingChunks)
        return kFirstChunk * ((size_t(1) << chunk) - 1);
    return kGrowingRecords + (chunk - kGrowingChunks) * kLargestChunk;
}

size_t PreparedInk::chunkOf(size_t index) const
{
    if (index >= kGrowingRecords)
        return kGrowingChunks + (index - kGrowingRecords) / kLargestChunk;
    size_t chunk = 0;
    while (chunkStart(chunk + 1) <= index)
        ++chunk;
    return chunk;
}

PreparedInk::ChunkInput PreparedInk::readChunk(size_t chunk) const
{
    const size_t begin = chunkStart(chunk);
    const size_t end = std::min(m_records.size(), chunkStart(chunk + 1));
    ChunkInput input;
    input.works.reserve(end - begin);
    input.strokes.resize(end - begin);
    for (size_t i = begin; i < end; ++i) {
        const persistence::Annotation *record = m_records[i];
        if (!record || annotationKind(*record) != AnnotationKind::BeautyInk)
            continue;
        std::optional<QByteArray> drawpaths = record->drawpaths();
        if (!drawpaths)
            continue;
        const QTransform placement = inkPlacement(*record, boundRect(*record));
        const std::optional<double> tolerance = ink::outlineTolerance(placement * m_device);
        if (!tolerance)
            continue;
        input.works.push_back(Work{i - begin, std::move(*drawpaths), *tolerance, placement, record->color()});
        input.strokes[i - begin].opacity = record->opacity().value_or(1.0f);
    }
    return input;
}

void PreparedInk::startChunksUpTo(size_t last)
{
    for (; m_started <= last && m_started < m_chunks.size(); ++m_started) {
        ChunkInput input = readChunk(m_started);
        m_chunks[m_started] = std::make_unique<foundation::ClaimableWork<Strokes>>(
            m_priority, [input = std::move(input)]() mutable {
                Strokes prepared;
                prepared.strokes = std::move(input.strokes);
                // Where each polygon lies in `points`; spans are taken once no point is added.
                struct Placed {
                    size_t position, begin, size;
                };
                std::vector<Placed> placed;
                placed.reserve(input.works.size());
                std::vector<QPointF> polygon;
                for (Work &work : input.works) {
                    if (ink::buildOutlinePolygonFromDrawPaths(polygon, work.drawpaths, work.tolerance)) {
                        placeInkPolygon(polygon, work.placement);
                        placed.push_back({work.position, prepared.points.size(), polygon.size()});
                        prepared.points.insert(prepared.points.end(), polygon.begin(), polygon.end());
                    }
                    if (work.color)
                        prepared.strokes[work.position].color = values::colorFromString(*work.color);
                }
                const std::span<const QPointF> points(prepared.points);
                for (const Placed &polygonAt : placed)
                    prepared.strokes[polygonAt.position].polygon = points.subspan(polygonAt.begin, polygonAt.size);
                return prepared;
            });
    }
}

const PreparedInk::Stroke *PreparedInk::strokeFor(const persistence::Annotation &record, const QTransform &device)
{
    if (m_records.empty())
        return nullptr;
    // A record drawn out of order is looked for only among the chunks already started.
    const size_t searched =
        std::min(m_records.size(), chunkStart(chunkOf(std::min(m_next, m_records.size() - 1)) + kChunksAhead + 1));
    size_t index = m_next;
    while (index < searched && m_records[index] != &record)
        ++index;
    if (index >= searched)
        return nullptr;
    m_next = index + 1;
    if (device != m_device)
        return nullptr;
    const size_t chunk = chunkOf(index);
    if (m_taken != chunk) {
        startChunksUpTo(chunk + kChunksAhead);
        m_strokes = m_chunks[chunk]->take();
        m_chunks[chunk].reset();
        m_taken = chunk;
    }
    const Stroke &stroke = m_strokes.strokes[index - chunkStart(chunk)];
    return stroke.polygon ? &stroke : nullptr;
}

}  // namespace annotations
