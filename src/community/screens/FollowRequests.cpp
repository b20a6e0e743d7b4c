/*
 * Reads the waiting requests with a query, fills in the askers' names in a second step, and sends
 * the user's accept or decline to the service. The operations' blocks only gather records or hop
 * to the main thread, where the members change and changed() is emitted. m_waiting counts the
 * loads and answers under way, so several may overlap while isBusy() stays true; the name look-up
 * is not counted.
 */
#include "community/screens/FollowRequests.h"

#include "community/CommunityNames.h"
#include "community/CommunityQueries.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/MainThreadHop.h"
#include "community/screens/NoteShowing.h"
#include "community/screens/ServiceProblem.h"
#include "community/screens/UserNames.h"
#include "platform/cloud/QueryOperation.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>

namespace community::screens {

// m_alive is a token: its value does not matter, only that it expires with this object, after
// which onMainThread drops the work. The check and the work run in one main-thread event, so the
// object must be destroyed on that thread as well.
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
    // Shared by both blocks, so the gathered records outlive this call and the query's own blocks.
    auto records = std::make_shared<QList<cloud::Record>>();
    auto query = std::make_shared<cloud::QueryOperation>(m_transport, cloud::DatabaseScope::Public, queries::pendingRequestsFor(m_viewer));
    query->recordFetchedBlock = [records](const cloud::Record &record) { records->append(record); };
    query->queryCompletionBlock = [this, alive, records](const std::optional<QString> &, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, records, error] {
                // Taken back on success and failure alike; a path that skipped it would leave
                // isBusy() true for good.
                --m_waiting;
                m_problem = error ? serviceProblemText(*error) : QString();
                // After an error the rows already listed stay. On success they are replaced as a
                // whole, so loading twice makes no duplicates.
                if (!error) {
                    m_requests.clear();
                    for (const cloud::Record &record : *records)
                        m_requests.append({record.recordID().recordName, recordText(record, QStringLiteral("snfirst_userid")), {}});
                    fetchNames();
                }
                emit changed();
            });
    };
    m_queue.addOperation(query);
    emit changed();
}

void FollowRequests::fetchNames()
{
    QStringList askers;
    for (const Request &request : m_requests)
        askers << request.fromUserRecordName;
    // A name that cannot be read leaves the row as it is; the answer does not need it.
    fetchUserNames(m_transport, m_queue, askers, m_alive, [this](const QHash<QString, QString> &names) {
        // Matched by record name and not by position, as the list may have changed while the names
        // were read. An asker missing from the answer keeps the name the row has.
        for (Request &request : m_requests)
            request.fromUserName = names.value(request.fromUserRecordName, request.fromUserName);
        emit changed();
    });
}

void FollowRequests::answer(const QString &followRecordName, bool accept)
{
    ++m_waiting;
    const std::weak_ptr<int> alive = m_alive;
    auto operation = std::make_shared<CommunityRequestOperation>(
        m_transport, QLatin1String(operations::kAnswerFollow),
        QJsonObject{{QStringLiteral("followRecordName"), followRecordName}, {QStringLiteral("accept"), accept}});
    operation->completionBlock = [this, alive, followRecordName](const QJsonObject &, const std::optional<cloud::CloudError> &error) {
        onMainThread(alive, [this, followRecordName, error] {
                --m_waiting;
                if (error) {
                    // The request stays: nothing was answered.
                    m_problem = serviceProblemText(*error);
                    emit changed();
                    return;
                }
                m_problem.clear();
                // Matched by name because a load may have replaced the list meanwhile; if the row
                // is already gone, nothing is removed.
                m_requests.removeIf([&](const Request &request) { return request.followRecordName == followRecordName; });
                emit changed();
                emit requestsCountUpdated();
            });
    };
    m_queue.addOperation(operation);
    emit changed();
}

}  // namespace community::screens
