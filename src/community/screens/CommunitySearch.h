#pragma once

#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

namespace cloud {
class ServiceTransport;
struct CloudError;
}
namespace foundation {
class OperationQueue;
class Operation;
}

namespace community::screens {

// Search as one types: notes by the start of their title, users by the start of their user name, tags
// by the start of the tag (a leading "#" is not part of it). Each new text drops the answers of the
// one before and cancels its requests, so the lists always belong to the text shown. No widget.
class CommunitySearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kResultsLimit = 20;

    struct NoteHit {
        QString noteRecordName;
        QString title;
    };
    struct UserHit {
        QString userRecordName;
        QString userName;
        QString fullName;
        qint64 notesCount = 0;
    };
    struct TagHit {
        QString tag;
        qint64 notesCount = 0;
    };

    CommunitySearch(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent = nullptr);
    ~CommunitySearch() override;

    void setRetryInterval(int milliseconds) { m_retry.setInterval(milliseconds); }

    // The text as typed; an empty (or blank) text clears the lists and asks nothing.
    void setSearchText(const QString &text);
    const QString &searchText() const { return m_text; }

    const QList<NoteHit> &notes() const { return m_notes; }
    const QList<UserHit> &users() const { return m_users; }
    const QList<TagHit> &tags() const { return m_tags; }
    // Whether answers for the current text are still awaited.
    bool isSearching() const { return m_waiting > 0; }
    const QString &serviceProblem() const { return m_problem; }

signals:
    // The lists changed, or the search for the current text ended.
    void resultsChanged();
    void serviceProblemChanged();

private:
    void run();
    void finished(quint64 generation, const std::optional<cloud::CloudError> &error);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_text;
    quint64 m_generation = 0;
    int m_waiting = 0;
    bool m_failed = false;
    QList<NoteHit> m_notes;
    QList<UserHit> m_users;
    QList<TagHit> m_tags;
    QString m_problem;
    QTimer m_retry;
    std::vector<std::weak_ptr<foundation::Operation>> m_running;
    std::shared_ptr<int> m_alive;
};

}  // namespace community::screens
