#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/Record.h"
#include "platform/cloud/RecordCoding.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/Operation.h"

#include <QJsonObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace cloud {

// A fresh key for a modify request: the service applies a request sent again with the same key once.
QString newIdempotencyKey();

// The path segment of a database in the service's API: "private", "shared" or "public".
QString databasePathName(DatabaseScope database);

// Whether any of `records`, in the fields `selection` sends, holds an asset with a file of its own to
// upload (CloudOperation::uploadAssets would have work).
bool holdsAssetFilesToUpload(const QList<Record> &records, FieldSelection selection);

// The base of the record service's operations: an asynchronous operation for the project's operation
// queue that sends its requests through the transport and finishes when its last answer came back. Its
// handlers and completion blocks run on the transport's network thread.
//
// When the service asks to be asked again later (codes 7 and 23, and 6, with a retry-after), the
// request is sent again after that wait, as long as the waits add up to no more than the retry budget;
// then the error reaches the caller. Cancelling aborts what is on its way and finishes the operation
// with OperationCancelled.
class CloudOperation : public foundation::Operation {
public:
    explicit CloudOperation(std::shared_ptr<ServiceTransport> transport);
    ~CloudOperation() override;

    bool isAsynchronous() const override { return true; }

    // After the operation finished: why it failed as a whole, none when it did not.
    std::optional<CloudError> error() const;

    void setRetryBudget(std::chrono::milliseconds budget) { m_retryBudget = budget; }
    // How many times a request was sent again after a retry-after (for the caller's diagnostics).
    int retryCount() const { return m_retries.load(); }

protected:
    // Starts the work; runs on the queue's worker thread.
    virtual void begin() = 0;

    using Handler = std::function<void(ServiceTransport::Reply)>;
    // Sends a request, honouring retry-after, and hands its final answer to `handler` on the network
    // thread. Nothing is handed on once the operation is cancelled.
    void post(const QString &path, const QJsonObject &body, Handler handler);
    // The same with the body already written out as JSON.
    void post(const QString &path, const QByteArray &jsonBody, Handler handler);
    // The same for a long answer, handed over as its JSON text (ServiceTransport::postForText).
    void postForText(const QString &path, const QJsonObject &body, Handler handler);
    void get(const QString &path, Handler handler);
    // An asset's bytes up (PUT) and down (GET, at most `maximumBytes`), retried as the others.
    void putBytes(const QString &path, const QByteArray &bytes, Handler handler);
    void getBytes(const QString &path, qint64 maximumBytes, Handler handler);
    // Assets (AssetTransfer.cpp). Uploads the file of every asset that has one in the fields of `records`
    // about to be sent, each file once, and fills in each asset's hash and size; then `done` with none
    // or the first failure. Runs `done` on the network thread.
    void uploadAssets(std::shared_ptr<QList<Record>> records, FieldSelection selection,
                      std::function<void(std::optional<CloudError>)> done);
    // Downloads every asset of `record` into a file of `folder` (checked against its size and hash);
    // then `done` with the record, its assets naming their files, or with the failure. The files are
    // the caller's once `done` has them; those of a record not handed over yet are removed when the
    // operation is cancelled or finishes first (its other assets' answers would never come).
    void downloadAssets(Record record, const QString &folder,
                        std::function<void(std::optional<Record>, std::optional<CloudError>)> done);

    // Runs `work` on the network thread (the thread every handler runs on): at once when called there.
    void onNetworkThread(std::function<void()> work);

    // Finishes the operation with this outcome. Only the first call counts.
    void finishWith(std::optional<CloudError> error);

    // Runs on the network thread after a cancel, once the handler running there at that moment (if
    // any) has returned; no handler of the operation starts after a cancel. Where an operation lets go
    // of what its work left behind (files downloaded for a save that will not come). Does nothing here.
    virtual void afterCancel() {}

    ServiceTransport &transport() const { return *m_transport; }

private:
    void main() final;
    void cancelled() final;
    // One request as it is sent again after a retry-after.
    struct Call {
        enum class Kind { Get, Post, PostJson, PostForText, PutBytes, GetBytes } kind = Kind::Post;
        QString path;
        QJsonObject body;
        QByteArray bytes;
        qint64 maximumBytes = 0;
    };
    void send(const Call &call, Handler handler, std::chrono::milliseconds waitedSoFar);
    void keep(std::shared_ptr<ServiceTransport::Request> request);
    // The files downloadAssets wrote for records it has not handed over yet (AssetTransfer.cpp).
    void holdDownloadedFile(const QString &path);
    void releaseDownloadedFiles(const Record &record);
    void removeHeldDownloadedFiles();

    std::shared_ptr<ServiceTransport> m_transport;
    std::chrono::milliseconds m_retryBudget{std::chrono::seconds(120)};
    std::atomic<int> m_retries{0};
    std::atomic<bool> m_done{false};
    mutable std::mutex m_mutex;
    std::optional<CloudError> m_error;
    std::vector<std::shared_ptr<ServiceTransport::Request>> m_requests;
    QStringList m_heldDownloadedFiles;  // Guarded by `m_mutex`.
};

}  // namespace cloud
