#pragma once

#include "platform/cloud/CloudOperation.h"

#include <QJsonObject>

#include <functional>

namespace community {

// One community operation of the record service (`POST /v1/community/OPERATION`). A writing
// operation carries one idempotency key for the operation's whole life, so a request sent again
// after a lost answer or a retry-after is applied once; a caller replaying a queued entry passes the
// entry's identifier as the key, and the service counts it once however often it is sent.
class CommunityRequestOperation : public cloud::CloudOperation {
public:
    CommunityRequestOperation(std::shared_ptr<cloud::ServiceTransport> transport, QString operation, QJsonObject body,
                              QString idempotencyKey = {});

    // The service's answer, or the error. Runs on the network thread.
    std::function<void(const QJsonObject &answer, const std::optional<cloud::CloudError> &)> completionBlock;

    const QString &idempotencyKey() const { return m_idempotencyKey; }
    // After the operation finished without error: the answer.
    QJsonObject answer() const;

protected:
    void begin() override;

private:
    QString m_operation;
    QJsonObject m_body;
    QString m_idempotencyKey;
    mutable std::mutex m_answerMutex;
    QJsonObject m_answer;  // Guarded by `m_answerMutex`.
};

}  // namespace community
