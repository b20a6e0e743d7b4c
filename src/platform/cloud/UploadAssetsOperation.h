#pragma once

#include "platform/cloud/Asset.h"
#include "platform/cloud/CloudOperation.h"

#include <QHash>
#include <QList>

namespace cloud {

// Sends the files of assets to the service (PUT /v1/assets/SHA256), one after the other, so that records
// naming them can be saved: an asset field travels as its content's SHA-256 and size, which this
// operation works out from the file. Bytes the service already has are accepted again at no cost.
//
// `uploaded` maps each file path to the asset as the service now knows it (path, hash, size). A file that
// cannot be read, or that the service refuses, is missing from it and named in `failed` with its error
// (AssetNotFound for a file that cannot be read); the others still go. The operation fails as a whole only
// when the service could not be reached or refused the session (the first such error), leaving the
// files after it unsent.
class UploadAssetsOperation : public CloudOperation {
public:
    UploadAssetsOperation(std::shared_ptr<ServiceTransport> transport, QList<Asset> assets);

    // Read once the operation finished.
    QHash<QString, Asset> uploaded() const;
    QHash<QString, CloudError> failed() const;

protected:
    void begin() override;

private:
    void sendNext(qsizetype index);

    QList<Asset> m_assets;
    mutable std::mutex m_resultsMutex;
    QHash<QString, Asset> m_uploaded;     // Guarded by `m_resultsMutex`.
    QHash<QString, CloudError> m_failed;  // Guarded by `m_resultsMutex`.
};

}  // namespace cloud
