/*
 * Looks records up by ID, page by page, and hands them over one at a time in the order the IDs
 * were given. Control runs as a chain: fetchPage posts a page, its reply is turned into a list of
 * results, deliver walks that list and then calls fetchPage for the next page. So one lookup is on
 * its way at a time, and the next waits until the current page is handed over. m_fetched gathers
 * the records across pages for the final completion.
 */
#include "platform/cloud/FetchRecordsOperation.h"

#include "platform/cloud/AssetFiles.h"
#include "platform/cloud/RecordCoding.h"

#include <QFileInfo>
#include <QJsonArray>

namespace cloud {

namespace {
constexpr qsizetype kLookupPage = 400;
}

FetchRecordsOperation::FetchRecordsOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database,
                                             QList<RecordID> recordIDs)
    : CloudOperation(std::move(transport)), m_database(database), m_recordIDs(std::move(recordIDs))
{
}

void FetchRecordsOperation::begin()
{
    fetchPage(0);
}

void FetchRecordsOperation::fetchPage(qsizetype from)
{
    // Reached at once for an empty ID list, which completes with no records and no error. With 900
    // IDs the pages start at 0, 400 and 800, and the call with 900 ends here.
    if (from >= m_recordIDs.size()) {
        if (fetchRecordsCompletionBlock)
            fetchRecordsCompletionBlock(m_fetched, std::nullopt);
        finishWith(std::nullopt);
        return;
    }
    const QList<RecordID> page = m_recordIDs.mid(from, kLookupPage);
    QJsonArray ids;
    for (const RecordID &id : page)
        ids.append(recordIDToJson(id));
    QJsonObject body{{QStringLiteral("recordIDs"), ids}};
    if (!desiredKeys.isEmpty())
        body.insert(QStringLiteral("desiredKeys"), QJsonArray::fromStringList(desiredKeys));
    auto self = std::static_pointer_cast<FetchRecordsOperation>(shared_from_this());
    post(QStringLiteral("/v1/%1/records/lookup").arg(databasePathName(m_database)), body,
         [self, page, from](ServiceTransport::Reply reply) {
             // A page that failed as a whole ends the chain, but the records gathered from earlier
             // pages still go out along with the error.
             if (reply.error) {
                 if (self->fetchRecordsCompletionBlock)
                     self->fetchRecordsCompletionBlock(self->m_fetched, reply.error);
                 self->finishWith(reply.error);
                 return;
             }
             const QJsonArray answers = reply.body.value(QLatin1String("results")).toArray();
             auto results = std::make_shared<QList<PageResult>>();
             for (qsizetype i = 0; i < page.size(); ++i) {
                 // Answers are matched to the asked IDs by position, so the results must come in
                 // the order of the request.
                 const QJsonObject result = answers.at(i).toObject();
                 std::optional<Record> record;
                 std::optional<CloudError> error = errorFromJson(result.value(QLatin1String("error")));
                 if (!error) {
                     record = recordFromJson(result.value(QLatin1String("record")));
                     if (!record)
                         error = CloudError{ErrorCode::InternalError, QStringLiteral("The record could not be read."), {}, {}};
                 }
                 results->append(PageResult{page.at(i), record, error});
             }
             self->deliver(results, 0, from + page.size());
         });
}

void FetchRecordsOperation::deliver(
    std::shared_ptr<QList<PageResult>> results,
    qsizetype index, qsizetype nextPage)
{
    for (; index < results->size(); ++index) {
        PageResult &result = (*results)[index];
        if (result.record && !assetDownloadFolder.isEmpty()) {
            auto self = std::static_pointer_cast<FetchRecordsOperation>(shared_from_this());
            // Moved out of the shared list, so this entry's record must not be read again; the
            // callback takes only the ID from it.
            Record record = std::move(*result.record);
            downloadAssets(std::move(record), assetDownloadFolder,
                           [self, results, index, nextPage](std::optional<Record> record, std::optional<CloudError> error) {
                               if (self->isCancelled()) {
                                   // Handed to nobody: the files its assets were just downloaded into go.
                                   if (record)
                                       removeAssetFilesIn(*record, QFileInfo(self->assetDownloadFolder).canonicalFilePath());
                                   return;
                               }
                               if (self->perRecordCompletionBlock)
                                   self->perRecordCompletionBlock((*results)[index].id, record, error);
                               if (record)
                                   self->m_fetched.append(*record);
                               // Picks up at the following record. The loop was left when the
                               // download began, which keeps the order and runs one record's
                               // downloads at a time.
                               self->deliver(results, index + 1, nextPage);
                           });
            return;
        }
        if (result.record)
            m_fetched.append(*result.record);
        if (perRecordCompletionBlock)
            perRecordCompletionBlock(result.id, result.record, result.error);
    }
    fetchPage(nextPage);
}

}  // namespace cloud
