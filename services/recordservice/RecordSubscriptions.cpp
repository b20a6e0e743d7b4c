// RecordStore's subscriptions.
#include "RecordStore.h"

#include "RecordEncoder.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace recordservice {

// Filters by account and scope, so a session lists only its own subscriptions, from the JSON
// bodies modifySubscriptions stored. The scope is bound as its enum number, which ties stored rows
// to the numeric values of Scope. No rows give an empty array with status 200.
Outcome<Reply> RecordStore::listSubscriptions(const Session &session, Scope scope)
{
    auto rows = m_db.run("SELECT body FROM subscriptions WHERE account_id = $1 AND scope = $2 ORDER BY subscription_id",
                         {session.accountId, qint64(scope)});
    if (!rows)
        return rows.error();
    QJsonArray subscriptions;
    for (const SqlRow &row : *rows)
        subscriptions.append(QJsonDocument::fromJson(row.blob(0)).object());
    return Reply{200, compactJson(QJsonObject{{QStringLiteral("subscriptions"), subscriptions}})};
}

// Runs the saves, then the deletes, in one transaction. A refused item is collected in
// `itemErrors` and the rest goes on; a failed statement returns before the commit, and `guard`
// then rolls everything back. An ID named in both lists ends up deleted, since the deletes come
// last.
Outcome<Reply> RecordStore::modifySubscriptions(const Session &session, Scope scope, const ModifySubscriptionsRequest &request,
                                                const QByteArray &requestHash)
{
    std::optional<TransactionGuard> guard;
    if (auto answered = beginModify(session, request.idempotencyKey, requestHash, guard))
        return *answered;
    QJsonArray saved;
    QJsonArray deleted;
    QJsonArray itemErrors;
    auto itemError = [&](const QString &id, const ServiceError &error) {
        itemErrors.append(QJsonObject{{QStringLiteral("subscriptionID"), id},
                                      {QStringLiteral("code"), int(error.code)},
                                      {QStringLiteral("reason"), error.reason}});
    };
    for (const SubscriptionInput &input : request.saves) {
        QJsonObject body{{QStringLiteral("subscriptionID"), input.subscriptionID},
                         {QStringLiteral("type"), input.zoneSubscription ? QStringLiteral("zone") : QStringLiteral("database")}};
        SqlValue zoneId;
        if (input.zoneSubscription) {
            // One can subscribe only to a zone one can read.
            auto zone = resolveZone(session, scope, input.zone);
            // An internal error ends the whole request, while any other zone error costs only this
            // one item.
            if (!zone) {
                if (zone.error().code == ErrorCode::InternalError)
                    return zone.error();
                itemError(input.subscriptionID, zone.error());
                continue;
            }
            zoneId = zone->id;
            body.insert(QStringLiteral("zoneID"), zoneIDJson(*zone));
        }
        if (!input.notificationInfo.isEmpty())
            body.insert(QStringLiteral("notificationInfo"), input.notificationInfo);
        // Saving an existing ID replaces its row. zone_id is overwritten along with the body, so a
        // subscription that turns from zone to database does not keep its old zone.
        auto written = m_db.run("INSERT INTO subscriptions (account_id, scope, subscription_id, zone_id, body) VALUES ($1, $2, $3, $4, $5) "
                                "ON CONFLICT (account_id, scope, subscription_id) DO UPDATE SET zone_id = excluded.zone_id, body = excluded.body",
                                {session.accountId, qint64(scope), input.subscriptionID, zoneId, compactJson(body)});
        if (!written)
            return written.error();
        saved.append(body);
    }
    for (const QString &id : request.deletes) {
        // RETURNING tells a real deletion from one that matched no row, which becomes an
        // UnknownItem error for that ID.
        auto removed = m_db.run("DELETE FROM subscriptions WHERE account_id = $1 AND scope = $2 AND subscription_id = $3 RETURNING subscription_id",
                                {session.accountId, qint64(scope), id});
        if (!removed)
            return removed.error();
        if (removed->isEmpty())
            itemError(id, makeError(ErrorCode::UnknownItem, QStringLiteral("no such subscription")));
        else
            deleted.append(id);
    }
    QJsonObject body{{QStringLiteral("saved"), saved}, {QStringLiteral("deleted"), deleted}};
    Reply reply{200, {}};
    // Even with item errors the reply lists what was saved and deleted, because those changes are
    // still committed.
    if (!itemErrors.isEmpty()) {
        body.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), int(ErrorCode::PartialFailure)},
                                                         {QStringLiteral("reason"), QStringLiteral("some subscriptions failed")},
                                                         {QStringLiteral("items"), itemErrors}});
        reply.status = httpStatusFor(ErrorCode::PartialFailure);
    }
    reply.body = compactJson(body);
    // Stored before the commit, so the changes and the remembered answer become durable together.
    // A partial failure is remembered too: a retry with the same key gets the same item errors
    // back.
    if (Status status = remember(session, request.idempotencyKey, requestHash, reply); !status)
        return status.error();
    if (Status status = guard->commit(); !status)
        return status.error();
    return reply;
}

}  // namespace recordservice
