#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace cloud {
class ServiceTransport;
struct CloudError;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// What others did to the signed-in user: likes and comments on the user's notes and new followers,
// newest first. Three sources read 30 records a page each and merged; a row is filled in once its
// user's name and photo (and its note's name and counts) are read, and a like or comment row gains its
// note's first page once that is read. No widget.
class CommunityNotifications : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 30;
    // The note's first page on a like or comment row.
    static constexpr int kThumbnailWidth = 120;

    struct Row {
        enum class Kind { like, comment, follow };
        Kind kind = Kind::like;
        QString recordName;        // the like, comment or follow record
        QString userRecordName;    // who did it
        QString noteRecordName;    // likes and comments
        QDateTime date;
        std::optional<QString> userName;  // once read
        QImage userPhoto;                 // with the name; null for a profile without a photo
        QString noteName;
        qint64 count = 0;  // the note's likes or comments, or the user's followers
        QImage noteThumbnail;  // likes and comments, once read: the picture the note was published with

        bool isReady() const { return userName.has_value(); }
        // "ada liked your note Tides"; "ada + 4 people now liked your note Tides"; "ada followed you".
        QString text() const;
    };

    CommunityNotifications(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                           QString viewerUserRecordName, QObject *parent = nullptr);
    ~CommunityNotifications() override;

    // Reads the first page of every source again.
    void load();
    // The next page of every source that has one; nothing while a page is read.
    void loadNextPage();

    const QList<Row> &rows() const { return m_rows; }
    bool isLoading() const { return m_waiting > 0; }
    bool hasMorePages() const;
    const QString &problem() const { return m_problem; }

signals:
    void changed();
    // A note of the viewer's was read with its counts as the service holds them now; the feed's rows
    // of it show them.
    void noteCountsRead(const QString &noteRecordName, qint64 likesCount, qint64 commentsCount);

private:
    struct Source {
        Row::Kind kind;
        std::optional<QString> cursor;
        bool done = false;
    };
    void fetch(int source);
    void fillIn(const QList<Row> &added);
    void fetchNoteThumbnail(const cloud::Record &note);
    void applyNoteThumbnail(const QString &noteRecordName, const QImage &picture);

    std::shared_ptr<cloud::ServiceTransport> m_transport;
    foundation::OperationQueue &m_queue;
    QString m_viewer;
    QList<Source> m_sources;
    QList<Row> m_rows;
    int m_waiting = 0;
    qint64 m_followers = 0;
    QString m_problem;
    QHash<QString, QImage> m_noteThumbnails;  // by note, for rows of later pages
    QTemporaryDir m_assets;  // profile photos, and the slices of notes published without a picture
    quint64 m_generation = 0;
    std::shared_ptr<int> m_alive;
};

}  // namespace community::screens
