#pragma once

#include "platform/cloud/CloudOperation.h"
#include "platform/cloud/Record.h"

#include <QStringList>

#include <functional>

namespace cloud {

// Records of one database by ID, asked in pages of at most 400. A record the service lacks gets
// UnknownItem in its own completion; the operation itself fails only when a page failed as a whole.
class FetchRecordsOperation : public CloudOperation {
public:
    FetchRecordsOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database,
                          QList<RecordID> recordIDs);

    QStringList desiredKeys;  // empty: every field
    // Set: the assets of every fetched record are downloaded into files of this folder (named by their
    // hash, checked against it; the files are the caller's) and each asset names its file. A record
    // whose asset cannot be had completes with that error instead. Empty: assets carry hash and size.
    QString assetDownloadFolder;

    std::function<void(const RecordID &, const std::optional<Record> &, const std::optional<CloudError> &)>
        perRecordCompletionBlock;
    std::function<void(const QList<Record> &fetched, const std::optional<CloudError> &error)>
        fetchRecordsCompletionBlock;

protected:
    void begin() override;

private:
    void fetchPage(qsizetype from);
    struct PageResult {
        RecordID id;
        std::optional<Record> record;
        std::optional<CloudError> error;
    };
    // Hands over the results of a page from `index` on, downloading assets first when asked to.
    void deliver(std::shared_ptr<QList<PageResult>> results,
                 qsizetype index, qsizetype nextPage);

    DatabaseScope m_database;
    QList<RecordID> m_recordIDs;
    QList<Record> m_fetched;
};

}  // namespace cloud
