#pragma once

#include "platform/cloud/Asset.h"
#include "platform/cloud/CloudError.h"
#include "platform/cloud/Record.h"
#include "platform/cloud/RecordValue.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace cloud {

// The largest asset the client reads into memory to send, or takes from the service: the service's
// own default limit (a service set lower refuses larger uploads with LimitExceeded itself).
inline constexpr qint64 kMaximumAssetBytes = 64LL * 1024 * 1024;

// Calls `visit` for every asset of the value, the elements of a list too.
void forEachAsset(RecordValue &value, const std::function<void(Asset &)> &visit);

// Removes the files `record`'s assets name that lie in the folder whose canonical path is
// `canonicalFolder` (QFileInfo::canonicalFilePath; nothing when it is empty), and no other file: the
// files a download or a copy wrote there for it, once nothing will read them again.
void removeAssetFilesIn(const Record &record, const QString &canonicalFolder);
// The same for every record, with the files inside `folder` (any path of it).
void removeAssetFilesIn(const QList<Record> &records, const QString &folder);

// Reads the file of an asset about to be sent and fills in its SHA-256 and size. LimitExceeded for a
// file over `maximumBytes`; InternalError for a file that cannot be read.
std::optional<CloudError> readAssetFile(Asset &asset, QByteArray &bytes, qint64 maximumBytes = kMaximumAssetBytes);

// Checks downloaded bytes against the asset's size and SHA-256 and writes them into a new file of
// `folder`, made for this call alone (its name starts with the hash), which then belongs to the caller;
// `asset.filePath` names it. The same bytes stored twice are two files, so a caller removing its own
// never takes another's. Bytes that do not match are refused (InternalError) and nothing is written.
std::optional<CloudError> storeDownloadedAsset(Asset &asset, const QByteArray &bytes, const QString &folder);

}  // namespace cloud
