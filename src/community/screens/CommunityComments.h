#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// A note's comments, oldest first, with their writers' names, and a new comment written by the
// signed-in user. A comment that the service has not taken is kept in `draft` with the reason, so
// nothing typed is lost. No widget.
class CommunityComments : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaximumLength = 10000;  // the service's limit
    static constexpr int kPageSize = 200;

    struct Comment {
        QString commentRecordName;
        QString userRecordName;
        QString userName;  // once read
        QString text;
        QDateTime written;
        QImage photo;  // the writer's, once read; null without one
    };

    CommunityComments(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue, QObject *parent = nullptr);
    ~CommunityComments() override;

    void load(const QString &noteRecordName);
    // Sends the text as a comment on the note; a blank text or one over the limit is not sent.
    bool send(const QString &text);
    static bool canSend(const QString &text);

    const QString &noteRecordName() const { return m_note; }
    const QList<Comment> &comments() const { return m_comments; }
    // The note's count as the service gave it with the last comment sent (-1 before).
    qint64 commentsCount() const { return m_count; }
    bool isBusy() const { return m_waiting > 0; }
    const QString &draft() const { return m_draft; }
    const QString &problem() const { return m_problem; }

signals:
    void changed();
    // A comment was taken; the note's rows show the new count.
    void commentsCountChanged(const QString &noteRecordName, qint64 count);

private:
    void fetchPage(quint64 generation, const std::optional<QString> &cursor);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_note;
    QList<Comment> m_comments;
    qint64 m_count = -1;
    int m_waiting = 0;
    quint64 m_generation = 0;
    QString m_draft;
    QString m_problem;
    QTemporaryDir m_assets;  // the writers' photos as downloaded
    std::shared_ptr<int> m_alive;
};

}  // namespace community::screens
