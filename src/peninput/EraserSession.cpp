#include "peninput/EraserSession.h"

#include "annotations/layers/FlashCardView.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/IBackLayer.h"
#include "overlay/RecordIndex.h"
#include "overlay/SceneLayers.h"
#include "peninput/EraserSweep.h"

#include <QGraphicsWidget>

#include <algorithm>

namespace peninput {

EraserSession::EraserSession(Parts parts) : m_parts(std::move(parts)) {}

namespace {

// The record's rectangle grown over the outline points it already has. Points are taken one by one, not
// as empty rectangles (which a union skips), so an outline reaching past the rectangle always counts.
QRectF boundsWithOutline(const QRectF &bounds, const QList<QPointF> &outline)
{
    const QRectF r = bounds.normalized();
    double left = r.left(), top = r.top(), right = r.right(), bottom = r.bottom();
    for (const QPointF &point : outline) {
        left = std::min(left, point.x());
        right = std::max(right, point.x());
        top = std::min(top, point.y());
        bottom = std::max(bottom, point.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

// Whether two areas meet, edges included: a straight horizontal or vertical outline has an area without
// width or height, which QRectF::intersects never counts.
bool meets(const QRectF &a, const QRectF &b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}

}  // namespace

void EraserSession::begin(const std::optional<EraserOptions> &options)
{
    cancel();
    m_candidates.clear();
    const QList<const overlay::IndexedRecord *> &records = m_parts.index->tapCandidates();
    m_candidates.reserve(records.size());
    for (const overlay::IndexedRecord *record : records) {
        if (record->isGroup || record->isHiddenUnderCover())
            continue;
        if (!eraserMayMark(record->kind, record->brush, options))
            continue;
        // An outline still to be made lies within the record's drawn extent: the stroke reads no drawn
        // points of records it never comes near.
        const QRectF bounds = record->outlineSource.expired() ? boundsWithOutline(record->bounds, record->outline)
                                                               : record->bounds.normalized() | overlay::drawnExtent(*record);
        m_candidates.append({record->recordName, bounds, false});
    }
    m_running = true;
}

int EraserSession::preview(const QPointF &previous, const QPointF &current)
{
    if (!m_running)
        return 0;
    const QRectF sweep = eraserSweepRect(previous, current);
    int marked = 0;
    for (Candidate &candidate : m_candidates) {
        if (candidate.marked || !meets(candidate.bounds, sweep))
            continue;
        // A record removed since the stroke began is not there to erase.
        const overlay::IndexedRecord *record = m_parts.index->find(candidate.recordName);
        if (!record || !eraserSweepHits(record->hitOutline(), previous, current))
            continue;
        candidate.marked = true;
        m_marked.append(candidate.recordName);
        setShownOpacity(candidate.recordName, kErasePreviewOpacity);
        ++marked;
    }
    return marked;
}

void EraserSession::setShownOpacity(const QString &recordName, double opacity)
{
    if (!m_parts.layers)
        return;
    if (annotations::IAnnotLayer *layer = m_parts.layers->layer(recordName)) {
        if (auto *item = layer->layer())
            item->setOpacity(opacity);
        if (auto *back = layer->backlayer())
            back->setOpacity(opacity);
        if (auto *view = layer->view())
            view->setOpacity(opacity);
        if (auto *card = layer->viewForFlashCard(); card && card->item())
            card->item()->setOpacity(opacity);
    }
    if (m_fade)
        m_fade(recordName, opacity);
}

void EraserSession::cancel()
{
    for (const QString &name : std::as_const(m_marked))
        setShownOpacity(name, 1.0);
    m_marked.clear();
    for (Candidate &candidate : m_candidates)
        candidate.marked = false;
    m_running = false;
}

QStringList EraserSession::commit()
{
    QStringList erased;
    for (const QString &name : std::as_const(m_marked))
        if (m_parts.index->contains(name))
            erased.append(name);
    m_marked.clear();
    m_candidates.clear();
    m_running = false;
    if (erased.isEmpty() || !m_parts.erase)
        return erased;
    m_parts.erase(erased);
    return erased;
}

}  // namespace peninput
