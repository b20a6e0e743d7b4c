#pragma once

#include "Answer.h"
#include "Engine.h"
#include "LikeStatement.h"
#include "PublicWriter.h"
#include "RecordStore.h"
#include "Requests.h"
#include "Session.h"

#include <QJsonObject>

#include <functional>
#include <optional>

namespace recordservice::community {

// The community on the public database: profiles, published notes, follows, likes, comments, tags,
// searches and administrators, written only through these operations (API.md, "Community"). Every
// identity field is stamped from the session, every counter moves on the service as a side effect
// of a change of state, and an operation with an idempotency key is applied once however often it
// is sent. Rights are checked here: owners write their own records; administrators (granted by the
// operator, `--grant-admin`) change statuses, editors' choices and delete notes.
class CommunityStore {
public:
    CommunityStore(Engine &engine, RecordStore &store);

    // One POST /v1/community/OPERATION: answered now, or (a like on PostgreSQL) once its transaction,
    // run on a worker, is done. `requestHash` is asked for by the operations that write (their
    // idempotency key is checked against it), on the main thread.
    Answer handle(const Session &session, const QString &operation, const QByteArray &body,
                  const std::function<QByteArray()> &requestHash);

    // Where the hints of the community's subscriptions go once their change committed.
    using Notifier = std::function<void(qint64 accountId, const QString &subscriptionID, const QJsonObject &notificationInfo)>;
    void setNotifier(Notifier notifier) { m_notifier = std::move(notifier); }

    // A generic modify of the public database may not save or delete community records (10).
    Status checkGenericModify(const ModifyRecordsRequest &request);

    class Transaction;

private:
    Outcome<QJsonObject> run(Transaction &tx, const QString &operation, const QJsonObject &body);
    // A read's answer as the JSON bytes sent.
    Outcome<QByteArray> read(const Session &session, const QString &operation, const QJsonObject &body);
    // The public database's ids, read on first use.
    Outcome<PublicZoneIds> publicZone();

    Engine &m_engine;
    RecordStore &m_store;
    SqlConnection &m_db;
    Notifier m_notifier;
    std::optional<PublicZoneIds> m_publicZone;
    std::optional<std::shared_ptr<LikeStatement>> m_likes;  // looked up on first use; null: none for the engine
};

// The tables the community keeps beside the records: administrators, search counts, subscriptions.
Status createCommunitySchema(SqlConnection &connection);

// The operator's grant or withdrawal of the administrator role, by user name; 11 for no such account.
Status setAdministrator(SqlConnection &connection, const QString &userName, bool administrator);

}  // namespace recordservice::community
