#include "sync/upload/RefusedEditRestorer.h"

#include "platform/cloud/CloudError.h"
#include "platform/cloud/AssetFiles.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "sync/download/DownloadedAssetFiles.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <mutex>

namespace cloudsync {

RefusedEditRestorer::RefusedEditRestorer(std::shared_ptr<cloud::ServiceTransport> transport, ServerRecordWriter::Dependencies writer,
                                         RunOperation run)
    : m_transport(std::move(transport)), m_writer(std::move(writer)), m_run(std::move(run))
{
}

std::optional<FetchedChanges> RefusedEditRestorer::fetch(const QList<Refused> &refused) const
{
    if (refused.isEmpty())
        return FetchedChanges{};
    QList<cloud::RecordID> ids;
    for (const Refused &record : refused)
        ids.append(record.recordID);
    // Shared with the operation's handler: a cancelled operation finishes while a handler of the network
    // thread may still be delivering a record, after this has returned.
    struct Arrived {
        std::mutex mutex;
        QHash<cloud::RecordID, cloud::Record> fetched;
        QHash<cloud::RecordID, int> missing;
        bool closed = false;  // given up: what still arrives is nobody's
    };
    auto arrived = std::make_shared<Arrived>();
    auto operation = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Shared, ids);
    operation->assetDownloadFolder = m_writer.assetFolder;
    operation->perRecordCompletionBlock = [arrived, folder = m_writer.assetFolder](const cloud::RecordID &id, const std::optional<cloud::Record> &record,
                                                                                  const std::optional<cloud::CloudError> &error) {
        std::lock_guard lock(arrived->mutex);
        if (record && arrived->closed)
            cloud::removeAssetFilesIn(QList<cloud::Record>{*record}, folder);
        else if (record)
            arrived->fetched.insert(id, *record);
        else if (error)
            arrived->missing.insert(id, error->code);
    };
    // Giving up, what did arrive is not written: the files its assets were downloaded into go.
    const auto giveUp = [&] {
        std::lock_guard lock(arrived->mutex);
        arrived->closed = true;
        cloud::removeAssetFilesIn(arrived->fetched.values(), m_writer.assetFolder);
        return std::nullopt;
    };
    if (const auto error = m_run(operation)) {
        qWarning().noquote() << "Upload: the service's versions of refused records could not be fetched:" << error->message;
        return giveUp();
    }
    // Finished without an error: every record was delivered before, and nothing arrives any more.
    const QHash<cloud::RecordID, cloud::Record> &fetched = arrived->fetched;
    const QHash<cloud::RecordID, int> &missing = arrived->missing;
    FetchedChanges changes;
    for (const Refused &record : refused) {
        ServerChange change{record.recordID, record.recordType, std::nullopt};
        if (const auto found = fetched.constFind(record.recordID); found != fetched.constEnd())
            change.record = found.value();
        else if (missing.value(record.recordID, cloud::ErrorCode::InternalError) != cloud::ErrorCode::UnknownItem)
            return giveUp();  // neither the record nor a word that it is gone: nothing is undone on a guess
        auto zone = std::find_if(changes.zones.begin(), changes.zones.end(),
                                 [&](const FetchedZone &fetchedZone) { return fetchedZone.zoneID == record.recordID.zoneID; });
        if (zone == changes.zones.end()) {
            changes.zones.append(FetchedZone{record.recordID.zoneID, {}, std::nullopt, false});
            zone = changes.zones.end() - 1;
        }
        zone->changes.append(change);
    }
    return changes;
}

bool RefusedEditRestorer::write(const FetchedChanges &changes) const
{
    if (changes.zones.isEmpty())
        return true;
    const auto written = ServerRecordWriter(m_writer).write(cloud::DatabaseScope::Shared, changes);
    if (!written.ok())
        qWarning().noquote() << "Upload: the service's versions of refused records could not be written:" << written.errorMessage();
    // The writer has removed the files of their assets, saved or not.
    return written.ok();
}

void RefusedEditRestorer::discard(const FetchedChanges &changes) const
{
    removeDownloadedAssetFiles(changes, m_writer.assetFolder);
}

}  // namespace cloudsync
