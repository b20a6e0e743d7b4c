#pragma once

#include "AssetStore.h"

namespace recordservice {

// Assets as files in the data folder: assets/<first two hex digits>/<sha256>. A file is written
// under a temporary name, flushed to disk and renamed, so a crash leaves either the whole file or
// none. The name comes from the checked hash only, never from a record.
class FileAssetStore final : public AssetStore {
public:
    explicit FileAssetStore(QString folder) : m_folder(std::move(folder)) {}
    Outcome<SqlValue> store(SqlConnection &connection, const QString &sha256, const QByteArray &bytes) override;
    Outcome<QByteArray> load(SqlConnection &connection, const QString &sha256, qint64 size, const SqlValue &largeObject) override;

private:
    QString pathOf(const QString &sha256) const;
    QString m_folder;
};

}  // namespace recordservice
