#include "sync/download/DownloadedAssetFiles.h"

#include "platform/cloud/AssetFiles.h"

#include <QFile>
#include <QFileInfo>

namespace cloudsync {

void removeDownloadedAssetFiles(const QList<ServerChange> &changes, const QString &assetFolder)
{
    const QString folder = QFileInfo(assetFolder).canonicalFilePath();
    if (folder.isEmpty())
        return;
    for (const ServerChange &change : changes) {
        if (!change.record)
            continue;
        for (cloud::RecordValue value : change.record->fields()) {
            cloud::forEachAsset(value, [&](cloud::Asset &asset) {
                const QFileInfo file(asset.filePath);
                if (!asset.filePath.isEmpty() && file.exists() && file.canonicalPath() == folder)
                    QFile::remove(asset.filePath);
            });
        }
    }
}

void removeDownloadedAssetFiles(const FetchedChanges &changes, const QString &assetFolder)
{
    for (const FetchedZone &zone : changes.zones)
        removeDownloadedAssetFiles(zone.changes, assetFolder);
}

}  // namespace cloudsync
