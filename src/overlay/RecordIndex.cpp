/*
 * Holds the records by name and answers queries from lists derived on demand. A change to the
 * records calls invalidate, which drops those lists because they hold pointers into m_records; the
 * next query rebuilds what it needs. The tap and lasso lists are built together under m_fresh, the
 * height bands for meetingSpan separately under m_bandsFresh. Pointers handed out must not be kept
 * across a change of the records.
 */
#include "overlay/RecordIndex.h"

#include <algorithm>
#include <cmath>

namespace overlay {

void RecordIndex::upsert(IndexedRecord record)
{
    QString recordName = record.recordName;  // the key, taken before the record is moved in
    m_records.emplace(std::move(recordName), std::move(record));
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

void RecordIndex::reserve(int count)
{
    m_records.reserve(count);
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
    // Groups come highest order first in the tap list, so of overlapping cards the one with the
    // highest order wins.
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
    m_bandsFresh = false;
    m_bands.clear();
    m_wide.clear();
}

void RecordIndex::buildBands() const
{
    m_bands.clear();
    m_wide.clear();
    for (const IndexedRecord &r : m_records) {
        const QRectF extent = drawnExtent(r);
        const BandEntry entry{&r, extent.top(), extent.bottom()};
        // A height that is not finite has no band number, so the record goes into m_wide, which
        // meetingSpan looks through whatever the span.
        if (!std::isfinite(entry.top) || !std::isfinite(entry.bottom)) {
            m_wide.append(entry);
            continue;
        }
        const double first = std::floor(entry.top / kBandHeight);
        const double last = std::floor(entry.bottom / kBandHeight);
        // Caps the entries one tall record can add. Below the cap, an extent from 1.5 to 3.2 band
        // heights is entered in bands 1, 2 and 3.
        if (last - first >= kMaxBands) {
            m_wide.append(entry);
            continue;
        }
        for (qint64 band = qint64(first); band <= qint64(last); ++band)
            m_bands[band].append(entry);
    }
    m_bandsFresh = true;
}

QList<const IndexedRecord *> RecordIndex::meetingSpan(double top, double bottom) const
{
    if (!m_bandsFresh)
        buildBands();
    QList<const IndexedRecord *> found;
    // Written as a negation so that a NaN ends here too.
    if (!(top <= bottom))
        return found;
    auto meets = [&](const BandEntry &e) {
        // Extents that are not finite (a record without usable bounds) meet every span, as before.
        return !(std::isfinite(e.top) && std::isfinite(e.bottom)) || (e.bottom >= top && e.top <= bottom);
    };
    for (const BandEntry &e : m_wide)
        if (meets(e))
            found.append(e.record);
    // A span running off the note's ends is cut to the bands that hold anything.
    double first = std::floor(top / kBandHeight);
    double last = std::floor(bottom / kBandHeight);
    if (!std::isfinite(first) || !std::isfinite(last) || last - first > m_bands.size()) {
        // With 5 bands filled, a span of 1000 bands walks those 5 instead. A record counts just in
        // the band its top lies in, so it is found once even if it is entered in several.
        for (auto it = m_bands.cbegin(); it != m_bands.cend(); ++it)
            for (const BandEntry &e : it.value())
                if (meets(e) && std::floor(e.top / kBandHeight) == double(it.key()))
                    found.append(e.record);
        return found;
    }
    for (qint64 band = qint64(first); band <= qint64(last); ++band) {
        const auto it = m_bands.constFind(band);
        if (it == m_bands.cend())
            continue;
        for (const BandEntry &e : it.value()) {
            // An entry under several bands is reported from the first band of the span it lies in.
            const qint64 home = std::max(qint64(first), qint64(std::floor(e.top / kBandHeight)));
            // An entry in bands 1 to 3 and a span over bands 2 to 5 first meet in band 2, so the
            // entry is added there and skipped in band 3.
            if (home == band && meets(e))
                found.append(e.record);
        }
    }
    return found;
}

const QList<const IndexedRecord *> &RecordIndex::tapCandidates() const
{
    // Called for its side effect: it fills m_tap along with the lasso list.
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
    // The sort is stable, so records of one class keep their order: (class, order) pairs (1, 0),
    // (1, 1), (0, 2) become (0, 2), (1, 0), (1, 1).
    std::stable_sort(drawing.begin(), drawing.end(),
                     [](auto *a, auto *b) { return a->drawingClass < b->drawingClass; });

    m_tap.clear();
    m_lasso.clear();
    // Groups go before annotations, highest order first. A covering group is in at most one list:
    // here while isCoveringHidden is set, in the lasso list while it is not.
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
