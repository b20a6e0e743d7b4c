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

// A worker prepares this many strokes at a time: enough to be worth a worker, few enough that the
// first records wait little.
constexpr size_t kRecordsPerChunk = 256;
// Chunks started ahead of the one being drawn.
constexpr size_t kChunksAhead = 3;

}  // namespace

PreparedInk::PreparedInk(const std::vector<const persistence::Annotation *> &records, const QPainter &painter,
                         foundation::WorkPriority priority)
    : m_priority(priority)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster)
        return;
    m_device = painter.deviceTransform();
    for (const persistence::Annotation *record : records) {
        if (!record || annotationKind(*record) != AnnotationKind::BeautyInk)
            continue;
        std::optional<QByteArray> drawpaths = record->drawpaths();
        if (!drawpaths)
            continue;
        const QRectF rect = boundRect(*record);
        const QTransform placement = inkPlacement(*record, rect);
        if (const std::optional<double> tolerance = ink::outlineTolerance(placement * m_device))
            m_entries.push_back(Entry{record, rect, placement, std::move(*drawpaths), *tolerance,
                                      record->color(), record->opacity().value_or(1.0f)});
    }
    m_chunks.resize((m_entries.size() + kRecordsPerChunk - 1) / kRecordsPerChunk);
    startChunksUpTo(kChunksAhead);
}

PreparedInk::~PreparedInk() = default;

void PreparedInk::startChunksUpTo(size_t last)
{
    for (; m_started <= last && m_started < m_chunks.size(); ++m_started) {
        struct Work {
            QByteArray drawpaths;
            double tolerance;
            std::optional<QString> color;
        };
        std::vector<Work> works;
        Strokes strokes;
        const size_t end = std::min(m_entries.size(), (m_started + 1) * kRecordsPerChunk);
        for (size_t i = m_started * kRecordsPerChunk; i < end; ++i) {
            const Entry &entry = m_entries[i];
            works.push_back(Work{entry.drawpaths, entry.tolerance, entry.color});
            strokes.push_back(Stroke{std::nullopt, entry.placement, std::nullopt, entry.opacity});
        }
        m_chunks[m_started] = std::make_unique<foundation::ClaimableWork<Strokes>>(
            m_priority, [works = std::move(works), strokes = std::move(strokes)]() mutable {
                std::vector<QPointF> polygon;
                for (size_t i = 0; i < works.size(); ++i) {
                    if (ink::buildOutlinePolygonFromDrawPaths(polygon, works[i].drawpaths,
                                                              works[i].tolerance))
                        strokes[i].polygon = polygon;
                    if (works[i].color)
                        strokes[i].color = values::colorFromString(*works[i].color);
                }
                return std::move(strokes);
            });
    }
}

const PreparedInk::Stroke *PreparedInk::strokeFor(const persistence::Annotation &record, const QRectF &R,
                                                  const QTransform &device)
{
    // A record drawn out of order is looked for only among the chunks already started.
    const size_t searched =
        std::min(m_entries.size(), (m_next / kRecordsPerChunk + kChunksAhead + 1) * kRecordsPerChunk);
    size_t index = m_next;
    while (index < searched && m_entries[index].record != &record)
        ++index;
    if (index >= searched)
        return nullptr;
    m_next = index + 1;
    if (m_entries[index].rect != R || device != m_device)
        return nullptr;
    const size_t chunk = index / kRecordsPerChunk;
    if (m_taken != chunk) {
        startChunksUpTo(chunk + kChunksAhead);
        m_strokes = m_chunks[chunk]->take();
        m_chunks[chunk].reset();
        m_taken = chunk;
    }
    return &m_strokes[index % kRecordsPerChunk];
}

}  // namespace annotations
