#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace persistence {
class Annotation;
class Comment;
class PersistenceManager;
}

namespace media {

// The time-stamped comments of one video link, in the annotation's own context: listed by when they
// were added, written and deleted through the common save with an undo entry.
class VideoComments {
public:
    VideoComments(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Annotation> video);

    const std::shared_ptr<persistence::Annotation> &video() const { return m_video; }
    QString videoId() const;
    // The live comments, oldest first.
    QList<std::shared_ptr<persistence::Comment>> comments() const;

    // Stores a comment's text: with no comment, a new one when the text is not empty (else nothing);
    // an existing comment's empty text is removed. Returns the comment written, or null when nothing was.
    std::shared_ptr<persistence::Comment> saveComment(const std::shared_ptr<persistence::Comment> &comment,
                                                      const QString &text);
    // Sets (or, with none, removes) a comment's time stamp in seconds.
    void setTime(const std::shared_ptr<persistence::Comment> &comment, std::optional<int> seconds);
    void deleteComment(const std::shared_ptr<persistence::Comment> &comment);

private:
    void save();

    persistence::PersistenceManager &m_manager;
    std::shared_ptr<persistence::Annotation> m_video;
};

}  // namespace media
