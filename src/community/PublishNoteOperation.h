#pragma once

#include "platform/cloud/CloudOperation.h"

#include <functional>

namespace community {

// Publishes a note: its records (the note first, then everything below it, as the record mapping
// writes them for the public database) go up after their assets, and the service writes the whole
// tree into the public database in one transaction, so others see all of it or nothing, even when the
// service stops half-way. A note whose records fit in one request is published with them; a larger one
// is first saved in a private zone of its own, batch by batch, which the service copies from and
// which is removed at the end, whatever the outcome.
class PublishNoteOperation : public cloud::CloudOperation {
public:
    // The most bytes of a publish sent with the note's records (the service takes bodies of up to 4 MiB).
    static constexpr qsizetype kDefaultRecordsInRequestBytes = 3'500'000;

    PublishNoteOperation(std::shared_ptr<cloud::ServiceTransport> transport, QList<cloud::Record> records, QString description);

    // Notes whose publish with their records would take more bytes than this are staged first.
    void setRecordsInRequestBytes(qsizetype bytes) { m_recordsInRequestBytes = bytes; }

    // The service's answer ({"noteRecordName", "records", "tags"}) or the error; on the network thread.
    std::function<void(const QJsonObject &answer, const std::optional<cloud::CloudError> &)> publishCompletionBlock;
    // Progress while staging: records saved so far, of all.
    std::function<void(qsizetype saved, qsizetype total)> progressBlock;

protected:
    void begin() override;

private:
    // Goes on once the assets are up and the records written out.
    void proceed();
    void publishWithRecords(const QByteArray &body);
    void stage();
    void stageNext(qsizetype from);
    void publishStaged();
    void removeStagingZone(std::function<void()> then);
    void finish(const QJsonObject &answer, const std::optional<cloud::CloudError> &error);

    // The records as published, each below its parent by record parent, named in the default zone.
    std::shared_ptr<QList<cloud::Record>> m_records;
    QString m_description;
    qsizetype m_recordsInRequestBytes = kDefaultRecordsInRequestBytes;
    // On the network thread: where the asset upload and the records' JSON stand.
    bool m_assetsUploaded = false;
    std::optional<cloud::CloudError> m_assetError;
    bool m_recordsWritten = false;
    QByteArray m_publishBody;  // with the records; empty when they are too many bytes for one request
    cloud::RecordZoneID m_zone;
    QString m_publishKey;
};

}  // namespace community
