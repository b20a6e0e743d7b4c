/*
 * Deletes the asset files of the records in a fetch; the overload for a whole fetch passes each
 * zone's changes to the one for a list.
 */
#include "sync/download/DownloadedAssetFiles.h"

#include "platform/cloud/AssetFiles.h"

#include <QFileInfo>

namespace cloudsync {

void removeDownloadedAssetFiles(const QList<ServerChange> &changes, const QString &assetFolder)
{
    // Symbolic links are resolved once for the whole list, not again for each record.
    const QString folder = QFileInfo(assetFolder).canonicalFilePath();
    for (const ServerChange &change : changes) {
        if (change.record)
            cloud::removeAssetFilesIn(*change.record, folder);
    }
}

void removeDownloadedAssetFiles(const FetchedChanges &changes, const QString &assetFolder)
{
    for (const FetchedZone &zone : changes.zones)
        removeDownloadedAssetFiles(zone.changes, assetFolder);
}

}  // namespace cloudsync
