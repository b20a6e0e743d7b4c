#pragma once

#include "persistence/history/HistoryArchiveWriter.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace store {
class ManagedObject;
class ManagedObjectContext;
}  // namespace store

namespace persistence {

// The entries of one note's change row, built up while one save is recorded.
struct NoteChanges {
    QStringList actions;
    QStringList recordnames;
    QStringList keys;  // each already joined by kKeySeparator
    BytesArrayArchiveBuilder prevdatas;  // the stored lists as they are built
    BytesArrayArchiveBuilder curdatas;
};

// What an edit recording wants to know about objects changed during it (see HistoryManager).
class RecordingCapture {
public:
    virtual ~RecordingCapture() = default;
    virtual void capture(const QString &noteRecordName, const std::shared_ptr<store::ManagedObject> &object,
                         const QString &action) = 0;
    // Whether objects of the note are captured now; objects that would be loaded only to be captured are
    // not loaded otherwise.
    virtual bool isCapturing(const QString &noteRecordName) const = 0;
};

// Turns the pending changes of the context into per-note entries: inserted, then updated, then deleted
// objects of the recordable entities; sorted by history entity position, parents first, deletions children
// first. A save that inserts or deletes a Note records nothing at all (the result is empty). Objects
// without an owning note, and entries left without keys, are skipped. Runs on the context's queue;
// changes nothing. Note order in the result is the order notes were first met. Values queued for saved
// rows (StoredValueWrites, owner = the note's record name) follow as updates of their keys.
QList<QPair<QString, NoteChanges>> recordChanges(store::ManagedObjectContext &context, RecordingCapture *capture);

}  // namespace persistence
