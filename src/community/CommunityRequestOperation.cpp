/*
 * Posts one community operation with its JSON body and keeps the answer for callers on other
 * threads.
 */
#include "community/CommunityRequestOperation.h"

#include "community/CommunityNames.h"

namespace community {

CommunityRequestOperation::CommunityRequestOperation(std::shared_ptr<cloud::ServiceTransport> transport, QString operation, QJsonObject body,
                                                     QString idempotencyKey)
    : CloudOperation(std::move(transport)), m_operation(std::move(operation)), m_body(std::move(body)), m_idempotencyKey(std::move(idempotencyKey))
{
    // The key is made once here, not in begin(), so that sending again reuses it. A key passed in
    // is kept, even for a reading operation.
    if (isWritingOperation(m_operation) && m_idempotencyKey.isEmpty())
        m_idempotencyKey = cloud::newIdempotencyKey();
}

QJsonObject CommunityRequestOperation::answer() const
{
    std::lock_guard lock(m_answerMutex);
    return m_answer;
}

void CommunityRequestOperation::begin()
{
    QJsonObject body = m_body;
    if (!m_idempotencyKey.isEmpty())
        body.insert(QStringLiteral("idempotencyKey"), m_idempotencyKey);
    post(QStringLiteral("/v1/community/") + m_operation, body, [this](cloud::ServiceTransport::Reply reply) {
        if (!reply.error) {
            // The lock ends with this block, before completionBlock runs, so the block may call
            // answer() without deadlocking.
            std::lock_guard lock(m_answerMutex);
            m_answer = reply.body;
        }
        if (completionBlock)
            completionBlock(reply.body, reply.error);
        finishWith(reply.error);
    });
}

}  // namespace community
