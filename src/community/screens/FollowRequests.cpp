#include "community/screens/FollowRequests.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ServiceProblem.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace community::screens {

FollowRequests::FollowRequests(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                               QString viewerUserRecordName, QObject *parent)
    : QObject(parent), m_transport(std::move(transport)), m_queue(queue), m_viewer(std::move(viewerUserRecordName)),
      m_alive(std::make_shared<int>(0))
{
}

FollowRequests::~FollowRequests() = default;

void FollowRequests::load()
{
    ++m_waiting;
    const std::weak_ptr<int> alive = m_alive;
    auto records = std::make_shared<QList<cloud::Record>>();
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::pendingRequestsFor(m_viewer));
    query->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
    query->queryCompletionBlock = [this, alive, records](const std::optional<QString> &, const std::optional<cloud::CloudError> &error) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, records, error] {
                if (alive.expired())
                    return;
                --m_waiting;
                m_problem = error ? serviceProblemText(*error) : QString();
                if (!error) {
                    m_requests.clear();
                    for (const cloud::Record &record : *records)
                        m_requests.append({record.recordID().recordName, recordText(record, QStringLiteral("snfirst_userid")), {}});
                    fetchNames();
                }
                emit changed();
            },
            Qt::QueuedConnection);
    };
    m_queue.addOperation(query);
    emit changed();
}

void FollowRequests::fetchNames()
{
    QList<cloud::RecordID> ids;
    for (const Request &request : m_requests)
        ids.append({request.fromUserRecordName, cloud::RecordZoneID::defaultZone()});
    if (ids.isEmpty())
        return;
    const std::weak_ptr<int> alive = m_alive;
    auto fetch = std::make_shared<cloud::FetchRecordsOperation>(m_transport, cloud::DatabaseScope::Public, ids);
    fetch->desiredKeys = {QStringLiteral("snusername")};
    fetch->fetchRecordsCompletionBlock = [this, alive](const QList<cloud::Record> &profiles, const std::optional<cloud::CloudError> &) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, profiles] {
                if (alive.expired())
                    return;
                // A name that cannot be read leaves the row as it is; the answer does not need it.
                for (const cloud::Record &profile : profiles)
                    for (Request &request : m_requests)
                        if (request.fromUserRecordName == profile.recordID().recordName)
                            request.fromUserName = recordText(profile, QStringLiteral("snusername"));
                emit changed();
            },
            Qt::QueuedConnection);
    };
    m_queue.addOperation(fetch);
}

void FollowRequests::answer(const QString &followRecordName, bool accept)
{
    ++m_waiting;
    const std::weak_ptr<int> alive = m_alive;
    auto operation = std::make_shared<CommunityRequestOperation>(
        m_transport, QLatin1String(operations::kAnswerFollow),
        QJsonObject{{QStringLiteral("followRecordName"), followRecordName}, {QStringLiteral("accept"), accept}});
    operation->completionBlock = [this, alive, followRecordName](const QJsonObject &, const std::optional<cloud::CloudError> &error) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, alive, followRecordName, error] {
                if (alive.expired())
                    return;
                --m_waiting;
                if (error) {
                    // The request stays: nothing was answered.
                    m_problem = serviceProblemText(*error);
                    emit changed();
                    return;
                }
                m_problem.clear();
                m_requests.removeIf([&](const Request &request) { return request.followRecordName == followRecordName; });
                emit changed();
                emit requestsCountUpdated();
            },
            Qt::QueuedConnection);
    };
    m_queue.addOperation(operation);
    emit changed();
}

}  // namespace community::screens
