/*
 * Decides what an account may read and change in a zone through the shares it has accepted, and
 * keeps per share the names of records that went out of it. The checks load the account's grants,
 * walk from the record up through its parents, and let grantFor() pick the strongest grant whose
 * root lies on that path. For moves, sharesHolding() is called before the change and
 * rememberMove() after it. In the two check methods an Outcome error is a failed lookup, while a
 * refusal is a value inside a successful Outcome and an empty optional means allowed.
 */
#include "ShareAccess.h"

#include "RecordRows.h"

#include <QStringList>

namespace recordservice {

namespace {

// Trees are walked at most this deep, so a cycle of parents (which the service does not forbid) ends.
constexpr qint64 kMaxShareDepth = 64;

ServiceError shareRefusal(const QString &reason) { return makeError(ErrorCode::PermissionFailure, reason); }

}  // namespace

// Invitations not yet accepted give no grant. A permission other than 1 counts as read-only. The
// order by id also keeps fingerprint() stable.
Outcome<QList<ShareGrant>> ShareAccess::grants(qint64 zoneId, qint64 accountId)
{
    auto rows = m_db.run("SELECT s.id, s.root_name, p.permission FROM shares s JOIN share_participants p ON p.share_id = s.id "
                         "WHERE s.zone_id = $1 AND p.account_id = $2 AND p.accepted = 1 ORDER BY s.id",
                         {zoneId, accountId});
    if (!rows)
        return rows.error();
    QList<ShareGrant> found;
    for (const SqlRow &row : *rows)
        found.append(ShareGrant{row.integer(0), row.text(1), row.integer(2) == 1});
    return found;
}

// The names are an empty optional when one of the grants covers the whole zone.
Outcome<ShareAccess::Reach> ShareAccess::reach(qint64 zoneId, qint64 accountId)
{
    auto found = grants(zoneId, accountId);
    if (!found)
        return found.error();
    auto names = visibleNames(zoneId, *found);
    if (!names)
        return names.error();
    return Reach{*found, *names};
}

// The record's own name comes first, then its parent and so on up. The list is empty when the
// record does not exist, and stops where a parent has no row. With depths 0 to 64 it holds at most
// 65 names, so a share root 64 steps up is found and one 65 steps up is not; visibleNames() walks
// down with the same limit.
Outcome<QStringList> ShareAccess::ancestry(qint64 zoneId, const QString &recordName)
{
    auto rows = m_db.run("WITH RECURSIVE up(name, parent, depth) AS ("
                         "SELECT record_name, parent_name, 0 FROM records WHERE zone_id = $1 AND record_name = $2 "
                         "UNION ALL SELECT r.record_name, r.parent_name, up.depth + 1 FROM records r JOIN up ON r.zone_id = $1 "
                         "AND r.record_name = up.parent WHERE up.depth < $3) SELECT name FROM up ORDER BY depth",
                         {zoneId, recordName, kMaxShareDepth});
    if (!rows)
        return rows.error();
    QStringList names;
    for (const SqlRow &row : *rows)
        names.append(row.text(0));
    return names;
}

// An empty root name stands for the whole zone and holds even for an empty ancestry. The first
// holding grant is kept unless a later one adds writing: if share 3 is read-only and 7 and 9 are
// read-write, and all hold, the result is 7.
std::optional<ShareGrant> ShareAccess::grantFor(const QStringList &ancestry, const QList<ShareGrant> &grants)
{
    std::optional<ShareGrant> best;
    for (const ShareGrant &grant : grants) {
        const bool holds = grant.rootName.isEmpty() || ancestry.contains(grant.rootName);
        if (holds && (!best || (grant.readWrite && !best->readWrite)))
            best = grant;
    }
    return best;
}

// An empty optional means no limit, the whole zone; an empty set means nothing is visible. Callers
// must not mix the two up. The set also drops names met twice through overlapping shares or a
// cycle.
Outcome<std::optional<QSet<QString>>> ShareAccess::visibleNames(qint64 zoneId, const QList<ShareGrant> &grants)
{
    QSet<QString> names;
    for (const ShareGrant &grant : grants) {
        if (grant.rootName.isEmpty())
            return std::optional<QSet<QString>>{};
        auto rows = m_db.run("WITH RECURSIVE tree(name, depth) AS ("
                             "SELECT record_name, 0 FROM records WHERE zone_id = $1 AND record_name = $2 "
                             "UNION ALL SELECT r.record_name, tree.depth + 1 FROM records r JOIN tree ON r.zone_id = $1 "
                             "AND r.parent_name = tree.name WHERE tree.depth < $3) SELECT name FROM tree",
                             {zoneId, grant.rootName, kMaxShareDepth});
        if (!rows)
            return rows.error();
        for (const SqlRow &row : *rows)
            names.insert(row.text(0));
    }
    return std::optional<QSet<QString>>{std::move(names)};
}

// Tombstones are kept per share, so for an account with grants on two shares a record moved from
// one to the other is in this set and in visibleNames() as well.
Outcome<QSet<QString>> ShareAccess::deletedNames(const QList<ShareGrant> &grants)
{
    QSet<QString> names;
    for (const ShareGrant &grant : grants) {
        auto rows = m_db.run("SELECT record_name FROM share_tombstones WHERE share_id = $1", {grant.shareId});
        if (!rows)
            return rows.error();
        for (const SqlRow &row : *rows)
            names.insert(row.text(0));
    }
    return names;
}

Outcome<bool> ShareAccess::canRead(qint64 zoneId, qint64 accountId, const QString &recordName)
{
    auto granted = grants(zoneId, accountId);
    if (!granted)
        return granted.error();
    auto chain = ancestry(zoneId, recordName);
    if (!chain)
        return chain.error();
    // The empty chain has to be tested apart, since a whole-zone grant would otherwise make a
    // missing record readable.
    return !chain->isEmpty() && grantFor(*chain, *granted).has_value();
}

// `server` is the stored record, absent for a new one, and `parent` the link it will have after
// the save. A new record needs a writable place; an existing one must be writable where it is and,
// if its parent changes, also where it goes.
Outcome<std::optional<ServiceError>> ShareAccess::checkSave(qint64 zoneId, qint64 accountId, const QString &recordName,
                                                            const std::optional<StoredRecord> &server, const std::optional<Link> &parent)
{
    using Refusal = std::optional<ServiceError>;
    auto granted = grants(zoneId, accountId);
    if (!granted)
        return granted.error();
    // Where the record will hang: under its parent, or at the top of the zone.
    auto placeAllowed = [&](const std::optional<Link> &under) -> Outcome<Refusal> {
        // Stays empty for a record at the top of the zone and for a parent that does not exist;
        // then only a whole-zone grant fits. With a read-write share rooted at A, saving under B,
        // a child of A, gives the chain B, A and is allowed.
        QStringList chain;
        if (under) {
            auto found = ancestry(zoneId, under->recordName);
            if (!found)
                return found.error();
            chain = *found;
        }
        const auto grant = grantFor(chain, *granted);
        if (!grant || (!grant->rootName.isEmpty() && chain.isEmpty()))
            return Refusal{shareRefusal(QStringLiteral("the record would lie outside the share"))};
        if (!grant->readWrite)
            return Refusal{shareRefusal(QStringLiteral("the share is read-only for this account"))};
        return Refusal{};
    };
    if (!server)
        return placeAllowed(parent);
    auto chain = ancestry(zoneId, recordName);
    if (!chain)
        return chain.error();
    const auto grant = grantFor(*chain, *granted);
    if (!grant)
        return Refusal{shareRefusal(QStringLiteral("the record is not in a share of this account"))};
    if (!grant->readWrite)
        return Refusal{shareRefusal(QStringLiteral("the share is read-only for this account"))};
    const QString oldParent = server->parent ? server->parent->recordName : QString();
    const QString newParent = parent ? parent->recordName : QString();
    // An unchanged parent needs no second check, so a share's root can still be edited in place.
    if (oldParent == newParent)
        return Refusal{};
    // Shares of other accounts count too: moving their root would carry the whole shared tree
    // elsewhere.
    auto root = isAnyShareRoot(zoneId, recordName);
    if (!root)
        return root.error();
    if (*root)
        return Refusal{shareRefusal(QStringLiteral("the root of a share stays where its owner put it"))};
    return placeAllowed(parent);
}

Outcome<std::optional<ServiceError>> ShareAccess::checkDelete(qint64 zoneId, qint64 accountId, const QString &recordName)
{
    using Refusal = std::optional<ServiceError>;
    auto chain = ancestry(zoneId, recordName);
    if (!chain)
        return chain.error();
    if (chain->isEmpty())
        return Refusal{};  // nothing to delete; reported as deleted, as for the owner
    auto granted = grants(zoneId, accountId);
    if (!granted)
        return granted.error();
    const auto grant = grantFor(*chain, *granted);
    if (!grant)
        return Refusal{shareRefusal(QStringLiteral("the record is not in a share of this account"))};
    if (!grant->readWrite)
        return Refusal{shareRefusal(QStringLiteral("the share is read-only for this account"))};
    // Asked after the write check, so being allowed to write in a share is not enough to delete
    // its root, nor the root of another share nested in it.
    auto root = isAnyShareRoot(zoneId, recordName);
    if (!root)
        return root.error();
    if (*root)
        return Refusal{shareRefusal(QStringLiteral("only the owner deletes the root of a share"))};
    return Refusal{};
}

// Gives the shares whose root is `topName` or one of its ancestors. Whole-zone shares are left
// out, because a move inside the zone neither enters nor leaves them.
Outcome<QList<qint64>> ShareAccess::sharesHolding(qint64 zoneId, const QString &topName)
{
    // A cheap test first: zones without shares are spared the recursive walk.
    auto any = zoneHasShares(zoneId);
    if (!any)
        return any.error();
    if (!*any)
        return QList<qint64>{};
    auto chain = ancestry(zoneId, topName);
    if (!chain)
        return chain.error();
    if (chain->isEmpty())
        return QList<qint64>{};
    auto rows = m_db.run("SELECT id, root_name FROM shares WHERE zone_id = $1 AND root_name <> ''", {zoneId});
    if (!rows)
        return rows.error();
    QList<qint64> holding;
    for (const SqlRow &row : *rows) {
        if (chain->contains(row.text(1)))
            holding.append(row.integer(0));
    }
    return holding;
}

// Must run after the new parent is stored, with `before` taken from sharesHolding() while the old
// one still was. If before is {3, 5} and now it is {5, 8}, the moved names become tombstones of
// share 3, lose their tombstones in share 8, and share 5 is untouched.
Outcome<QStringList> ShareAccess::rememberMove(qint64 zoneId, const QString &recordName, const QList<qint64> &before)
{
    auto after = sharesHolding(zoneId, recordName);
    if (!after)
        return after.error();
    QList<qint64> left;
    for (qint64 shareId : before) {
        if (!after->contains(shareId))
            left.append(shareId);
    }
    QList<qint64> entered;
    for (qint64 shareId : *after) {
        if (!before.contains(shareId))
            entered.append(shareId);
    }
    if (left.isEmpty() && entered.isEmpty())
        return QStringList{};
    // The record and everything below it by parent went with the move.
    auto moved = descendantsByParent(m_db, zoneId, recordName);
    if (!moved)
        return moved.error();
    QStringList names = *moved;
    if (Status status = rememberDeleted(left, names); !status)
        return status.error();
    // In a share they have entered the names are present again, so an older tombstone there would
    // wrongly report them as deleted.
    for (qint64 shareId : entered) {
        for (const QString &name : names) {
            if (auto done = m_db.run("DELETE FROM share_tombstones WHERE share_id = $1 AND record_name = $2", {shareId, name}); !done)
                return done.error();
        }
    }
    // Drops the first entry and returns the other names that moved along. The list must not be
    // empty here, as removeFirst() requires.
    names.removeFirst();
    return names;
}

// A name already remembered for a share is left as it is, so repeating a call is harmless. On an
// error it stops, and rows inserted before that are not undone here.
Status ShareAccess::rememberDeleted(const QList<qint64> &shareIds, const QStringList &names)
{
    for (qint64 shareId : shareIds) {
        for (const QString &name : names) {
            if (auto done = m_db.run("INSERT INTO share_tombstones (share_id, record_name) VALUES ($1, $2) ON CONFLICT DO NOTHING", {shareId, name});
                !done)
                return done.error();
        }
    }
    return success();
}

// Grants with ids 5 and 36 give "5-10", as 36 is "10" in base 36. The text depends on the ids and
// their order, not on root or permission, and is empty without grants.
QString ShareAccess::fingerprint(const QList<ShareGrant> &grants)
{
    QStringList parts;
    for (const ShareGrant &grant : grants)
        parts.append(QString::number(grant.shareId, 36));
    return parts.join(u'-');
}

// Counts whole-zone shares and shares nobody has accepted yet.
Outcome<bool> ShareAccess::zoneHasShares(qint64 zoneId)
{
    auto rows = m_db.run("SELECT 1 FROM shares WHERE zone_id = $1 LIMIT 1", {zoneId});
    if (!rows)
        return rows.error();
    return !rows->isEmpty();
}

// Looks at the zone's shares whoever takes part in them, not just at the grants of the account
// being checked.
Outcome<bool> ShareAccess::isAnyShareRoot(qint64 zoneId, const QString &recordName)
{
    auto rows = m_db.run("SELECT 1 FROM shares WHERE zone_id = $1 AND root_name = $2 LIMIT 1", {zoneId, recordName});
    if (!rows)
        return rows.error();
    return !rows->isEmpty();
}

}  // namespace recordservice
