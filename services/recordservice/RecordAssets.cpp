// RecordStore's assets: stored by content, readable by whoever uploaded the bytes or can read a record
// that refers to them.
#include "RecordStore.h"

#include "Names.h"
#include "RecordEncoder.h"

#include <QCryptographicHash>

namespace recordservice {

Outcome<bool> RecordStore::canReadAsset(const Session &session, const QString &sha256)
{
    // One query settles the common cases: the account uploaded the bytes, or a record refers to
    // them in its own database of scope 0 or in a database of scope 2. Shares, which need a check
    // per record, are tried only after it finds nothing.
    auto rows = m_db.run(
        "SELECT 1 FROM asset_owners WHERE sha256 = $1 AND account_id = $2 "
        "UNION ALL SELECT 1 FROM asset_refs r JOIN zones z ON z.id = r.zone_id JOIN databases d ON d.id = z.database_id "
        "WHERE r.sha256 = $1 AND ((d.scope = 0 AND d.account_id = $2) OR d.scope = 2) LIMIT 1",
        {sha256, session.accountId});
    if (!rows)
        return rows.error();
    if (!rows->isEmpty())
        return true;
    // Through a share: only the assets of records inside the account's shares.
    auto shared = m_db.run("SELECT r.zone_id, r.record_name FROM asset_refs r JOIN zone_participants p ON p.zone_id = r.zone_id "
                           "WHERE r.sha256 = $1 AND p.account_id = $2 LIMIT 50",
                           {sha256, session.accountId});
    if (!shared)
        return shared.error();
    for (const SqlRow &row : *shared) {
        // Taking part in a zone does not by itself open each of its records, so every candidate is
        // checked by name until one is readable.
        auto readable = m_shares.canRead(row.integer(0), session.accountId, row.text(1));
        if (!readable)
            return readable.error();
        if (*readable)
            return true;
    }
    return false;
}

Outcome<Reply> RecordStore::putAsset(const Session &session, const QString &sha256, const QByteArray &bytes)
{
    if (!isValidSha256Hex(sha256))
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("an asset is named by its SHA-256 in lower-case hex"));
    // Checked before hashing, so that bytes over the limit are not hashed first.
    if (bytes.size() > m_settings.maxAssetBytes)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("the asset is over %1 bytes").arg(m_settings.maxAssetBytes));
    // The owner row written below gives read access, so the caller has to hold the bytes: knowing
    // the hash of someone else's asset is not enough. The comparison is exact, and toHex writes
    // lower case, as the name must be.
    if (QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()) != sha256)
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("the bytes do not have this SHA-256"));
    if (Status status = m_db.beginWrite(); !status)
        return status.error();
    TransactionGuard guard(m_db);
    auto existing = m_db.run("SELECT size FROM assets WHERE sha256 = $1", {sha256});
    if (!existing)
        return existing.error();
    // Content already known is not stored again; a second uploader only gains an owner row.
    if (existing->isEmpty()) {
        auto stored = m_engine.assets->store(m_db, sha256, bytes);
        if (!stored)
            return stored.error();
        auto inserted = m_db.run("INSERT INTO assets (sha256, size, large_object) VALUES ($1, $2, $3)", {sha256, qint64(bytes.size()), *stored});
        if (!inserted)
            return inserted.error();
    }
    // The same account uploading the same bytes again meets its own row, which is no error, and
    // gets the same reply.
    auto owned = m_db.run("INSERT INTO asset_owners (sha256, account_id) VALUES ($1, $2) ON CONFLICT DO NOTHING", {sha256, session.accountId});
    if (!owned)
        return owned.error();
    if (Status status = guard.commit(); !status)
        return status.error();
    // The hash passed the hex check above, so it needs no JSON escaping.
    return Reply{200, "{\"sha256\":\"" + sha256.toLatin1() + "\",\"size\":" + QByteArray::number(bytes.size()) + '}'};
}

Outcome<QByteArray> RecordStore::getAsset(const Session &session, const QString &sha256)
{
    // Unknown, and known only to others: the same answer, so a hash reveals nothing.
    const ServiceError unknown = makeError(ErrorCode::UnknownItem, QStringLiteral("asset not found"));
    if (!isValidSha256Hex(sha256))
        return unknown;
    // The permission check, the asset's row and its bytes are all read within this one
    // transaction; PostgreSQL reads large objects only inside one.
    if (Status status = m_db.beginRead(); !status)
        return status.error();
    TransactionGuard guard(m_db);
    auto readable = canReadAsset(session, sha256);
    if (!readable)
        return readable.error();
    if (!*readable)
        return unknown;
    auto rows = m_db.run("SELECT size, large_object FROM assets WHERE sha256 = $1", {sha256});
    if (!rows)
        return rows.error();
    if (rows->isEmpty())
        return unknown;
    return m_engine.assets->load(m_db, sha256, rows->first().integer(0), rows->first().values.at(1));
}

}  // namespace recordservice
