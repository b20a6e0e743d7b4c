/*
 * Sends a note's records to the community service along one of two routes, chosen by the size of
 * the request body. begin starts the asset upload and writes the body; proceed waits for both and
 * then posts the body whole or starts staging. Staging is a chain of replies: make a private zone,
 * save the records batch by batch, publish from the zone, remove the zone. The steps share
 * m_records, whose first entry must be the note and whose order is kept throughout.
 */
#include "community/PublishNoteOperation.h"

#include "community/CommunityNames.h"
#include "community/PublishBody.h"
#include "platform/cloud/RecordCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace community {

namespace {

// What one modify may carry (the service's limits, with room for the JSON around the fields).
constexpr qsizetype kBatchRecords = 200;
constexpr qsizetype kBatchBytes = 1'200'000;

// The records moved into `zone`, references and record parents with them.
QList<cloud::Record> inZone(const QList<cloud::Record> &records, const cloud::RecordZoneID &zone)
{
    // The zone is part of a record's ID, so each record is built anew under the same name. Type,
    // fields and record parent go across; other things a record holds, such as its creation stamp,
    // do not. References must move along with the records, or they would point at names in the old
    // zone.
    QList<cloud::Record> moved;
    moved.reserve(records.size());
    for (const cloud::Record &record : records) {
        cloud::Record copy(record.recordType(), cloud::RecordID{record.recordID().recordName, zone});
        for (const QString &key : record.allKeys()) {
            cloud::RecordValue value = *record.value(key);
            if (auto *reference = std::get_if<cloud::RecordScalar>(&value); reference && std::holds_alternative<cloud::Reference>(*reference))
                std::get<cloud::Reference>(*reference).recordID.zoneID = zone;
            copy.setValue(key, value);
        }
        std::optional<cloud::Reference> parent = record.parent();
        if (parent)
            parent->recordID.zoneID = zone;
        copy.setParent(parent);
        moved.append(copy);
    }
    return moved;
}

}  // namespace

PublishNoteOperation::PublishNoteOperation(std::shared_ptr<cloud::ServiceTransport> transport, QList<cloud::Record> records, QString description)
    : CloudOperation(std::move(transport)), m_description(std::move(description)), m_publishKey(cloud::newIdempotencyKey())
{
    // The random part gives each operation a staging zone of its own, so two publishes never mix
    // their records. The zone is only made on the service if stage() runs.
    m_zone.zoneName = QStringLiteral("publish-") + QUuid::createUuid().toString(QUuid::Id128);
    m_zone.ownerName = QLatin1String(cloud::kCurrentUserOwnerName);
    // Each record keeps its tree by a record parent, which the service follows when it publishes (the
    // public form of a record has only the "parent" field).
    QList<cloud::Record> tree;
    tree.reserve(records.size());
    for (const cloud::Record &record : records) {
        cloud::Record copy = record;
        std::optional<cloud::Reference> parent = record.parent();
        // An empty tree means the record in hand is the first one, the note. Any later record
        // without a record parent takes the reference in its "parent" field instead, so it still
        // hangs below the object that owns it.
        if (!parent && !tree.isEmpty()) {
            if (auto value = record.value(QStringLiteral("parent")); value && cloud::scalarAs<cloud::Reference>(*value))
                parent = *cloud::scalarAs<cloud::Reference>(*value);
        }
        // The note's own parent is the publisher's profile, which the service sets.
        copy.setParent(tree.isEmpty() ? std::nullopt : parent);
        if (tree.isEmpty())
            copy.removeValue(QStringLiteral("parent"));
        tree.append(copy);
    }
    m_records = std::make_shared<QList<cloud::Record>>(inZone(tree, cloud::RecordZoneID::defaultZone()));
}

void PublishNoteOperation::begin()
{
    // Checked before anything is sent, and needed by the code below, which calls first() for the
    // note's record name.
    if (m_records->isEmpty() || m_records->first().recordType() != QLatin1String("Note")) {
        finishWith(clientError(cloud::ErrorCode::InvalidArguments, QStringLiteral("a publish starts with the note's record")));
        return;
    }
    // The files are read and hashed before this returns; their bytes go up on the network thread while
    // the records are written out as JSON here.
    uploadAssets(m_records, cloud::FieldSelection::AllKeys, [this](std::optional<cloud::CloudError> error) {
        m_assetsUploaded = true;
        m_assetError = error;
        proceed();
    });
    // The publish's body: none when it would be over the request's size.
    QByteArray body = publishBodyWithRecords(*m_records, m_publishKey, m_records->first().recordID().recordName, m_description,
                                             m_recordsInRequestBytes)
                          .value_or(QByteArray());
    // The body is handed over rather than stored here, so the flags that proceed reads are set on
    // the network thread alone and need no lock.
    onNetworkThread([this, body = std::move(body)] {
        m_publishBody = body;
        m_recordsWritten = true;
        proceed();
    });
}

void PublishNoteOperation::proceed()
{
    // Called once by each half, in either order. If the assets are up first, m_recordsWritten is
    // still false and the call returns; the second call finds both set and goes on. A cancelled
    // operation stops here before it publishes or stages.
    if (!m_assetsUploaded || !m_recordsWritten || isCancelled())
        return;
    // The upload's error comes first: without its assets the note must not be published, however
    // good the body is.
    if (m_assetError)
        finish({}, m_assetError);
    else if (m_publishBody.isEmpty())
        stage();
    else
        publishWithRecords(std::exchange(m_publishBody, {}));
}

void PublishNoteOperation::publishWithRecords(const QByteArray &body)
{
    // The whole note goes in one request, so progress is told once, as all of all, and only on
    // success.
    post(QStringLiteral("/v1/community/") + QLatin1String(operations::kPublishNote), body, [this](cloud::ServiceTransport::Reply reply) {
        if (!reply.error && progressBlock)
            progressBlock(m_records->size(), m_records->size());
        finish(reply.body, reply.error);
    });
}

void PublishNoteOperation::stage()
{
    *m_records = inZone(*m_records, m_zone);
    // The zone has to exist before records can be saved into it, so the first batch waits for this
    // reply. On an error no batch has been sent, and the operation ends at once.
    const QJsonObject zones{{QStringLiteral("idempotencyKey"), cloud::newIdempotencyKey()},
                            {QStringLiteral("save"), QJsonArray{cloud::zoneIDToJson(m_zone)}}};
    post(QStringLiteral("/v1/private/zones/modify"), zones, [this](cloud::ServiceTransport::Reply reply) {
        if (reply.error) {
            finish({}, reply.error);
            return;
        }
        stageNext(0);
    });
}

void PublishNoteOperation::stageNext(qsizetype from)
{
    if (from >= m_records->size()) {
        publishStaged();
        return;
    }
    QJsonArray batch;
    qsizetype bytes = 0;
    qsizetype next = from;
    // Fills a batch up to 200 records or 1,200,000 bytes of compact JSON, whichever comes first.
    // After a record of 700,000 bytes, one of 600,000 would make 1,300,000 and is left for the
    // next batch. The first record is taken whatever its size; otherwise an oversized one would
    // give an empty batch and the staging would never move on.
    while (next < m_records->size() && batch.size() < kBatchRecords) {
        const QJsonObject json = cloud::recordToJson(m_records->at(next), cloud::FieldSelection::AllKeys);
        const qsizetype size = QJsonDocument(json).toJson(QJsonDocument::Compact).size();
        if (!batch.isEmpty() && bytes + size > kBatchBytes)
            break;
        batch.append(json);
        bytes += size;
        ++next;
    }
    const QJsonObject body{{QStringLiteral("idempotencyKey"), cloud::newIdempotencyKey()},
                           {QStringLiteral("atomic"), true},
                           {QStringLiteral("savePolicy"), QStringLiteral("allKeys")},
                           {QStringLiteral("save"), batch}};
    post(QStringLiteral("/v1/private/records/modify"), body, [this, next](cloud::ServiceTransport::Reply reply) {
        if (reply.error) {
            // The error is copied into the callback, because it is reported only after the request
            // to remove the zone has been answered.
            removeStagingZone([this, error = reply.error] { finish({}, error); });
            return;
        }
        if (progressBlock)
            progressBlock(next, m_records->size());
        // The next batch goes out only after this one is saved, so records arrive in list order.
        stageNext(next);
    });
}

void PublishNoteOperation::publishStaged()
{
    // Uses the operation's own key, the same one the single-request body carries, while the zone
    // and batch requests each get a fresh one. The records are not sent again; the zone's name
    // tells the service where to find them.
    const QJsonObject body{{QStringLiteral("idempotencyKey"), m_publishKey},
                           {QStringLiteral("zoneName"), m_zone.zoneName},
                           {QStringLiteral("noteRecordName"), m_records->first().recordID().recordName},
                           {QStringLiteral("description"), m_description}};
    post(QStringLiteral("/v1/community/") + QLatin1String(operations::kPublishNote), body, [this](cloud::ServiceTransport::Reply reply) {
        removeStagingZone([this, reply] { finish(reply.body, reply.error); });
    });
}

void PublishNoteOperation::removeStagingZone(std::function<void()> then)
{
    const QJsonObject zones{{QStringLiteral("idempotencyKey"), cloud::newIdempotencyKey()},
                            {QStringLiteral("delete"), QJsonArray{cloud::zoneIDToJson(m_zone)}}};
    // A zone left behind by a failure here holds only this publish's copy; it does not change the outcome.
    post(QStringLiteral("/v1/private/zones/modify"), zones, [then = std::move(then)](cloud::ServiceTransport::Reply) { then(); });
}

void PublishNoteOperation::finish(const QJsonObject &answer, const std::optional<cloud::CloudError> &error)
{
    // The caller gets the answer before finishWith ends the operation.
    if (publishCompletionBlock)
        publishCompletionBlock(answer, error);
    finishWith(error);
}

}  // namespace community
