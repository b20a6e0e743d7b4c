/*
 * Reads, hashes and sends a list of files, keeping a few requests in flight and sorting the
 * outcomes by file path. begin() moves to the network thread, where startMore() fills the free
 * places through sendOne(); each answer calls ended(), which frees a place and fills it again. An
 * error of one file is recorded and the rest go on, while a connection or session error stops new
 * sends. Requests already on their way are waited for before the operation finishes.
 */
#include "platform/cloud/UploadAssetsOperation.h"

#include "platform/cloud/AssetFiles.h"


namespace cloud {

namespace {

// Errors that say nothing about one file but about the connection or the session: the rest would fail
// the same way.
bool stopsEveryUpload(const CloudError &error)
{
    switch (error.code) {
    case ErrorCode::NetworkFailure:
    case ErrorCode::NotAuthenticated:
    case ErrorCode::SyncDisabled:
    case ErrorCode::OperationCancelled:
    case ErrorCode::ServiceUnavailable:
    case ErrorCode::RequestRateLimited:
    case ErrorCode::ZoneBusy:
    case ErrorCode::InternalError:
        return true;
    default:
        return false;
    }
}

}  // namespace

UploadAssetsOperation::UploadAssetsOperation(std::shared_ptr<ServiceTransport> transport, QList<Asset> assets)
    : CloudOperation(std::move(transport)), m_assets(std::move(assets))
{
}

// Returns a copy made under the lock, as the answers fill the map on the network thread.
QHash<QString, Asset> UploadAssetsOperation::uploaded() const
{
    std::lock_guard lock(m_resultsMutex);
    return m_uploaded;
}

QHash<QString, CloudError> UploadAssetsOperation::failed() const
{
    std::lock_guard lock(m_resultsMutex);
    return m_failed;
}

void UploadAssetsOperation::begin()
{
    onNetworkThread([self = std::static_pointer_cast<UploadAssetsOperation>(shared_from_this())] { self->startMore(); });
}

void UploadAssetsOperation::startMore()
{
    // An earlier stopping error is kept, so a later cancel does not replace the first cause.
    if (isCancelled() && !m_stopped)
        m_stopped = CloudError{ErrorCode::OperationCancelled, QStringLiteral("cancelled"), {}, {}};
    // With five files, 0, 1 and 2 start at once and 3 waits for an answer. If file 1 is unreadable
    // it takes no place, and the same loop goes on to 3.
    while (!m_stopped && m_running < kInFlight && m_next < m_assets.size())
        sendOne(m_next++);
    // An empty list finishes here at once without an error.
    if (m_running == 0 && (m_stopped || m_next >= m_assets.size()))
        finishWith(m_stopped);
}

void UploadAssetsOperation::ended()
{
    --m_running;
    startMore();
}

void UploadAssetsOperation::sendOne(qsizetype index)
{
    const QString path = m_assets[index].filePath;
    Asset asset = m_assets[index];
    QByteArray bytes;
    // A limit error keeps its own code and message; other read failures become AssetNotFound with
    // the original message.
    if (std::optional<CloudError> unreadable = readAssetFile(asset, bytes)) {
        std::lock_guard lock(m_resultsMutex);
        m_failed.insert(path, unreadable->code == ErrorCode::LimitExceeded
                                  ? *unreadable
                                  : CloudError{ErrorCode::AssetNotFound, unreadable->message, {}, {}});
        // m_running was not raised, so ended() must not be called for this file.
        return;
    }
    ++m_running;
    const QString sha256 = asset.sha256;
    auto self = std::static_pointer_cast<UploadAssetsOperation>(shared_from_this());
    transport().putBytes(QStringLiteral("/v1/assets/%1").arg(sha256), bytes,
                         [self, path, sha256, size = bytes.size()](ServiceTransport::Reply reply) {
                             // The file of a stopping error goes into neither map, since the error
                             // tells nothing about the file.
                             if (reply.error && stopsEveryUpload(*reply.error)) {
                                 if (!self->m_stopped)
                                     self->m_stopped = reply.error;
                             } else if (reply.error) {
                                 std::lock_guard lock(self->m_resultsMutex);
                                 self->m_failed.insert(path, *reply.error);
                             } else {
                                 std::lock_guard lock(self->m_resultsMutex);
                                 // On the service now: the modify names it by its hash alone and sends no file again.
                                 self->m_uploaded.insert(path, Asset{QString(), sha256, size});
                             }
                             // Both locks are released by now. Ending may finish the operation,
                             // and code run from there may call uploaded(), which would deadlock
                             // on a mutex still held.
                             self->ended();
                         });
}

}  // namespace cloud
