#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// The requests to follow the signed-in user that wait for an answer, newest first, and the answers:
// accepting makes the asker a follower (the service counts it on both sides), declining leaves the
// counts as they were. An answered request leaves the list once the service has taken the answer.
class FollowRequests : public QObject {
    Q_OBJECT
public:
    struct Request {
        QString followRecordName;
        QString fromUserRecordName;
        QString fromUserName;  // once the asker's profile has been read; empty before
    };

    FollowRequests(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                   QString viewerUserRecordName, QObject *parent = nullptr);
    ~FollowRequests() override;

    void load();
    void answer(const QString &followRecordName, bool accept);

    const QList<Request> &requests() const { return m_requests; }
    bool isBusy() const { return m_waiting > 0; }
    const QString &problem() const { return m_problem; }

signals:
    void changed();
    // Posted when a request left the list, so counts of pending requests elsewhere are read again.
    void requestsCountUpdated();

private:
    void fetchNames();

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_viewer;
    QList<Request> m_requests;
    int m_waiting = 0;
    QString m_problem;
    std::shared_ptr<int> m_alive;
};

}  // namespace community::screens
