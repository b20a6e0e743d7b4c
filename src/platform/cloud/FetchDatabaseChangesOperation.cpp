/*
 * Asks for a database's changed and deleted zones page by page and reports them through the
 * caller's blocks. Each page's answer handler tells the zones, then the page's token, and then
 * either fetches the next page from that token or calls complete. The pages follow one another on
 * the network thread, so the state needs no lock.
 */
#include "platform/cloud/FetchDatabaseChangesOperation.h"

#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>

namespace cloud {

FetchDatabaseChangesOperation::FetchDatabaseChangesOperation(std::shared_ptr<ServiceTransport> transport,
                                                             DatabaseScope database)
    : CloudOperation(std::move(transport)), m_database(database)
{
}

void FetchDatabaseChangesOperation::begin()
{
    fetchPage(previousServerChangeToken);
}

void FetchDatabaseChangesOperation::fetchPage(std::optional<QString> token)
{
    // Without a token an explicit JSON null is sent rather than leaving the key out.
    QJsonObject body{{QStringLiteral("changeToken"), token ? QJsonValue(*token) : QJsonValue(QJsonValue::Null)}};
    if (resultsLimit > 0)
        body.insert(QStringLiteral("resultsLimit"), resultsLimit);
    auto self = std::static_pointer_cast<FetchDatabaseChangesOperation>(shared_from_this());
    post(QStringLiteral("/v1/%1/changes/database").arg(databasePathName(m_database)), body,
         [self, token](ServiceTransport::Reply reply) {
             if (reply.error) {
                 // The token handed back is the one this page was asked with: if the third page
                 // fails, the caller gets the token that ended the second and can go on from
                 // there.
                 self->complete(token, false, reply.error);
                 return;
             }
             const QJsonValue newToken = reply.body.value(QLatin1String("changeToken"));
             if (!newToken.isString()) {
                 self->complete(token, false,
                                CloudError{ErrorCode::InternalError, QStringLiteral("No change token."), {}, {}});
                 return;
             }
             for (const QJsonValue &zone : reply.body.value(QLatin1String("changedZoneIDs")).toArray())
                 if (const auto zoneID = zoneIDFromJson(zone); zoneID && self->recordZoneWithIDChangedBlock)
                     self->recordZoneWithIDChangedBlock(*zoneID);
             for (const QJsonValue &zone : reply.body.value(QLatin1String("deletedZoneIDs")).toArray())
                 if (const auto zoneID = zoneIDFromJson(zone); zoneID && self->recordZoneWithIDWasDeletedBlock)
                     self->recordZoneWithIDWasDeletedBlock(*zoneID);
             // Told after the page's zones, so a caller that stores the token here has already
             // heard of the zones it covers.
             if (self->changeTokenUpdatedBlock)
                 self->changeTokenUpdatedBlock(newToken.toString());
             const bool moreComing = reply.body.value(QLatin1String("moreComing")).toBool();
             // A block above may have cancelled the operation, so this is asked again before
             // another request. With fetchAllChanges off, the completion gets moreComing as the
             // service sent it.
             if (moreComing && self->fetchAllChanges && !self->isCancelled())
                 self->fetchPage(newToken.toString());
             else
                 self->complete(newToken.toString(), moreComing, std::nullopt);
         });
}

void FetchDatabaseChangesOperation::complete(const std::optional<QString> &token, bool moreComing,
                                             std::optional<CloudError> error)
{
    // The completion block runs before the operation counts as finished, so whoever waits for the
    // operation finds the block's work done.
    if (fetchDatabaseChangesCompletionBlock)
        fetchDatabaseChangesCompletionBlock(token, moreComing, error);
    finishWith(std::move(error));
}

}  // namespace cloud
