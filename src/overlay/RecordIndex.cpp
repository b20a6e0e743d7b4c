#include "overlay/RecordIndex.h"

#include <algorithm>

namespace overlay {

void RecordIndex::upsert(const IndexedRecord &record)
{
    m_records.insert(record.recordName, record);
    invalidate();
}

void RecordIndex::remove(const QString &recordName)
{
    if (m_records.remove(recordName))
        invalidate();
}

void RecordIndex::clear()
{
    m_records.clear();
    invalidate();
}

const IndexedRecord *RecordIndex::find(const QString &recordName) const
{
    auto it = m_records.constFind(recordName);
    return it == m_records.constEnd() ? nullptr : &it.value();
}

QList<const IndexedRecord *> RecordIndex::membersOf(const QString &groupRecordName) const
{
    QList<const IndexedRecord *> members;
    if (groupRecordName.isEmpty())
        return members;
    for (const IndexedRecord &r : m_records)
        if (!r.isGroup && r.groupRecordName == groupRecordName)
            members.append(&r);
    std::stable_sort(members.begin(), members.end(), [](auto *a, auto *b) {
        return a->order != b->order ? a->order < b->order : a->recordName < b->recordName;
    });
    return members;
}

const IndexedRecord *RecordIndex::flashCardAt(const QPointF &point) const
{
    for (const IndexedRecord *r : tapCandidates())
        if (r->isGroup && r->isFlashCard && r->bounds.contains(point))
            return r;
    return nullptr;
}

void RecordIndex::invalidate()
{
    m_fresh = false;
    m_tap.clear();
    m_lasso.clear();
}

const QList<const IndexedRecord *> &RecordIndex::tapCandidates() const
{
    if (!m_fresh)
        lassoCandidates();
    return m_tap;
}

const QList<const IndexedRecord *> &RecordIndex::lassoCandidates() const
{
    if (m_fresh)
        return m_lasso;
    QList<const IndexedRecord *> groups, annotations;
    for (const IndexedRecord &r : m_records)
        (r.isGroup ? groups : annotations).append(&r);
    // Record names break ties so that equal orders give the same list every time.
    auto byOrder = [](auto *a, auto *b) {
        return a->order != b->order ? a->order < b->order : a->recordName < b->recordName;
    };
    std::sort(groups.begin(), groups.end(), byOrder);
    std::sort(annotations.begin(), annotations.end(), byOrder);
    QList<const IndexedRecord *> drawing = annotations;
    std::stable_sort(drawing.begin(), drawing.end(),
                     [](auto *a, auto *b) { return a->drawingClass < b->drawingClass; });

    m_tap.clear();
    m_lasso.clear();
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        if (!(*it)->isHiddenUnderCover() && (!(*it)->isCovering || (*it)->isCoveringHidden))
            m_tap.append(*it);
    for (const IndexedRecord *r : drawing)
        if (!r->isHiddenUnderCover())
            m_tap.append(r);
    for (const IndexedRecord *g : groups)
        if (!g->isHiddenUnderCover() && (!g->isCovering || !g->isCoveringHidden))
            m_lasso.append(g);
    for (const IndexedRecord *r : annotations)
        if (!r->isHiddenUnderCover())
            m_lasso.append(r);
    m_fresh = true;
    return m_lasso;
}

}  // namespace overlay
