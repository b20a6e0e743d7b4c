/*
 * Sends a batch of record saves and deletes as one request and tells the caller how each item
 * fared. begin() first uploads the asset files the chosen fields need, if there are any, then
 * sendModify() writes the JSON body by hand and posts it. The reply handler pairs the answer's
 * records with those sent, calls the per-item blocks, then the completion block, and finishes the
 * operation last. A failed upload goes through fail() instead, which reports in the same order.
 * Both paths work from m_recordsToSave, so the list has to be final before the body is written.
 */
#include "platform/cloud/ModifyRecordsOperation.h"

#include "platform/cloud/RecordCoding.h"
#include "platform/cloud/RecordJsonWriter.h"
#include "platform/foundation/SyncTimeline.h"

#include <QJsonArray>

namespace cloud {

namespace {

// The policy's name in the request. The return after the switch is reached only by a value outside
// the enum, which then goes out as the policy that refuses stale records.
QString policyName(ModifyRecordsOperation::SavePolicy policy)
{
    switch (policy) {
    case ModifyRecordsOperation::SavePolicy::IfServerRecordUnchanged:
        return QStringLiteral("ifUnchanged");
    case ModifyRecordsOperation::SavePolicy::ChangedKeys:
        return QStringLiteral("changedKeys");
    case ModifyRecordsOperation::SavePolicy::AllKeys:
        return QStringLiteral("allKeys");
    }
    return QStringLiteral("ifUnchanged");
}

}  // namespace

ModifyRecordsOperation::ModifyRecordsOperation(std::shared_ptr<ServiceTransport> transport, DatabaseScope database,
                                               QList<Record> recordsToSave, QList<RecordID> recordIDsToDelete)
    : CloudOperation(std::move(transport)),
      m_database(database),
      m_recordsToSave(std::move(recordsToSave)),
      m_recordIDsToDelete(std::move(recordIDsToDelete)),
      m_idempotencyKey(newIdempotencyKey())
{
}

void ModifyRecordsOperation::begin()
{
    // The service takes a record only once the assets it refers to are there.
    const FieldSelection selection =
        savePolicy == SavePolicy::AllKeys ? FieldSelection::AllKeys : FieldSelection::ChangedKeys;
    // Without files to send first, the request is written here and handed to the network thread as it
    // is: a round through that thread to learn there is nothing to upload would only delay it.
    if (!holdsAssetFilesToUpload(m_recordsToSave, selection)) {
        // Runs within begin() itself, so the body is already written when begin() returns.
        sendModify();
        return;
    }
    // The callback holds the same list that uploadAssets is given, so what the upload sets on the
    // records is there to be copied back once it ends.
    auto records = std::make_shared<QList<Record>>(m_recordsToSave);
    auto self = std::static_pointer_cast<ModifyRecordsOperation>(shared_from_this());
    uploadAssets(records, selection, [self, records](std::optional<CloudError> error) {
        // A cancelled operation stops here: no block is called and nothing is posted.
        if (self->isCancelled())
            return;
        if (error) {
            self->fail(*error);
            return;
        }
        // Must come before sendModify(), which writes its body from this member; the reply handler
        // later builds the saved records from it too.
        self->m_recordsToSave = *records;
        self->sendModify();
    });
}

void ModifyRecordsOperation::fail(const CloudError &error)
{
    if (perRecordSaveBlock)
        for (const Record &record : std::as_const(m_recordsToSave))
            perRecordSaveBlock(record.recordID(), std::nullopt, error);
    if (perRecordDeleteBlock)
        for (const RecordID &id : std::as_const(m_recordIDsToDelete))
            perRecordDeleteBlock(id, error);
    if (modifyRecordsCompletionBlock)
        modifyRecordsCompletionBlock({}, {}, error);
    finishWith(error);
}

void ModifyRecordsOperation::sendModify()
{
    // Has to be the same choice as in begin(), since the assets uploaded there belong to the
    // fields written here. Only AllKeys sends whole records; the other two policies both send
    // changed keys and differ just in the policy name.
    const FieldSelection selection =
        savePolicy == SavePolicy::AllKeys ? FieldSelection::AllKeys : FieldSelection::ChangedKeys;
    foundation::markSyncStep("a.writing");
    // Written as text straight into the request's body (members as a JSON document orders them).
    QByteArray body;
    // A rough guess to spare regrowing the buffer, not a limit: 3 saves and 2 deletes reserve 256
    // + 3072 + 192 = 3520 bytes, and a longer body still grows.
    body.reserve(256 + 1024 * m_recordsToSave.size() + 96 * m_recordIDsToDelete.size());
    body += "{\"atomic\":";
    body += atomic ? "true" : "false";
    body += ",\"delete\":[";
    for (qsizetype i = 0; i < m_recordIDsToDelete.size(); ++i) {
        // The comma goes before every item but the first, so two IDs give [A,B] and an empty list
        // gives [].
        if (i > 0)
            body += ',';
        appendRecordIDJson(body, m_recordIDsToDelete[i]);
    }
    body += "],\"idempotencyKey\":";
    appendJsonString(body, m_idempotencyKey);
    body += ",\"save\":[";
    for (qsizetype i = 0; i < m_recordsToSave.size(); ++i) {
        if (i > 0)
            body += ',';
        appendRecordJson(body, m_recordsToSave[i], selection);
    }
    body += "],\"savePolicy\":";
    appendJsonString(body, policyName(savePolicy));
    body += '}';
    foundation::markSyncStep("a.written");
    // The handler owns a reference, which keeps the operation and its lists alive until the reply
    // has been handled.
    auto self = std::static_pointer_cast<ModifyRecordsOperation>(shared_from_this());
    post(QStringLiteral("/v1/%1/records/modify").arg(databasePathName(m_database)), body,
         [self](ServiceTransport::Reply reply) {
             // The answer's records carry the service's tag and stamps but no fields: the saved record
             // is the one sent, as the service now holds it.
             QList<Record> saved;
             QList<RecordID> deleted;
             // A body without "saved" yields an empty array here, so the loop is passed over and
             // every record falls to itemError below.
             for (const QJsonValue &value : reply.body.value(QLatin1String("saved")).toArray()) {
                 const auto answer = recordFromJson(value);
                 if (!answer)
                     continue;
                 // Matched by ID, not by position, so the answer may come in another order or
                 // leave records out.
                 const auto sent = std::find_if(self->m_recordsToSave.cbegin(), self->m_recordsToSave.cend(),
                                                [&](const Record &r) { return r.recordID() == answer->recordID(); });
                 // A "fields" member counts even when it is null, since only an absent one is
                 // undefined.
                 if (sent == self->m_recordsToSave.cend() ||
                     !value.toObject().value(QLatin1String("fields")).isUndefined()) {
                     saved.append(*answer);  // a whole record in the answer: take it as it is
                     continue;
                 }
                 Record record = *sent;
                 record.setRecordChangeTag(answer->recordChangeTag());
                 record.setServerStamps(answer->created(), answer->modified());
                 // The sent parent stays only when the answer names none. Sent P and answered Q
                 // gives Q; sent P and answered nothing keeps P.
                 if (answer->parent() || !record.parent())
                     record.setParent(answer->parent());
                 record.markFetched();
                 saved.append(std::move(record));
             }
             for (const QJsonValue &value : reply.body.value(QLatin1String("deleted")).toArray())
                 if (auto id = recordIDFromJson(value))
                     deleted.append(std::move(*id));
             // Each item hears of itself: saved, failed with its own code, or failed with the request.
             auto itemError = [&reply](const RecordID &id) -> std::optional<CloudError> {
                 if (!reply.error)
                     return std::nullopt;
                 // An item listed in the error gets an error of its own built from that entry; one
                 // not listed gets the request's error unchanged.
                 if (const ItemError *item = reply.error->itemFor(id)) {
                     CloudError error{item->code, item->reason, {}, {}};
                     error.items.append(*item);  // keeps the server record of code 14
                     return error;
                 }
                 return reply.error;
             };
             if (self->perRecordSaveBlock) {
                 // Walks the records sent rather than those answered, so each gets its call, in
                 // the order given to the constructor. An answered record that was never sent
                 // shows up only in the completion's list.
                 for (const Record &record : std::as_const(self->m_recordsToSave)) {
                     const auto found = std::find_if(saved.cbegin(), saved.cend(), [&](const Record &r) {
                         return r.recordID() == record.recordID();
                     });
                     if (found != saved.cend())
                         self->perRecordSaveBlock(record.recordID(), *found, std::nullopt);
                     else
                         self->perRecordSaveBlock(record.recordID(), std::nullopt, itemError(record.recordID()));
                 }
             }
             // An ID the answer lists as deleted is reported without error, even when the request
             // as a whole carries one.
             if (self->perRecordDeleteBlock)
                 for (const RecordID &id : std::as_const(self->m_recordIDsToDelete))
                     self->perRecordDeleteBlock(id, deleted.contains(id) ? std::nullopt : itemError(id));
             if (self->modifyRecordsCompletionBlock)
                 self->modifyRecordsCompletionBlock(saved, deleted, reply.error);
             self->finishWith(reply.error);
         });
}

}  // namespace cloud
