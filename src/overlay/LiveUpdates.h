#pragma once

#include "annotations/OverlayFetch.h"
#include "overlay/ChangeOrigin.h"
#include "overlay/RecordIndex.h"
#include "overlay/SceneLayers.h"

#include <QStringList>

namespace overlay {

// One change of a shown record, as the fetched-results controllers report it.
enum class RecordChangeType { Insert = 1, Delete = 2, Move = 3, Update = 4 };
enum class RecordSource {
    Annotations,  // the note's annotations
    FlashCards,   // the note's flash-card groups
};
struct RecordChange {
    RecordSource source = RecordSource::Annotations;
    RecordChangeType type = RecordChangeType::Update;
    annotations::Moveable object;
    // The attributes changed since the last save; empty means "anything may have changed".
    QStringList changedKeys;
    // An update whose old index lies beyond the current results is not applied.
    bool indexBeyondResults = false;
    // The transaction author of the save the change came with (changeOriginOf tells who that is).
    QString author;
};

// What the live updates need of the overlay beyond its layers and index.
class LiveUpdateHost {
public:
    virtual ~LiveUpdateHost() = default;
    // The records of both controllers: flash-card groups first, then annotations, each in fetch order.
    virtual QList<annotations::Moveable> shownRecords() const = 0;
    // Drops the record from the selection; true when it was selected.
    virtual bool removeFromSelection(const QString &recordName) = 0;
    // Tells the user that the selection was deleted elsewhere.
    virtual void announceSelectionDeleted() = 0;
    virtual void refreshSelectionView() = 0;
    virtual bool isThumbnailHost() const = 0;
    // The record was deleted (its layer and index entry are gone already).
    virtual void recordDeleted(const QString &recordName) { (void)recordName; }
};

// Turns each batch of store changes into layer and index work: a layer for an inserted record (or the
// existing one rebound to it), removal for a deleted one, a refresh chosen by the changed attributes for
// an updated one, a new z-order for a changed order, and one reconciliation at the end of a batch in
// which records changed group. Layers are built only where the layers' admission lets them (an updated
// record without one gets one when it is let in now); the index takes every record. The selection view
// is refreshed once at the end of a batch (at once for a change outside one). Main thread only.
class LiveUpdates {
public:
    // `ownAuthor`: the transaction author of the overlay's own saves.
    LiveUpdates(SceneLayers &layers, RecordIndex &index, QString ownAuthor, LiveUpdateHost &host);

    void beginBatch();
    void apply(const RecordChange &change);
    void endBatch();

    // Brings the layers and the index to the host's records (after opening a note, or when a batch
    // changed records' parents).
    void reconcile();
    // Puts the record's current values in the index (a group's too, for an annotation in one).
    void indexRecord(const annotations::Moveable &record);

private:
    void applyAnnotation(const RecordChange &change);
    void applyFlashCard(const RecordChange &change);
    void deleted(const QString &recordName, const QString &author);
    void refreshSelectionView();

    SceneLayers *m_layers;
    RecordIndex *m_index;
    QString m_ownAuthor;
    LiveUpdateHost *m_host;
    bool m_needsReconcile = false;
    bool m_inBatch = false;
    bool m_selectionViewStale = false;
};

}  // namespace overlay
