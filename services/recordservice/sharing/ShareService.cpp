/*
 * Answers the sharing requests of a session: handle turns the body into a JSON object and passes
 * it to the handler that the operation names. The handlers check their fields, find the share,
 * change the tables and, unless the share is gone for the caller, reply with it as shareJson shows
 * it to that session. Changes run in a write transaction; accept, setParticipant, stop and leave
 * can alter who reaches a zone, so they end in commitAnnounced, which tells the fanout around the
 * commit. Access is kept on two levels, share_participants for each share and zone_participants
 * for the zone, and grantZone and dropParticipant keep the second in step with the first.
 */
#include "ShareService.h"

#include "JsonReader.h"
#include "Names.h"
#include "PasswordHash.h"
#include "RecordEncoder.h"

#include <QDateTime>
#include <QJsonArray>

#include <sodium.h>

namespace recordservice {

namespace {

// These values are stored in the permission columns, and the SQL in accept compares them with ">",
// so the stronger permission must keep the larger number.
constexpr qint64 kReadOnly = 0;
constexpr qint64 kReadWrite = 1;

// Creation, expiry, use and departure times are all in these milliseconds since the epoch, so they
// can be compared directly.
qint64 shareNowMs() { return QDateTime::currentMSecsSinceEpoch(); }

ServiceError invalidShareRequest(const QString &reason) { return makeError(ErrorCode::InvalidArguments, reason); }
// The same answer serves for a share that does not exist and for one the session has no part in,
// so a caller cannot tell the two apart.
ServiceError noShare() { return makeError(ErrorCode::UnknownItem, QStringLiteral("no such share")); }

// A stored value other than 1 reads as readOnly, so an unexpected number never shows as the right
// to write.
QString permissionName(qint64 permission) { return permission == kReadWrite ? QStringLiteral("readWrite") : QStringLiteral("readOnly"); }

// "Share-" and 32 random hex digits: unguessable, so a share's name alone gives no one access.
QString newShareName()
{
    // Each byte becomes two hex digits, so 16 bytes give the 32 digits of the name.
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    return QStringLiteral("Share-") + QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex());
}

Outcome<QJsonObject> readBody(const QByteArray &body)
{
    // A body that is empty or only white space counts as an empty object, so a list request may
    // come with no body at all; the other operations then find their fields missing.
    if (body.trimmed().isEmpty())
        return QJsonObject{};
    return parseBody(body);
}

// The share's name of a request that names nothing else.
Outcome<QString> onlyShareName(const QJsonObject &body)
{
    JsonReader reader(body, {"shareName"}, QStringLiteral("share"));
    const QString shareName = reader.string("shareName");
    if (reader.failed())
        return reader.error();
    return shareName;
}

}  // namespace

// The body is parsed before the operation is looked at, so a malformed body is refused as such
// even when the operation is unknown. Each handler reads its own fields from the object; list has
// none, so its emptiness check is made here.
Outcome<Reply> ShareService::handle(const Session &session, const QString &operation, const QByteArray &body)
{
    auto object = readBody(body);
    if (!object)
        return object.error();
    if (operation == QLatin1String("create"))
        return create(session, *object);
    if (operation == QLatin1String("list")) {
        if (!object->isEmpty())
            return invalidShareRequest(QStringLiteral("this request takes an empty object"));
        return list(session);
    }
    if (operation == QLatin1String("get"))
        return get(session, *object);
    if (operation == QLatin1String("invite"))
        return invite(session, *object);
    if (operation == QLatin1String("accept"))
        return accept(session, *object);
    if (operation == QLatin1String("participant"))
        return setParticipant(session, *object);
    if (operation == QLatin1String("link"))
        return setLink(session, *object);
    if (operation == QLatin1String("stop"))
        return stop(session, *object);
    if (operation == QLatin1String("leave"))
        return leave(session, *object);
    return makeError(ErrorCode::InvalidArguments, QStringLiteral("unknown endpoint"));
}

// Has three results: an error when the query fails, an empty optional when no share has the name,
// and otherwise the row. Callers therefore test the outcome first and the optional inside it
// second. It checks no rights, so callers that act on a name given by a client go through
// visibleShare instead.
Outcome<std::optional<ShareService::ShareRow>> ShareService::loadShare(const QString &shareName)
{
    // The joins climb from the share to its zone, database and owning account, so the owner is
    // derived from the zone and not stored in the share.
    auto rows = m_db.run("SELECT s.id, s.zone_id, z.database_id, d.account_id, a.user_record_name, a.user_name, z.zone_name, s.root_name, "
                         "s.share_name, s.link_hash FROM shares s JOIN zones z ON z.id = s.zone_id JOIN databases d ON d.id = z.database_id "
                         "JOIN accounts a ON a.id = d.account_id WHERE s.share_name = $1",
                         {shareName});
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return std::optional<ShareRow>{};
    const SqlRow &row = rows->first();
    // The values are placed by position: the order of the selected columns and the order of the
    // fields of ShareRow must change together. Of the link only its presence is kept, as a null
    // link_hash means that the link is off; the hash itself goes no further.
    return std::optional<ShareRow>{ShareRow{row.integer(0), row.integer(1), row.integer(2), row.integer(3), row.text(4), row.text(5),
                                            row.text(6), row.text(7), row.text(8), !row.isNull(9)}};
}

// Finds a share for its owner or for a participant who has accepted. Someone with an open
// invitation gets the same answer as a stranger until accepting it.
Outcome<ShareService::ShareRow> ShareService::visibleShare(const Session &session, const QString &shareName)
{
    auto share = loadShare(shareName);
    if (!share)
        return share.error();
    if (!*share)
        return noShare();
    // The owner has no row in share_participants, since invite and accept both refuse the owner,
    // so ownership is tested before that table is asked.
    if ((*share)->ownerAccountId == session.accountId)
        return **share;
    auto rows = m_db.run("SELECT 1 FROM share_participants WHERE share_id = $1 AND account_id = $2 AND accepted = 1",
                         {(*share)->id, session.accountId});
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return noShare();
    return **share;
}

// Goes through visibleShare first, so a stranger hears "no such share", while an accepted
// participant, who knows the share anyway, hears that only the owner may do this.
Outcome<ShareService::ShareRow> ShareService::ownedShare(const Session &session, const QString &shareName)
{
    auto share = visibleShare(session, shareName);
    if (!share)
        return share;
    if (share->ownerAccountId != session.accountId)
        return makeError(ErrorCode::PermissionFailure, QStringLiteral("only the share's owner does this"));
    return share;
}

// Begins the write transaction and only then loads the share, so the ownership or membership check
// and the change that follows belong to the same transaction. The caller makes the guard
// beforehand and keeps it until it commits.
Outcome<ShareService::ShareRow> ShareService::shareToChange(TransactionGuard &guard, const Session &session, const QString &shareName,
                                                          ShareReach reach)
{
    if (Status status = m_db.beginWrite(); !status) {
        // No transaction was begun, so the guard must let go and not try to end one.
        guard.release();
        return status.error();
    }
    return reach == ShareReach::Owner ? ownedShare(session, shareName) : visibleShare(session, shareName);
}

// Describes the share as this session may see it: the owner gets every participant, others only
// the accepted ones. It reads the participants from the tables, so when called inside a
// transaction it shows the changes just made, but it takes the share's own fields from the row it
// is given.
Outcome<QJsonObject> ShareService::shareJson(const Session &session, const ShareRow &share)
{
    const bool owner = share.ownerAccountId == session.accountId;
    auto rows = m_db.run("SELECT p.account_id, a.user_record_name, a.user_name, p.permission, p.accepted FROM share_participants p "
                         "JOIN accounts a ON a.id = p.account_id WHERE p.share_id = $1 ORDER BY a.user_name",
                         {share.id});
    if (!rows)
        return rows.error();
    QJsonArray participants;
    // An owner starts as "owner"; for anyone else the loop fills this in from their own row, and
    // it stays empty if they have none.
    QString myPermission = owner ? QStringLiteral("owner") : QString();
    for (const SqlRow &row : *rows) {
        if (row.integer(0) == session.accountId)
            myPermission = permissionName(row.integer(3));
        // Invitations still open are the owner's business.
        if (!owner && !row.integer(4))
            continue;
        participants.append(QJsonObject{{QStringLiteral("userRecordName"), row.text(1)},
                                        {QStringLiteral("userName"), row.text(2)},
                                        {QStringLiteral("permission"), permissionName(row.integer(3))},
                                        {QStringLiteral("accepted"), row.integer(4) == 1}});
    }
    // Only the fields set here are filled in; the zone is named from the session's side, so its
    // owner and a participant can get different zone IDs for the same share.
    ZoneRow zone;
    zone.zoneName = share.zoneName;
    zone.ownedBySession = owner;
    zone.ownerRecordName = share.ownerRecordName;
    return QJsonObject{{QStringLiteral("shareName"), share.shareName},
                       {QStringLiteral("zoneID"), zoneIDJson(zone)},
                       {QStringLiteral("rootRecordName"), share.rootName.isEmpty() ? QJsonValue() : QJsonValue(share.rootName)},
                       {QStringLiteral("owner"), QJsonObject{{QStringLiteral("userRecordName"), share.ownerRecordName},
                                                             {QStringLiteral("userName"), share.ownerUserName}}},
                       {QStringLiteral("permission"), myPermission},
                       {QStringLiteral("publicLink"), share.linkOn},
                       {QStringLiteral("participants"), participants}};
}

// Shares a whole zone or the tree under one record of it, and answers with the existing share when
// that root is shared already. Nobody's access changes yet, so a plain commit is enough.
Outcome<Reply> ShareService::create(const Session &session, const QJsonObject &body)
{
    JsonReader reader(body, {"zoneName", "rootRecordName"}, QStringLiteral("share"));
    const QString zoneName = reader.string("zoneName");
    // A null root leaves the name empty, and an empty root name stands for the whole zone from
    // here on: it skips the record checks and is stored as it is.
    const QString rootName = reader.isNull("rootRecordName") ? QString() : reader.string("rootRecordName", false);
    if (reader.failed())
        return reader.error();
    if (!isValidZoneName(zoneName) || zoneName == QLatin1String(kPublicZoneName))
        return invalidShareRequest(QStringLiteral("not a zone name"));
    if (!rootName.isEmpty() && !isValidRecordName(rootName))
        return invalidShareRequest(QStringLiteral("not a record name"));
    // Here the transaction is begun before the guard exists, so a failed begin can return with
    // nothing to release, unlike in shareToChange.
    if (Status status = m_db.beginWrite(); !status)
        return status.error();
    TransactionGuard guard(m_db);
    // Looking the zone up under the session's own account is the ownership check: another
    // account's zone of the same name is simply not found.
    auto zones = m_db.run("SELECT z.id FROM zones z JOIN databases d ON d.id = z.database_id WHERE d.account_id = $1 AND d.scope = 0 "
                          "AND z.zone_name = $2",
                          {session.accountId, zoneName});
    if (!zones)
        return zones.error();
    if (zones->isEmpty())
        return makeError(ErrorCode::ZoneNotFound, QStringLiteral("zone not found"));
    const qint64 zoneId = zones->first().integer(0);
    if (!rootName.isEmpty()) {
        // The root must be a stored record of this zone; otherwise the share would be rooted at a
        // name that holds nothing.
        auto root = m_db.run("SELECT 1 FROM records WHERE zone_id = $1 AND record_name = $2", {zoneId, rootName});
        if (!root)
            return root.error();
        if (root->isEmpty())
            return makeError(ErrorCode::UnknownItem, QStringLiteral("the root record is not on the server; save it first"));
    }
    // One share per root: sharing the same item again answers with its share.
    auto existing = m_db.run("SELECT share_name FROM shares WHERE zone_id = $1 AND root_name = $2", {zoneId, rootName});
    if (!existing)
        return existing.error();
    QString shareName;
    if (existing->isEmpty()) {
        shareName = newShareName();
        auto made = m_db.run("INSERT INTO shares (zone_id, root_name, share_name, created_ms) VALUES ($1, $2, $3, $4)",
                             {zoneId, rootName, shareName, shareNowMs()});
        if (!made)
            return made.error();
    } else {
        shareName = existing->first().text(0);
    }
    // Read back by name, so a new share and one found already there take the same path to the
    // reply.
    auto share = loadShare(shareName);
    if (!share)
        return share.error();
    auto json = shareJson(session, **share);
    if (!json)
        return json.error();
    if (Status status = guard.commit(); !status)
        return status.error();
    return Reply{200, compactJson(QJsonObject{{QStringLiteral("share"), *json}})};
}

// The flag in the second column, 1 for owned and 0 for joined, sorts the rows into the two lists.
// Open invitations are left out, because the second half asks for accepted = 1. Each share is then
// loaded and described by queries of its own.
Outcome<Reply> ShareService::list(const Session &session)
{
    auto rows = m_db.run("SELECT s.share_name, 1 FROM shares s JOIN zones z ON z.id = s.zone_id JOIN databases d ON d.id = z.database_id "
                         "WHERE d.account_id = $1 AND d.scope = 0 UNION ALL "
                         "SELECT s.share_name, 0 FROM shares s JOIN share_participants p ON p.share_id = s.id "
                         "WHERE p.account_id = $1 AND p.accepted = 1",
                         {session.accountId});
    if (!rows)
        return rows.error();
    QJsonArray owned;
    QJsonArray joined;
    for (const SqlRow &row : *rows) {
        auto share = loadShare(row.text(0));
        if (!share)
            return share.error();
        // No transaction spans these queries, so a share stopped after the first one is no longer
        // there to load; it is skipped and the rest of the list still goes out.
        if (!*share)
            continue;
        auto json = shareJson(session, **share);
        if (!json)
            return json.error();
        (row.integer(1) ? owned : joined).append(*json);
    }
    return Reply{200, compactJson(QJsonObject{{QStringLiteral("owned"), owned}, {QStringLiteral("joined"), joined}})};
}

Outcome<Reply> ShareService::get(const Session &session, const QJsonObject &body)
{
    auto shareName = onlyShareName(body);
    if (!shareName)
        return shareName.error();
    auto share = visibleShare(session, *shareName);
    if (!share)
        return share.error();
    auto json = shareJson(session, *share);
    if (!json)
        return json.error();
    return Reply{200, compactJson(QJsonObject{{QStringLiteral("share"), *json}})};
}

// Gives one account a token with which it can join. The invitee is added as a participant not yet
// accepted, which lets the owner see the open invitation, but access to the zone comes only with
// accept.
Outcome<Reply> ShareService::invite(const Session &session, const QJsonObject &body)
{
    JsonReader reader(body, {"shareName", "userName", "permission", "expiresInSeconds"}, QStringLiteral("invitation"));
    const QString shareName = reader.string("shareName");
    // Lowered before it is checked and looked up, so the owner may type the name in any case.
    const QString userName = reader.string("userName").toLower();
    const QString permissionText = reader.string("permission", false);
    // Optional, and at least one second. The setting is in milliseconds, hence the division; a
    // maximum of 86,400,000 would allow up to 86,400 seconds.
    const auto expiresIn = reader.integer("expiresInSeconds", 1, m_settings.maxInvitationMs / 1000);
    if (reader.failed())
        return reader.error();
    if (!isValidUserName(userName))
        return invalidShareRequest(QStringLiteral("not a user name"));
    if (!permissionText.isEmpty() && permissionText != QLatin1String("readOnly") && permissionText != QLatin1String("readWrite"))
        return invalidShareRequest(QStringLiteral("a permission is readOnly or readWrite"));
    // A permission left out means readOnly, the weaker of the two.
    const qint64 permission = permissionText == QLatin1String("readWrite") ? kReadWrite : kReadOnly;
    TransactionGuard guard(m_db);
    auto share = shareToChange(guard, session, shareName, ShareReach::Owner);
    if (!share)
        return share.error();
    auto invitee = m_db.run("SELECT id FROM accounts WHERE user_name = $1", {userName});
    if (!invitee)
        return invitee.error();
    if (invitee->isEmpty())
        return makeError(ErrorCode::UnknownItem, QStringLiteral("no account has this user name"));
    const qint64 inviteeId = invitee->first().integer(0);
    if (inviteeId == session.accountId)
        return invalidShareRequest(QStringLiteral("the owner is in the share already"));
    // A participant who already accepted keeps access; the invitation's permission applies when it is
    // accepted.
    auto added = m_db.run("INSERT INTO share_participants (share_id, account_id, permission, accepted) VALUES ($1, $2, $3, 0) "
                          "ON CONFLICT (share_id, account_id) DO NOTHING",
                          {share->id, inviteeId, permission});
    if (!added)
        return added.error();
    // Only the hash of the token is stored, so the reply to this request is the one place where
    // the token can be read.
    const QString token = QStringLiteral("i.") + newSessionToken();
    // Seconds become milliseconds: 3600 gives an expiry 3,600,000 after now. Without a value the
    // default applies, which is in milliseconds already.
    const qint64 expires = shareNowMs() + (expiresIn ? *expiresIn * 1000 : m_settings.defaultInvitationMs);
    auto stored = m_db.run("INSERT INTO share_invitations (token_hash, share_id, account_id, permission, expires_ms) VALUES ($1, $2, $3, $4, $5)",
                           {tokenHash(token.toLatin1()), share->id, inviteeId, permission, expires});
    if (!stored)
        return stored.error();
    auto json = shareJson(session, *share);
    if (!json)
        return json.error();
    if (Status status = guard.commit(); !status)
        return status.error();
    // JSON numbers are doubles here; a present-day time in milliseconds is far below 2^53, so the
    // conversion loses nothing.
    return Reply{200, compactJson(QJsonObject{{QStringLiteral("share"), *json},
                                              {QStringLiteral("invitation"), token},
                                              {QStringLiteral("expiresAt"), double(expires)}})};
}

// Joins the session's account to a share by a personal invitation or by a public link. The table
// in which the token's hash is found decides which of the two it is; the "i." or "l." in front is
// not examined. Marking the invitation used, joining the share and opening the zone take effect
// with one commit.
Outcome<Reply> ShareService::accept(const Session &session, const QJsonObject &body)
{
    JsonReader reader(body, {"invitation"}, QStringLiteral("acceptance"));
    const QString token = reader.string("invitation");
    if (reader.failed())
        return reader.error();
    // Limits what gets hashed and looked up: 128 characters still pass, 129 do not.
    if (token.size() > 128)
        return invalidShareRequest(QStringLiteral("not an invitation"));
    const QByteArray hash = tokenHash(token.toLatin1());
    if (Status status = m_db.beginWrite(); !status)
        return status.error();
    TransactionGuard guard(m_db);
    // This value stands for a join through a public link; an invitation replaces it with its own.
    qint64 permission = kReadOnly;
    QString shareName;
    auto invitation = m_db.run("SELECT i.account_id, i.permission, i.expires_ms, i.used_ms, s.share_name FROM share_invitations i "
                               "JOIN shares s ON s.id = i.share_id WHERE i.token_hash = $1",
                               {hash});
    if (!invitation)
        return invitation.error();
    if (!invitation->isEmpty()) {
        const SqlRow &row = invitation->first();
        // Checked before use and expiry, so an account that holds someone else's invitation learns
        // nothing about its state.
        if (row.integer(0) != session.accountId)
            return makeError(ErrorCode::PermissionFailure, QStringLiteral("this invitation is for another account"));
        if (!row.isNull(3))
            return makeError(ErrorCode::UnknownItem, QStringLiteral("this invitation was used already"));
        // An invitation is already expired in the very millisecond of its expiry time.
        if (row.integer(2) <= shareNowMs())
            return makeError(ErrorCode::UnknownItem, QStringLiteral("this invitation has expired"));
        permission = row.integer(1);
        shareName = row.text(4);
        // Makes the invitation good for one join. The row stays, so a second try is told that it
        // was used and is not mistaken for an unknown token.
        if (auto used = m_db.run("UPDATE share_invitations SET used_ms = $2 WHERE token_hash = $1", {hash, shareNowMs()}); !used)
            return used.error();
    } else {
        // A public link: anyone signed in may join, read-only, for as long as the owner keeps it on.
        auto link = m_db.run("SELECT share_name FROM shares WHERE link_hash = $1", {hash});
        if (!link)
            return link.error();
        if (link->isEmpty())
            return makeError(ErrorCode::UnknownItem, QStringLiteral("no such invitation"));
        shareName = link->first().text(0);
    }
    auto share = loadShare(shareName);
    if (!share)
        return share.error();
    if (!*share)
        return noShare();
    // Matters for the public link, which an owner could open too; an invitation is never made out
    // to the owner.
    if ((*share)->ownerAccountId == session.accountId)
        return invalidShareRequest(QStringLiteral("the owner is in the share already"));
    // Joining through the link never lowers a permission given by invitation.
    auto joined = m_db.run("INSERT INTO share_participants (share_id, account_id, permission, accepted) VALUES ($1, $2, $3, 1) "
                           "ON CONFLICT (share_id, account_id) DO UPDATE SET accepted = 1, permission = "
                           "CASE WHEN share_participants.accepted = 1 AND share_participants.permission > excluded.permission "
                           "THEN share_participants.permission ELSE excluded.permission END",
                           {(*share)->id, session.accountId, permission});
    if (!joined)
        return joined.error();
    if (Status status = grantZone(**share, session.accountId); !status)
        return status.error();
    auto json = shareJson(session, **share);
    if (!json)
        return json.error();
    return commitAnnounced(guard, **share, Reply{200, compactJson(QJsonObject{{QStringLiteral("share"), *json}})});
}

// Lets the owner change a participant's permission or, with "none", remove the participant. The
// lookup does not ask for accepted, so a pending invitee can be changed or withdrawn in the same
// way.
Outcome<Reply> ShareService::setParticipant(const Session &session, const QJsonObject &body)
{
    JsonReader reader(body, {"shareName", "userRecordName", "permission"}, QStringLiteral("participant"));
    const QString shareName = reader.string("shareName");
    const QString userRecordName = reader.string("userRecordName");
    const QString permissionText = reader.string("permission");
    if (reader.failed())
        return reader.error();
    if (permissionText != QLatin1String("readOnly") && permissionText != QLatin1String("readWrite") && permissionText != QLatin1String("none"))
        return invalidShareRequest(QStringLiteral("a permission is readOnly, readWrite or none"));
    TransactionGuard guard(m_db);
    auto share = shareToChange(guard, session, shareName, ShareReach::Owner);
    if (!share)
        return share.error();
    auto participant = m_db.run("SELECT p.account_id FROM share_participants p JOIN accounts a ON a.id = p.account_id "
                                "WHERE p.share_id = $1 AND a.user_record_name = $2",
                                {share->id, userRecordName});
    if (!participant)
        return participant.error();
    if (participant->isEmpty())
        return makeError(ErrorCode::UnknownItem, QStringLiteral("no such participant"));
    const qint64 accountId = participant->first().integer(0);
    if (permissionText == QLatin1String("none")) {
        if (Status status = dropParticipant(*share, accountId); !status)
            return status.error();
    } else {
        const qint64 permission = permissionText == QLatin1String("readWrite") ? kReadWrite : kReadOnly;
        // The invitations change along with the participant. Otherwise someone lowered to readOnly
        // could accept a still open readWrite invitation and have the old permission back.
        for (const char *sql : {"UPDATE share_participants SET permission = $3 WHERE share_id = $1 AND account_id = $2",
                                "UPDATE share_invitations SET permission = $3 WHERE share_id = $1 AND account_id = $2"}) {
            if (auto done = m_db.run(sql, {share->id, accountId, permission}); !done)
                return done.error();
        }
    }
    auto json = shareJson(session, *share);
    if (!json)
        return json.error();
    // The removed participant is missing from this reply, since shareJson read the table after the
    // deletion.
    return commitAnnounced(guard, *share, Reply{200, compactJson(QJsonObject{{QStringLiteral("share"), *json}})});
}

// Turns the public link on or off. Only link_hash changes, so those who joined through the link
// stay participants after it is turned off.
Outcome<Reply> ShareService::setLink(const Session &session, const QJsonObject &body)
{
    JsonReader reader(body, {"shareName", "enabled"}, QStringLiteral("link"));
    const QString shareName = reader.string("shareName");
    const auto enabled = reader.boolean("enabled");
    if (reader.failed())
        return reader.error();
    // A missing value is refused and not taken as false, which would turn off a working link.
    if (!enabled)
        return invalidShareRequest(QStringLiteral("say whether the link is enabled"));
    TransactionGuard guard(m_db);
    auto share = shareToChange(guard, session, shareName, ShareReach::Owner);
    if (!share)
        return share.error();
    // A new token every time the link is turned on: a link once turned off never works again.
    QJsonValue link;
    Outcome<SqlRows> updated = SqlRows{};
    if (*enabled) {
        const QString token = QStringLiteral("l.") + newSessionToken();
        link = token;
        // Overwriting the hash also ends a link that was on before: accept finds a share only by
        // its current hash.
        updated = m_db.run("UPDATE shares SET link_hash = $2 WHERE id = $1", {share->id, tokenHash(token.toLatin1())});
    } else {
        updated = m_db.run("UPDATE shares SET link_hash = NULL WHERE id = $1", {share->id});
    }
    if (!updated)
        return updated.error();
    // The row was loaded before the update and shareJson takes this field from it, so it has to be
    // brought up to date by hand.
    share->linkOn = *enabled;
    auto json = shareJson(session, *share);
    if (!json)
        return json.error();
    if (Status status = guard.commit(); !status)
        return status.error();
    return Reply{200, compactJson(QJsonObject{{QStringLiteral("share"), *json}, {QStringLiteral("link"), link}})};
}

// Ends the share for everyone. The participants are dropped one by one, because each may still
// reach the zone through another share; the zone's records are not touched.
Outcome<Reply> ShareService::stop(const Session &session, const QJsonObject &body)
{
    auto shareName = onlyShareName(body);
    if (!shareName)
        return shareName.error();
    TransactionGuard guard(m_db);
    auto share = shareToChange(guard, session, *shareName, ShareReach::Owner);
    if (!share)
        return share.error();
    // Pending invitees are included; for them dropParticipant clears the rows without recording a
    // departure.
    auto participants = m_db.run("SELECT account_id FROM share_participants WHERE share_id = $1", {share->id});
    if (!participants)
        return participants.error();
    for (const SqlRow &row : *participants) {
        if (Status status = dropParticipant(*share, row.integer(0)); !status)
            return status.error();
    }
    // The rows that name the share go before the share itself, so none is left pointing at a share
    // that is gone.
    for (const char *sql : {"DELETE FROM share_invitations WHERE share_id = $1", "DELETE FROM share_tombstones WHERE share_id = $1",
                            "DELETE FROM shares WHERE id = $1"}) {
        if (auto done = m_db.run(sql, {share->id}); !done)
            return done.error();
    }
    // The share here is a copy loaded earlier, so its database and zone are still known after its
    // row was deleted.
    return commitAnnounced(guard, *share, Reply{200, "{}"});
}

Outcome<Reply> ShareService::leave(const Session &session, const QJsonObject &body)
{
    auto shareName = onlyShareName(body);
    if (!shareName)
        return shareName.error();
    TransactionGuard guard(m_db);
    // Member lets any accepted participant through, but the owner as well, who is turned away just
    // below.
    auto share = shareToChange(guard, session, *shareName, ShareReach::Member);
    if (!share)
        return share.error();
    if (share->ownerAccountId == session.accountId)
        return invalidShareRequest(QStringLiteral("the owner stops sharing instead of leaving"));
    // Only the participant's access goes: no record of the owner is touched.
    if (Status status = dropParticipant(*share, session.accountId); !status)
        return status.error();
    return commitAnnounced(guard, *share, Reply{200, "{}"});
}

// Records that the account reaches the zone. It may be repeated: an account that joins a second
// share of the zone already has its row, and the conflict is ignored. The departure of an account
// that comes back is deleted, so it is not listed as both present and gone.
Status ShareService::grantZone(const ShareRow &share, qint64 accountId)
{
    for (const char *sql : {"INSERT INTO zone_participants (zone_id, account_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                            "DELETE FROM zone_departures WHERE zone_id = $1 AND account_id = $2"}) {
        if (auto done = m_db.run(sql, {share.zoneId, accountId}); !done)
            return done.error();
    }
    return success();
}

// Takes an account out of one share and, if that was its last accepted share in the zone, out of
// the zone. For an account in shares A and B of a zone, dropping A stops at the check for others;
// dropping B then removes the zone row and records the departure. It commits nothing, so it must
// run inside the caller's transaction.
Status ShareService::dropParticipant(const ShareRow &share, qint64 accountId)
{
    // The invitations go too, so one still unused cannot bring the account back in.
    for (const char *sql : {"DELETE FROM share_participants WHERE share_id = $1 AND account_id = $2",
                            "DELETE FROM share_invitations WHERE share_id = $1 AND account_id = $2"}) {
        if (auto done = m_db.run(sql, {share.id, accountId}); !done)
            return done.error();
    }
    auto others = m_db.run("SELECT 1 FROM shares s JOIN share_participants p ON p.share_id = s.id WHERE s.zone_id = $1 AND p.account_id = $2 "
                           "AND p.accepted = 1 AND s.id <> $3 LIMIT 1",
                           {share.zoneId, accountId, share.id});
    if (!others)
        return others.error();
    if (!others->isEmpty())
        return success();
    // RETURNING yields a row only if one was deleted, which tells an account that really had the
    // zone from one that was merely invited.
    auto member = m_db.run("DELETE FROM zone_participants WHERE zone_id = $1 AND account_id = $2 RETURNING zone_id", {share.zoneId, accountId});
    if (!member)
        return member.error();
    if (member->isEmpty())
        return success();  // an invitation never accepted
    // Remembered for a while so that the push channel still reaches the account that lost the zone.
    auto departed = m_db.run("INSERT INTO zone_departures (zone_id, account_id, departed_ms) VALUES ($1, $2, $3) "
                             "ON CONFLICT (zone_id, account_id) DO UPDATE SET departed_ms = excluded.departed_ms",
                             {share.zoneId, accountId, shareNowMs()});
    if (!departed)
        return departed.error();
    return success();
}

// Ends a change that participants must hear of. The fanout's first step runs on the same
// connection before the commit, so a failure there stops the change from being committed; its
// second step runs only after the commit has succeeded, so nothing is announced that did not
// happen.
Outcome<Reply> ShareService::commitAnnounced(TransactionGuard &guard, const ShareRow &share, Reply reply)
{
    if (Status status = m_engine.fanout->beforeCommit(m_db, share.databaseId, {share.zoneId}); !status)
        return status.error();
    if (Status status = guard.commit(); !status)
        return status.error();
    m_engine.fanout->afterCommit(share.databaseId, {share.zoneId});
    return reply;
}

}  // namespace recordservice
