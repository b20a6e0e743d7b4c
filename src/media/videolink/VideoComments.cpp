/*
 * Reads and changes the comments of one video annotation. Each change is made on the objects in
 * their context and then written by save, which goes through the video's context; a new comment is
 * therefore created in that same context. Without a video the list is empty and no comment can be
 * created.
 */
#include "media/videolink/VideoComments.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace media {

VideoComments::VideoComments(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Annotation> video)
    : m_manager(manager), m_video(std::move(video))
{
}

QString VideoComments::videoId() const
{
    return m_video ? m_video->videoid().value_or(QString()) : QString();
}

QList<std::shared_ptr<persistence::Comment>> VideoComments::comments() const
{
    QList<std::shared_ptr<persistence::Comment>> live;
    if (!m_video)
        return live;
    for (const auto &comment : m_video->comments()) {
        // The video may still list a comment that is already marked as deleted.
        if (comment && !comment->isDeleted())
            live.append(comment);
    }
    // Comments with equal dates keep the order in which the video lists them.
    std::stable_sort(live.begin(), live.end(), [](const auto &a, const auto &b) {
        return a->added().value_or(QDateTime()) < b->added().value_or(QDateTime());
    });
    return live;
}

std::shared_ptr<persistence::Comment> VideoComments::saveComment(const std::shared_ptr<persistence::Comment> &comment,
                                                                 const QString &text)
{
    std::shared_ptr<persistence::Comment> written = comment;
    if (!written) {
        // Leaving the add row empty must not create a comment.
        if (text.isEmpty() || !m_video || !m_video->managedObjectContext())
            return nullptr;
        // In the annotation's own context, under the same owner as the annotation.
        written = m_manager.factories().createComment(m_video, *m_video->managedObjectContext(), false);
        if (!written)
            return nullptr;
    }
    // Clearing the text removes the value instead of storing an empty string; the comment itself
    // and its time stay.
    if (text.isEmpty())
        written->setComment(std::nullopt);
    else
        written->setComment(text);
    save();
    return written;
}

void VideoComments::setTime(const std::shared_ptr<persistence::Comment> &comment, std::optional<int> seconds)
{
    if (!comment)
        return;
    // Negative times become 0: -5 is stored as 0, while no value removes the time.
    comment->setTime(seconds ? std::optional<int>(std::max(*seconds, 0)) : std::nullopt);
    save();
}

void VideoComments::deleteComment(const std::shared_ptr<persistence::Comment> &comment)
{
    // A comment that belongs to no context has nothing to be deleted from.
    if (!comment || !comment->managedObjectContext())
        return;
    comment->managedObjectContext()->deleteObject(comment);
    save();
}

void VideoComments::save()
{
    store::ManagedObjectContext *context = m_video ? m_video->managedObjectContext() : nullptr;
    if (!context)
        return;
    // Saved without a callback, so callers do not learn the outcome here.
    m_manager.saveBackgroundManagedObjectContext(context->shared_from_this(), true);
}

}  // namespace media
