#include "platform/cloud/FetchRecordsOperation.h"

#include "platform/cloud/RecordCoding.h"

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
             if (reply.error) {
                 if (self->fetchRecordsCompletionBlock)
                     self->fetchRecordsCompletionBlock(self->m_fetched, reply.error);
                 self->finishWith(reply.error);
                 return;
             }
             const QJsonArray results = reply.body.value(QLatin1String("results")).toArray();
             for (qsizetype i = 0; i < page.size(); ++i) {
                 const QJsonObject result = results.at(i).toObject();
                 std::optional<Record> record;
                 std::optional<CloudError> error = errorFromJson(result.value(QLatin1String("error")));
                 if (!error) {
                     record = recordFromJson(result.value(QLatin1String("record")));
                     if (!record)
                         error = CloudError{ErrorCode::InternalError, QStringLiteral("The record could not be read."), {}, {}};
                     else
                         self->m_fetched.append(*record);
                 }
                 if (self->perRecordCompletionBlock)
                     self->perRecordCompletionBlock(page.at(i), record, error);
             }
             self->fetchPage(from + page.size());
         });
}

}  // namespace cloud
