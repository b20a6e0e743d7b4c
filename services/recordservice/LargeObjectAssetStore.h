#pragma once

#include "AssetStore.h"

namespace recordservice {

// Assets as PostgreSQL large objects, so every service process on one database reaches them.
class LargeObjectAssetStore final : public AssetStore {
public:
    Outcome<SqlValue> store(SqlConnection &connection, const QString &sha256, const QByteArray &bytes) override;
    Outcome<QByteArray> load(SqlConnection &connection, const QString &sha256, qint64 size, const SqlValue &largeObject) override;
};

}  // namespace recordservice
