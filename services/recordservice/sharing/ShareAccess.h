#pragma once

#include "ServiceError.h"
#include "SqlConnection.h"
#include "StoredRecord.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace recordservice {

// One accepted share that opens part of an owner's zone to an account.
struct ShareGrant {
    qint64 shareId = 0;
    QString rootName;  // empty: the whole zone
    bool readWrite = false;
};

// What an account reaches of another account's zone through its shares, and the checks of the shared
// database's reads and writes: a record is in a share when the share's root is the record itself or one
// of its ancestors by parent. Decided from the tables alone, never from what a client says.
class ShareAccess {
public:
    explicit ShareAccess(SqlConnection &connection) : m_db(connection) {}

    // The account's accepted shares of the zone, in share order.
    Outcome<QList<ShareGrant>> grants(qint64 zoneId, qint64 accountId);
    // The record's name and those of its ancestors, nearest first; empty when the zone lacks it.
    Outcome<QStringList> ancestry(qint64 zoneId, const QString &recordName);
    // The grant whose tree holds a record of this ancestry, preferring one that allows writing.
    static std::optional<ShareGrant> grantFor(const QStringList &ancestry, const QList<ShareGrant> &grants);
    // Every record name the grants open, or none when one of them opens the whole zone.
    Outcome<std::optional<QSet<QString>>> visibleNames(qint64 zoneId, const QList<ShareGrant> &grants);
    // What an account reaches of a zone shared with it: its grants and the names they open (none: all).
    struct Reach {
        QList<ShareGrant> grants;
        std::optional<QSet<QString>> visible;
    };
    Outcome<Reach> reach(qint64 zoneId, qint64 accountId);
    // The names of the deleted records that were inside the grants' trees.
    Outcome<QSet<QString>> deletedNames(const QList<ShareGrant> &grants);
    // Whether a record may be read by the account (zone already known to be shared with it).
    Outcome<bool> canRead(qint64 zoneId, qint64 accountId, const QString &recordName);

    // A participant's save: the record (or, for a new one, its parent) must lie in a share the account
    // may write, and a share's root keeps its parent. Returns the refusal, or none.
    Outcome<std::optional<ServiceError>> checkSave(qint64 zoneId, qint64 accountId, const QString &recordName,
                                                   const std::optional<StoredRecord> &server, const std::optional<Link> &parent);
    // A participant's deletion: inside a share it may write, and never the root of a share.
    Outcome<std::optional<ServiceError>> checkDelete(qint64 zoneId, qint64 accountId, const QString &recordName);

    // Before a deletion (by anyone) of `topName` and what cascades from it: the shares whose trees held
    // it, so that their participants' feeds can report the deletion. Empty when the zone has no share.
    Outcome<QList<qint64>> sharesHolding(qint64 zoneId, const QString &topName);
    Status rememberDeleted(const QList<qint64> &shareIds, const QStringList &names);
    // After a save gave `recordName` another parent: the shares whose trees held it before (`before`,
    // from sharesHolding) and no longer do remember it and its descendants as gone, so that their
    // participants' feeds report them deleted and their copies go; the shares whose trees hold it now
    // and did not before forget any such memory, as their participants get the whole tree anew. Returns
    // the descendants (not `recordName` itself) when a share was left or entered, which the caller lists
    // in the zone's feed again: read as gone by the participants who lost them, as new by those who
    // gained them.
    Outcome<QStringList> rememberMove(qint64 zoneId, const QString &recordName, const QList<qint64> &before);

    // Names the set of shares an account holds in a zone, so a change of that set is seen in tokens.
    static QString fingerprint(const QList<ShareGrant> &grants);

private:
    Outcome<bool> zoneHasShares(qint64 zoneId);
    Outcome<bool> isAnyShareRoot(qint64 zoneId, const QString &recordName);

    SqlConnection &m_db;
};

}  // namespace recordservice
