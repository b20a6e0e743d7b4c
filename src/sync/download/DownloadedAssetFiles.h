#pragma once

#include "sync/download/FetchedChanges.h"

#include <QList>
#include <QString>

namespace cloudsync {

// Removes the files a fetch downloaded the changes' assets into (cloud::storeDownloadedAsset), once
// nothing will read them again: after the save that stored their bytes, or for changes given up
// unsaved. Only files inside `assetFolder`, where the fetch writes them, are removed.
void removeDownloadedAssetFiles(const QList<ServerChange> &changes, const QString &assetFolder);
void removeDownloadedAssetFiles(const FetchedChanges &changes, const QString &assetFolder);

}  // namespace cloudsync
