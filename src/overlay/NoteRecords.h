#pragma once

#include "annotations/OverlayFetch.h"
#include "overlay/IndexCoverage.h"
#include "platform/foundation/Subscription.h"
#include "platform/store/StoreError.h"
#include "platform/store/predicate/Predicate.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace persistence {
class Annotation;
}

namespace store {
class FetchReadAhead;
struct FetchRequestBase;
class ManagedObjectContext;
class PersistentStore;
struct ObjectsDidChangeNotification;
}  // namespace store

namespace overlay {

class LiveUpdates;

// The annotations of one open note that the overlay holds, read from the store a part at a time
// (IndexRead) and kept in step with the context's changes.
//
// Changes reach the live updates as one batch per objects-did-change of the context, as a fetched-results
// controller over every annotation of the note would report them, whether or not the annotation was read
// yet: a held annotation deleted, or no longer in the note, is a deletion; an annotation of the note not
// held yet is an insertion (it is held from then on); a held one changed is an update with its changed
// keys. A read finds current values (the context's unsaved changes included) and skips what is held, so
// a change arriving before or after the read of its part is applied once and never undone by the read.
//
// Holds its annotations strongly (the context keeps unchanged objects only while someone does), which
// is also what lets the context report their deletion. Main thread only; the context must be a
// main-queue context and outlive it.
class NoteRecords {
public:
    // `noteStore` is the store the note lives in (null when it has none yet), which holds its records.
    NoteRecords(std::shared_ptr<store::ManagedObjectContext> context, const QString &noteRecordName,
                store::PersistentStore *noteStore, LiveUpdates &live);
    ~NoteRecords();

    struct ReadOutcome {
        // The annotations found that were not held yet (held from now on), in the read's order.
        QList<std::shared_ptr<persistence::Annotation>> arrived;
        int rows = 0;        // every annotation found, held before or not
        double lastTop = 0;  // the top of the last one found, in the read's order
    };
    // Reads from the store; a failed fetch holds nothing new. The records come with what the index needs
    // (their drawing data is read when a layer first needs it), or `forLayers`, with what their layers
    // draw from as well: for records whose layers are built at once, which then read no row each. A
    // stroke's other values (its samples and their times, read by few) stay in the store until asked for.
    // With `readAhead`, the records are made from rows read ahead for request(read, forLayers) when
    // those still stand for the store's.
    store::Result<ReadOutcome> read(const IndexRead &read, bool forLayers = false,
                                    store::FetchReadAhead *readAhead = nullptr);
    // The same with the read's request already made (the one its rows were read ahead for, which the
    // fetch then takes without compiling its SELECT again to compare).
    store::Result<ReadOutcome> read(const store::FetchRequestBase &request, bool forLayers,
                                    store::FetchReadAhead *readAhead);
    // The fetch of a read (any thread may run it, through store::FetchReadAhead).
    store::FetchRequestBase request(const IndexRead &read, bool forLayers = false) const;

    int size() const { return int(m_held.size()); }
    // The number of the note's annotations in its store, without reading them; and room made for that
    // many held, so that a fill of the whole note grows the table once instead of at every doubling.
    store::Result<int> countInStore() const;
    void reserve(int count) { m_held.reserve(count); }
    bool holds(const QString &recordName) const { return m_held.contains(recordName); }
    // The held annotations by order (then record name).
    QList<annotations::Moveable> heldByOrder() const;

    // The changes of one notification (called by the context; tests call it directly).
    void contextDidChange(const store::ObjectsDidChangeNotification &notification);

private:
    std::shared_ptr<store::ManagedObjectContext> m_context;
    QString m_note;
    store::PersistentStore *m_noteStore;
    LiveUpdates *m_live;
    store::Predicate m_inNote;
    QHash<QString, std::shared_ptr<persistence::Annotation>> m_held;
    foundation::Subscription m_observer;
};

}  // namespace overlay
