#pragma once

#include "overlay/IndexedRecord.h"
#include "platform/pdf/DefaultPageSize.h"

#include <QHash>
#include <QList>
#include <QString>

namespace overlay {

// The in-memory index of the open note's shown records (annotations and their groups), kept current by
// the overlay from its fetched-results controllers. Taps, lassos, menus and the flash-card lookup ask it
// instead of fetching from the store on every pointer event; the fetch modes of the overlay become the
// two candidate lists below.
//
// The candidate lists are built on first use after a change and cached until the next change.
// Main thread only.
class RecordIndex {
public:
    // Adds the record or replaces the entry of the same record name. A record made for the index is moved
    // in rather than copied (the fill makes thousands).
    void upsert(IndexedRecord record);
    // Removes the entry; nothing when it is not there.
    void remove(const QString &recordName);
    void clear();
    // Makes room for `count` entries, so that filling the index does not grow it step by step.
    void reserve(int count);

    int size() const { return int(m_records.size()); }
    bool contains(const QString &recordName) const { return m_records.contains(recordName); }
    // Every entry, in no particular order; valid until the next change of the index.
    const QHash<QString, IndexedRecord> &records() const { return m_records; }
    // The entry, or null; valid until the next change of the index.
    const IndexedRecord *find(const QString &recordName) const;
    // The annotations whose user group is `groupRecordName`, by order.
    QList<const IndexedRecord *> membersOf(const QString &groupRecordName) const;

    // For taps: user groups that are not hidden under a cover and not a lifted cover (isCovering false or
    // its cover hidden), by order descending; then annotations not hidden under a cover, in drawing
    // order (by order, then stably by drawing class). Topmost last.
    const QList<const IndexedRecord *> &tapCandidates() const;
    // For lassos: the same groups but only shown cover cards among covering ones, by order ascending;
    // then annotations not hidden under a cover, by order ascending.
    const QList<const IndexedRecord *> &lassoCandidates() const;

    // The first flash card, in tap-candidate order, whose rectangle holds the point: a card hidden under
    // a cover, or one that is itself a shown cover, does not count. Null when none.
    const IndexedRecord *flashCardAt(const QPointF &point) const;

    // The entries whose drawn extent (drawnExtent) meets the vertical span [top, bottom] of the note, in
    // no particular order: what the overlay asks when the part in view moves, without walking every
    // record of a long note.
    QList<const IndexedRecord *> meetingSpan(double top, double bottom) const;

private:
    void invalidate();
    void buildBands() const;

    // The span lookup: each entry under every band (kBandHeight high) its drawn extent meets; an extent
    // over more than kMaxBands bands, or not finite, goes to m_wide, which every lookup checks.
    struct BandEntry {
        const IndexedRecord *record;
        double top;
        double bottom;
    };
    static constexpr double kBandHeight = pdf::kDefaultPageHeight;
    static constexpr int kMaxBands = 32;

    QHash<QString, IndexedRecord> m_records;
    mutable bool m_fresh = false;
    mutable QList<const IndexedRecord *> m_tap;
    mutable QList<const IndexedRecord *> m_lasso;
    mutable bool m_bandsFresh = false;
    mutable QHash<qint64, QList<BandEntry>> m_bands;
    mutable QList<BandEntry> m_wide;
};

}  // namespace overlay
