/*
 * Lists, makes and deletes the zones of one database through the service's JSON API. Each
 * operation posts one request whose path comes from its database scope, then turns the reply's
 * arrays back into zone IDs. The completion block gets the result first, if one is set, and
 * finishWith then ends the operation with the same error.
 */
#include "platform/cloud/RecordZoneOperations.h"

#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>

namespace cloud {

namespace {

// With `member` set, the zone ID is looked up under that name in each entry, as in {"zoneID":
// {…}}; with null the entry itself is the ID. Entries that cannot be read are skipped, and a
// missing or non-array value gives an empty list.
QList<RecordZoneID> zoneList(const QJsonValue &value, const char *member)
{
    QList<RecordZoneID> zones;
    for (const QJsonValue &entry : value.toArray()) {
        const QJsonValue zone = member ? entry.toObject().value(QLatin1String(member)) : entry;
        if (auto zoneID = zoneIDFromJson(zone))
            zones.append(*zoneID);
    }
    return zones;
}

}  // namespace

FetchAllRecordZonesOperation::FetchAllRecordZonesOperation(std::shared_ptr<ServiceTransport> transport,
                                                           DatabaseScope database)
    : CloudOperation(std::move(transport)), m_database(database)
{
}

void FetchAllRecordZonesOperation::begin()
{
    // The handler's copy of this pointer keeps the operation alive until the reply has come.
    auto self = std::static_pointer_cast<FetchAllRecordZonesOperation>(shared_from_this());
    post(QStringLiteral("/v1/%1/zones/list").arg(databasePathName(m_database)), QJsonObject{},
         [self](ServiceTransport::Reply reply) {
             const QList<RecordZoneID> zones = zoneList(reply.body.value(QLatin1String("zones")), "zoneID");
             if (self->fetchRecordZonesCompletionBlock)
                 self->fetchRecordZonesCompletionBlock(zones, reply.error);
             self->finishWith(reply.error);
         });
}

ModifyRecordZonesOperation::ModifyRecordZonesOperation(std::shared_ptr<ServiceTransport> transport,
                                                       DatabaseScope database, QList<RecordZoneID> zonesToSave,
                                                       QList<RecordZoneID> zoneIDsToDelete)
    : CloudOperation(std::move(transport)),
      m_database(database),
      m_save(std::move(zonesToSave)),
      m_delete(std::move(zoneIDsToDelete)),
      m_idempotencyKey(newIdempotencyKey())
{
}

void ModifyRecordZonesOperation::begin()
{
    QJsonArray save;
    for (const RecordZoneID &zone : std::as_const(m_save))
        save.append(zoneIDToJson(zone));
    QJsonArray remove;
    for (const RecordZoneID &zone : std::as_const(m_delete))
        remove.append(zoneIDToJson(zone));
    // The key is made in the constructor, not here, so every body built by this operation carries
    // the same one.
    const QJsonObject body{{QStringLiteral("idempotencyKey"), m_idempotencyKey},
                           {QStringLiteral("save"), save},
                           {QStringLiteral("delete"), remove}};
    auto self = std::static_pointer_cast<ModifyRecordZonesOperation>(shared_from_this());
    post(QStringLiteral("/v1/%1/zones/modify").arg(databasePathName(m_database)), body,
         [self](ServiceTransport::Reply reply) {
             // Both lists are read even when the reply has an error, since a partial failure still
             // names the zones that succeeded.
             const auto saved = zoneList(reply.body.value(QLatin1String("saved")), nullptr);
             const auto deleted = zoneList(reply.body.value(QLatin1String("deleted")), nullptr);
             if (self->modifyRecordZonesCompletionBlock)
                 self->modifyRecordZonesCompletionBlock(saved, deleted, reply.error);
             self->finishWith(reply.error);
         });
}

}  // namespace cloud
