/*
 * Keeps counted actions as a list of JSON strings in the user defaults and turns them into
 * requests that can be sent again. An action enters through enqueue(), is read back by entries(),
 * and leaves through remove() once replayOperations() sees a success or a lasting failure. One
 * mutex guards both the stored list and the set of identifiers on their way.
 */
#include "community/CounterQueue.h"

#include "community/CommunityNames.h"
#include "platform/foundation/UserDefaults.h"

#include <QJsonDocument>
#include <QUuid>

namespace community {

CounterQueue::CounterQueue(foundation::UserDefaults &defaults) : m_defaults(defaults) {}

// Takes no lock itself: callers hold m_mutex, which is not recursive.
QVariantList CounterQueue::read() const { return m_defaults.array(QLatin1String(kDefaultsKey)).value_or(QVariantList{}); }

QString CounterQueue::enqueue(const QString &operation, const QJsonObject &body)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QJsonObject entry{{QStringLiteral("id"), id}, {QStringLiteral("operation"), operation}, {QStringLiteral("body"), body}};
    // Held from the read to the write, since the whole list is replaced; two actions queued at
    // once would otherwise lose one.
    std::lock_guard lock(m_mutex);
    QVariantList list = read();
    list.append(QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
    m_defaults.setArray(QLatin1String(kDefaultsKey), list);
    return id;
}

void CounterQueue::remove(const QString &id)
{
    std::lock_guard lock(m_mutex);
    QVariantList list = read();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject entry = QJsonDocument::fromJson(list[i].toString().toUtf8()).object();
        if (entry.value(QLatin1String("id")).toString() == id) {
            list.removeAt(i);
            break;
        }
    }
    m_defaults.setArray(QLatin1String(kDefaultsKey), list);
}

QList<CounterQueue::Entry> CounterQueue::entries() const
{
    std::lock_guard lock(m_mutex);
    QList<Entry> out;
    for (const QVariant &item : read()) {
        // Text that does not parse gives an empty object and so an empty id, which the length
        // check below drops from the result; the stored list is left as it is.
        const QJsonObject entry = QJsonDocument::fromJson(item.toString().toUtf8()).object();
        Entry parsed{entry.value(QLatin1String("id")).toString(), entry.value(QLatin1String("operation")).toString(),
                     entry.value(QLatin1String("body")).toObject()};
        // Only writing operations are queued; anything else in the list is not ours to send.
        if (parsed.id.size() >= 16 && !parsed.operation.isEmpty() && isWritingOperation(parsed.operation))
            out.append(parsed);
    }
    return out;
}

bool CounterQueue::isTransient(const cloud::CloudError &error)
{
    // Any error outside this list is taken as final, and its entry is dropped from the queue after
    // one attempt.
    return error.isRetryable() || error.code == cloud::ErrorCode::NetworkFailure || error.code == cloud::ErrorCode::NotAuthenticated
        || error.code == cloud::ErrorCode::OperationCancelled || error.code == cloud::ErrorCode::InternalError
        || error.code == cloud::ErrorCode::ServiceUnavailable || error.code == cloud::ErrorCode::ZoneBusy
        || error.code == cloud::ErrorCode::RequestRateLimited;
}

QList<std::shared_ptr<CommunityRequestOperation>> CounterQueue::replayOperations(
    std::shared_ptr<cloud::ServiceTransport> transport, std::function<void(const Entry &, const std::optional<cloud::CloudError> &)> completion)
{
    QList<std::shared_ptr<CommunityRequestOperation>> operations;
    // entries() returns a copy and has released the mutex by the time the loop locks it again for
    // each entry.
    for (const Entry &entry : entries()) {
        {
            std::lock_guard lock(m_mutex);
            if (m_inFlight->contains(entry.id))
                continue;
            // The mark is cleared only in the completion block below, so every operation returned
            // must be run; until then later replays skip its entry.
            m_inFlight->insert(entry.id);
        }
        auto operation = std::make_shared<CommunityRequestOperation>(transport, entry.operation, entry.body, entry.id);
        operation->setRetryBudget(std::chrono::seconds(5));
        // The block captures this, so the queue must outlive the operations it hands out.
        operation->completionBlock = [this, entry, completion](const QJsonObject &, const std::optional<cloud::CloudError> &error) {
            // Removed before the in-flight mark is cleared: in the other order, a replay starting
            // in between would find the entry still queued and send it again. remove() locks the
            // mutex itself, so it is called outside the lock below.
            if (!error || !isTransient(*error))
                remove(entry.id);
            {
                std::lock_guard lock(m_mutex);
                m_inFlight->remove(entry.id);
            }
            if (completion)
                completion(entry, error);
        };
        operations.append(operation);
    }
    return operations;
}

}  // namespace community
