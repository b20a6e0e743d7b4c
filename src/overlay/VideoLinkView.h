#pragma once

#include <QGraphicsWidget>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace overlay {

// Where the play symbol of a video link lies in a view of `size`: a square at the centre, a quarter of
// the shorter side (between 24 and 72 points).
QRectF videoPlaySymbolRect(const QSizeF &size);
// Where the comments badge lies: a square of 22 points in the top right corner, 4 points in; none in a
// view too small to hold it beside the play symbol.
std::optional<QRectF> videoCommentsBadgeRect(const QSizeF &size);

// The address that plays a video: the video service's watch page for the id; none for an id outside the
// video id alphabet (ids come from pasted text and from synchronised records).
std::optional<QUrl> videoWatchAddress(const QString &videoId);

// The view of a video link on the overlay: a dark frame over the record's rectangle with a play symbol
// in its middle and the video's id along the bottom. No player runs inside the note: a tap on the play
// symbol hands the video's watch address to `playRequested` (the desktop's browser plays it). A link
// whose id is unusable shows the frame without a play symbol and plays nothing.
class VideoLinkView : public QGraphicsWidget {
public:
    explicit VideoLinkView(const QString &videoId, QGraphicsItem *parent = nullptr);

    const QString &videoId() const { return m_videoId; }
    bool canPlay() const { return m_address.has_value(); }
    void setPlayRequested(std::function<void(const QUrl &)> playRequested)
    {
        m_playRequested = std::move(playRequested);
    }
    // With a handler, the view shows a comments badge whose tap opens the link's time-stamped comments.
    void setCommentsRequested(std::function<void()> commentsRequested)
    {
        m_commentsRequested = std::move(commentsRequested);
        update();
    }
    bool offersComments() const { return bool(m_commentsRequested); }
    // A tap at a point of the view (its own coordinates): on the play symbol of a playable link it asks
    // for the video to play, on the comments badge for the comments, and is taken; anywhere else it is not.
    bool tapAt(const QPointF &point);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QString m_videoId;
    std::optional<QUrl> m_address;
    std::function<void(const QUrl &)> m_playRequested;
    std::function<void()> m_commentsRequested;
};

}  // namespace overlay
