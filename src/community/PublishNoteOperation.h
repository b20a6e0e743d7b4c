#pragma once

#include "platform/cloud/CloudOperation.h"

#include <functional>

namespace community {

// Publishes a note: its records (the note first, then everything below it, as the record mapping
// writes them for the public database) are first saved in a private zone of their own, batch by
// batch, with their assets; then the service copies the whole tree into the public database in one
// transaction, so others see all of it or nothing, even when the service stops half-way. The staging
// zone is removed at the end, whatever the outcome.
class PublishNoteOperation : public cloud::CloudOperation {
public:
    PublishNoteOperation(std::shared_ptr<cloud::ServiceTransport> transport, QList<cloud::Record> records, QString description);

    // The service's answer ({"noteRecordName", "records", "tags"}) or the error; on the network thread.
    std::function<void(const QJsonObject &answer, const std::optional<cloud::CloudError> &)> publishCompletionBlock;
    // Progress while staging: records saved so far, of all.
    std::function<void(qsizetype saved, qsizetype total)> progressBlock;

protected:
    void begin() override;

private:
    void stageNext(qsizetype from);
    void publish();
    void removeStagingZone(std::function<void()> then);
    void finish(const QJsonObject &answer, const std::optional<cloud::CloudError> &error);

    std::shared_ptr<QList<cloud::Record>> m_records;
    QString m_description;
    cloud::RecordZoneID m_zone;
    QString m_publishKey;
};

}  // namespace community
