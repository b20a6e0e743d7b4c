#pragma once

#include "ServiceError.h"
#include "SqlConnection.h"
#include "StoredRecord.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace recordservice {

// A record's rows as every writer keeps them (a records/modify, the community's writes, the sharing
// checks): the record itself, its delete-self links, its asset references and, once deleted, its
// tombstone. Each runs inside the caller's write transaction.

Outcome<std::optional<StoredRecord>> loadStoredRecord(SqlConnection &db, qint64 zoneId, const QString &recordName);

// Writes the record's row, and its delete-self links and asset references in place of those it had.
// `existed`: the record was there before (so it may have links); one that was not may have a
// tombstone, which goes, unless `zoneHasTombstones` says the zone has none at all.
Status writeStoredRecord(SqlConnection &db, qint64 zoneId, const StoredRecord &record, bool existed, bool zoneHasTombstones,
                         const QSet<QString> &deleteSelfTargets, const QSet<QString> &assetHashes);

// The record and every record below it by parent, breadth first, each once.
Outcome<QStringList> descendantsByParent(SqlConnection &db, qint64 zoneId, const QString &root);

// Deletes the record and what goes with it: every record whose delete-self reference or parent points
// at a deleted one, and with `alongParents` every child by parent too. Each leaves a tombstone under
// a change number from `nextSeq`. Returns the names deleted, in the order they went; a name the zone
// lacks is passed over.
Outcome<QStringList> deleteWithCascade(SqlConnection &db, qint64 zoneId, const QString &root, bool alongParents,
                                       const std::function<Outcome<qint64>()> &nextSeq, qint64 nowMs);

}  // namespace recordservice
