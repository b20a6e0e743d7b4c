#pragma once

#include "SqlConnection.h"

namespace recordservice {

// Where the bytes of assets live, named by their SHA-256 (already checked to be 64 lower-case hex
// digits and to match the bytes). `store` runs inside the write transaction that records the asset;
// `large_object` is what the engine keeps in the asset's row (or null).
class AssetStore {
public:
    virtual ~AssetStore() = default;
    virtual Outcome<SqlValue> store(SqlConnection &connection, const QString &sha256, const QByteArray &bytes) = 0;
    virtual Outcome<QByteArray> load(SqlConnection &connection, const QString &sha256, qint64 size, const SqlValue &largeObject) = 0;
};

}  // namespace recordservice
