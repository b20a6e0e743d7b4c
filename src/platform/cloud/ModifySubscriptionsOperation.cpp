/*
 * Saves and deletes push subscriptions in one request. begin() turns the subscriptions into a JSON
 * document, posts it with the operation's idempotency key, and the reply handler reads back the
 * IDs the service saved and deleted. Those go with any error to a single completion block, after
 * which the operation finishes; there are no per-item calls.
 */
#include "platform/cloud/ModifySubscriptionsOperation.h"

#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>

namespace cloud {

ModifySubscriptionsOperation::ModifySubscriptionsOperation(std::shared_ptr<ServiceTransport> transport,
                                                           DatabaseScope database,
                                                           QList<Subscription> subscriptionsToSave,
                                                           QStringList subscriptionIDsToDelete)
    : CloudOperation(std::move(transport)),
      m_database(database),
      m_save(std::move(subscriptionsToSave)),
      m_delete(std::move(subscriptionIDsToDelete)),
      m_idempotencyKey(newIdempotencyKey())
{
}

void ModifySubscriptionsOperation::begin()
{
    QJsonArray save;
    // Optional parts are left out of the object altogether when unset, rather than written as
    // null.
    for (const Subscription &subscription : std::as_const(m_save)) {
        QJsonObject out{{QStringLiteral("subscriptionID"), subscription.subscriptionID},
                        {QStringLiteral("type"), subscription.kind == Subscription::Kind::Zone
                                                     ? QStringLiteral("zone")
                                                     : QStringLiteral("database")}};
        // Depends only on whether a zone is set, not on the kind written above.
        if (subscription.zoneID)
            out.insert(QStringLiteral("zoneID"), zoneIDToJson(*subscription.zoneID));
        // Once there is notification info, all three members are written, even an empty text or a
        // false flag.
        if (const auto &info = subscription.notificationInfo)
            out.insert(QStringLiteral("notificationInfo"),
                       QJsonObject{{QStringLiteral("alertBody"), info->alertBody},
                                   {QStringLiteral("soundName"), info->soundName},
                                   {QStringLiteral("shouldSendContentAvailable"), info->shouldSendContentAvailable}});
        save.append(out);
    }
    const QJsonObject body{{QStringLiteral("idempotencyKey"), m_idempotencyKey},
                           {QStringLiteral("save"), save},
                           {QStringLiteral("delete"), QJsonArray::fromStringList(m_delete)}};
    // Keeps the operation alive until the reply handler has run.
    auto self = std::static_pointer_cast<ModifySubscriptionsOperation>(shared_from_this());
    post(QStringLiteral("/v1/%1/subscriptions/modify").arg(databasePathName(m_database)), body,
         [self](ServiceTransport::Reply reply) {
             QStringList saved;
             // The two lists differ in shape: a saved entry is an object holding its ID, a deleted
             // one is the bare ID string. A list absent from the body reads as empty.
             for (const QJsonValue &value : reply.body.value(QLatin1String("saved")).toArray())
                 saved.append(value.toObject().value(QLatin1String("subscriptionID")).toString());
             QStringList deleted;
             for (const QJsonValue &value : reply.body.value(QLatin1String("deleted")).toArray())
                 deleted.append(value.toString());
             // Called on success and failure alike, so the lists may hold IDs beside an error or
             // be empty.
             if (self->modifySubscriptionsCompletionBlock)
                 self->modifySubscriptionsCompletionBlock(saved, deleted, reply.error);
             self->finishWith(reply.error);
         });
}

}  // namespace cloud
