#include "community/DownloadNoteOperation.h"

#include "community/CommunityNames.h"
#include "platform/cloud/AssetFiles.h"
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>

namespace community {

DownloadNoteOperation::DownloadNoteOperation(std::shared_ptr<cloud::ServiceTransport> transport, QString noteRecordName, QString assetFolder,
                                             Save save)
    : CloudOperation(std::move(transport)),
      m_noteRecordName(std::move(noteRecordName)),
      m_assetFolder(std::move(assetFolder)),
      m_save(std::move(save)),
      m_countKey(cloud::newIdempotencyKey())
{
}

QList<cloud::Record> DownloadNoteOperation::records() const
{
    std::lock_guard lock(m_recordsMutex);
    return m_records;
}

void DownloadNoteOperation::begin() { fetchPage({}); }

void DownloadNoteOperation::afterCancel()
{
    // The save runs on this thread too: it has returned (or never came), so nothing reads these again.
    cloud::removeAssetFilesIn(records(), m_assetFolder);
    // No answer comes any more, so nothing else would tell the caller, who may be waiting on it.
    complete({}, cloud::CloudError{cloud::ErrorCode::OperationCancelled, QStringLiteral("cancelled"), {}, {}});
}

void DownloadNoteOperation::fetchPage(const QString &cursor)
{
    QJsonObject body{{QStringLiteral("noteRecordName"), m_noteRecordName}, {QStringLiteral("resultsLimit"), std::clamp(pageSize, 1, 400)}};
    if (!cursor.isEmpty())
        body.insert(QStringLiteral("cursor"), cursor);
    post(QStringLiteral("/v1/community/") + QLatin1String(operations::kNoteRecords), body, [this](cloud::ServiceTransport::Reply reply) {
        if (reply.error) {
            finish(reply.error);
            return;
        }
        for (const QJsonValue &value : reply.body.value(QLatin1String("records")).toArray()) {
            auto record = cloud::recordFromJson(value);
            if (!record) {
                finish(clientError(cloud::ErrorCode::InternalError, QStringLiteral("the service sent a record that could not be read")));
                return;
            }
            std::lock_guard lock(m_recordsMutex);
            m_records.append(*record);
        }
        const QJsonValue next = reply.body.value(QLatin1String("cursor"));
        if (next.isString() && !next.toString().isEmpty()) {
            fetchPage(next.toString());
            return;
        }
        downloadAssetsFrom(0);
    });
}

void DownloadNoteOperation::downloadAssetsFrom(qsizetype index)
{
    cloud::Record record = [&] {
        std::lock_guard lock(m_recordsMutex);
        return index < m_records.size() ? m_records[index] : cloud::Record(QString(), cloud::RecordID{});
    }();
    if (record.recordType().isEmpty()) {
        saveAndCount();
        return;
    }
    downloadAssets(record, m_assetFolder, [this, index](std::optional<cloud::Record> withFiles, std::optional<cloud::CloudError> error) {
        if (error || !withFiles) {
            finish(error ? error : clientError(cloud::ErrorCode::InternalError, QStringLiteral("an asset could not be downloaded")));
            return;
        }
        {
            std::lock_guard lock(m_recordsMutex);
            m_records[index] = *withFiles;
        }
        downloadAssetsFrom(index + 1);
    });
}

void DownloadNoteOperation::saveAndCount()
{
    QList<cloud::Record> all = records();
    // The note first: parents are applied before their children.
    std::stable_partition(all.begin(), all.end(), [&](const cloud::Record &r) { return r.recordID().recordName == m_noteRecordName; });
    {
        std::lock_guard lock(m_recordsMutex);
        m_records = all;
    }
    if (all.isEmpty() || all.first().recordID().recordName != m_noteRecordName) {
        finish(clientError(cloud::ErrorCode::UnknownItem, QStringLiteral("the note is not published")));
        return;
    }
    if (m_save) {
        if (auto failed = m_save(all)) {
            finish(clientError(cloud::ErrorCode::InternalError, *failed));
            return;
        }
    }
    const QJsonObject body{{QStringLiteral("idempotencyKey"), m_countKey}, {QStringLiteral("noteRecordName"), m_noteRecordName}};
    // The note is in the library now; a count that does not reach the service does not undo that.
    post(QStringLiteral("/v1/community/") + QLatin1String(operations::kCountDownload), body,
         [this](cloud::ServiceTransport::Reply) { finish(std::nullopt); });
}

void DownloadNoteOperation::finish(const std::optional<cloud::CloudError> &error)
{
    const QList<cloud::Record> downloaded = records();
    complete(downloaded, error);
    // The files the assets were downloaded into were there for the save, which has read them (or
    // failed, or never came): nothing reads them again.
    cloud::removeAssetFilesIn(downloaded, m_assetFolder);
    finishWith(error);
}

void DownloadNoteOperation::complete(const QList<cloud::Record> &records, const std::optional<cloud::CloudError> &error)
{
    if (m_completed.exchange(true))
        return;
    if (downloadCompletionBlock)
        downloadCompletionBlock(records, error);
}

}  // namespace community
