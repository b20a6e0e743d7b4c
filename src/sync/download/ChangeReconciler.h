#pragma once

#include "sync/download/FetchedChanges.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace cloudsync {

// A local change not yet acknowledged by the service: the change-log entries of one record name.
struct PendingLocalChange {
    QList<qint64> tokens;   // the change-log entries, oldest first
    bool deleted = false;   // the newest entry deletes the object
    bool inserted = false;  // one of the entries inserted it
    std::optional<QDateTime> lastUpdate;  // the object's, while it exists
};

// What becomes of one record name.
enum class ReconcileOutcome {
    ApplyServer,         // the server's record is written into the store; a local change of it lost
    DeleteLocal,         // the server deleted it: so is the local object; a local change of it lost
    KeepLocal,           // the local change stands and is uploaded; the server's change is not applied
    BothDeleted,         // deleted on both sides: the local deletion needs no upload
    OwnRecord,           // the record is this installation's own upload coming back
};

// Settles what one fetch brought against the changes made here and not yet acknowledged.
//
// Rules, per record name:
//  (1) Of several changes of one record in one fetch only the newest counts: the last the service sent
//      (the service's change order), so a later duplicate never undoes a decision.
//  (2) A record this installation uploaded (its "deviceid") is not applied; its change tag becomes the
//      base of any local change.
//  (3) Without a local change the server's change is applied.
//  (4) A deletion on either side wins over a change on the other; deleted on both sides, neither is sent.
//  (5) A local change whose base tag (the version this store last took from, or gave to, the service)
//      equals the server record's tag was made on top of that very version: the server did not change
//      it, so the local change stands, whatever the clocks say (a fetch from the beginning sends such
//      records again).
//  (6) Changed on both sides: the later "lastUpdate" wins; an equal (or missing) date goes to the
//      server's version, which the service accepted first, so every machine decides alike.
// A local change that loses is settled (its change-log entries acknowledged, never uploaded); one that
// stands takes the server's tag as its new base, so its upload replaces exactly that version.
class ChangeReconciler {
public:
    struct Plan {
        QList<cloud::Record> recordsToApply;     // in the order of the fetch
        QList<cloud::RecordID> recordsToDelete;  // local objects to delete
        QList<qint64> settledTokens;             // local change-log entries that lost
        QMap<QString, std::optional<QString>> tagWrites;  // record name → new base tag (none: forget)
        QHash<QString, ReconcileOutcome> outcomes;         // every record name of the fetch
    };

    // `pending`: the local changes by record name (their lastUpdate filled in for names changed on both
    // sides); `baseTags`: record name → the base tag kept for it.
    static Plan reconcile(const QList<ServerChange> &changes, const QHash<QString, PendingLocalChange> &pending,
                          const QHash<QString, QString> &baseTags, const QString &deviceID);

    // The newest change of each record name, in the order of their newest changes (rule 1).
    static QList<ServerChange> newestPerRecord(const QList<ServerChange> &changes);
};

}  // namespace cloudsync
