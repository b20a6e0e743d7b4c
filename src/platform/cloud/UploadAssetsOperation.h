#pragma once

#include "platform/cloud/Asset.h"
#include "platform/cloud/CloudOperation.h"

#include <QHash>
#include <QList>

#include <optional>

namespace cloud {

// Sends the files of assets to the service (PUT /v1/assets/SHA256), `kInFlight` at a time over as many
// connections (each request on one connection waits a round trip for the service's acknowledgement of
// its last bytes; side by side those waits overlap), so that records naming them can be saved: an asset
// field travels as its content's SHA-256 and size, which this operation works out from the file. Bytes
// the service already has are accepted again at no cost. The service stores one asset at a time (each a
// durable write), so more in flight than a few only makes them wait on each other there: three keep it
// busy, six were slower and less even.
//
// `uploaded` maps each file path to the asset as the service now knows it (path, hash, size). A file that
// cannot be read, or that the service refuses, is missing from it and named in `failed` with its error
// (AssetNotFound for a file that cannot be read); the others still go. The operation fails as a whole only
// when the service could not be reached or refused the session (the first such error), leaving the
// files not yet started unsent.
class UploadAssetsOperation : public CloudOperation {
public:
    static constexpr int kInFlight = 3;

    UploadAssetsOperation(std::shared_ptr<ServiceTransport> transport, QList<Asset> assets);

    // Read once the operation finished.
    QHash<QString, Asset> uploaded() const;
    QHash<QString, CloudError> failed() const;

protected:
    void begin() override;

private:
    // Starts files until `kInFlight` are on their way; finishes once every started one answered.
    // Network thread only, like the counters below.
    void startMore();
    void sendOne(qsizetype index);
    void ended();

    QList<Asset> m_assets;
    qsizetype m_next = 0;
    int m_running = 0;
    std::optional<CloudError> m_stopped;  // the first error that stops every upload
    mutable std::mutex m_resultsMutex;
    QHash<QString, Asset> m_uploaded;     // Guarded by `m_resultsMutex`.
    QHash<QString, CloudError> m_failed;  // Guarded by `m_resultsMutex`.
};

}  // namespace cloud
