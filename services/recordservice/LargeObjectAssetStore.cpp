/*
 * Writes and reads asset bytes through the connection it is given, which must be a
 * `PostgresConnection` since the casts are unchecked.
 */
#include "LargeObjectAssetStore.h"

#include "PostgresConnection.h"

namespace recordservice {

Outcome<SqlValue> LargeObjectAssetStore::store(SqlConnection &connection, const QString &, const QByteArray &bytes)
{
    auto oid = static_cast<PostgresConnection &>(connection).writeLargeObject(bytes);
    if (!oid)
        return oid.error();
    // Widened to 64 bits, so an id such as 3000000000 stays positive; `load` narrows it back.
    return SqlValue{qint64(*oid)};
}

Outcome<QByteArray> LargeObjectAssetStore::load(SqlConnection &connection, const QString &, qint64 size, const SqlValue &largeObject)
{
    const auto *oid = std::get_if<qint64>(&largeObject);
    if (!oid)
        return makeError(ErrorCode::InternalError, QStringLiteral("an asset has no large object"));
    return static_cast<PostgresConnection &>(connection).readLargeObject(unsigned(*oid), size);
}

}  // namespace recordservice
