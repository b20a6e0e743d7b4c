/*
 * Sends one query as a single POST and hands back one page of its answer. begin() builds the JSON
 * body from the stored query, the optional cursor and the caller's limits. The reply handler then
 * passes on the decoded records one by one, calls the completion block with the next cursor or the
 * error, and finishes the operation last.
 */
#include "platform/cloud/QueryOperation.h"

#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>

namespace cloud {

QueryOperation::QueryOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database, Query query,
                               std::optional<QString> cursor)
    : CloudOperation(std::move(transport)),
      m_database(database),
      m_query(std::move(query)),
      m_cursor(std::move(cursor))
{
}

void QueryOperation::begin()
{
    QJsonArray filters;
    for (const Query::Filter &filter : std::as_const(m_query.filters))
        filters.append(QJsonObject{{QStringLiteral("fieldName"), filter.fieldName},
                                   {QStringLiteral("comparator"), filter.comparator},
                                   {QStringLiteral("value"), valueToJson(filter.value)}});
    QJsonArray sort;
    for (const Query::Sort &order : std::as_const(m_query.sort))
        sort.append(QJsonObject{{QStringLiteral("fieldName"), order.fieldName},
                                {QStringLiteral("ascending"), order.ascending}});
    QJsonObject body{{QStringLiteral("zoneID"), zoneIDToJson(m_query.zoneID)},
                     {QStringLiteral("recordType"), m_query.recordType}};
    if (!filters.isEmpty())
        body.insert(QStringLiteral("filters"), filters);
    if (!sort.isEmpty())
        body.insert(QStringLiteral("sort"), sort);
    // Optional members are left out of the body when unset: a limit of 0 or below sends no
    // resultsLimit, so the service picks the page size.
    if (resultsLimit > 0)
        body.insert(QStringLiteral("resultsLimit"), resultsLimit);
    if (!desiredKeys.isEmpty())
        body.insert(QStringLiteral("desiredKeys"), QJsonArray::fromStringList(desiredKeys));
    if (m_cursor)
        body.insert(QStringLiteral("cursor"), *m_cursor);
    // The handler captures this shared pointer, which keeps the operation and its blocks alive
    // until the reply arrives; the object must therefore already be owned by a shared_ptr.
    auto self = std::static_pointer_cast<QueryOperation>(shared_from_this());
    post(QStringLiteral("/v1/%1/records/query").arg(databasePathName(m_database)), body,
         [self](ServiceTransport::Reply reply) {
             std::optional<QString> cursor;
             if (!reply.error) {
                 for (const QJsonValue &value : reply.body.value(QLatin1String("records")).toArray())
                     if (auto record = recordFromJson(value); record && self->recordFetchedBlock)
                         self->recordFetchedBlock(*record);
                 const QJsonValue next = reply.body.value(QLatin1String("cursor"));
                 // A missing, non-string or empty cursor leaves none, which tells the caller that
                 // this was the last page.
                 if (next.isString() && !next.toString().isEmpty())
                     cursor = next.toString();
             }
             if (self->queryCompletionBlock)
                 self->queryCompletionBlock(cursor, reply.error);
             self->finishWith(reply.error);
         });
}

}  // namespace cloud
