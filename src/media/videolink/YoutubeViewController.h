#pragma once

#include "media/videolink/VideoComments.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QListWidget;
class QPushButton;

namespace media {

class YoutubeTableCell;

// The screen of a video link: the video's player panel on top and its time-stamped comments below, with
// an add row last. The video plays in the desktop's browser (no web player runs inside the program): the
// panel's Play opens it from the start, a comment's time from that second.
class YoutubeViewController : public QWidget {
    Q_OBJECT
public:
    YoutubeViewController(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Annotation> video,
                          QWidget *parent = nullptr);
    ~YoutubeViewController() override;

    // How addresses are opened (the desktop's browser unless replaced, as tests do).
    void setOpenAddress(std::function<bool(const QUrl &)> open) { m_openAddress = std::move(open); }
    // Asks for a time stamp (seconds); the time editor unless replaced.
    void setAskTime(std::function<std::optional<int>(std::optional<int> current)> ask) { m_askTime = std::move(ask); }

    VideoComments &comments() { return m_comments; }
    QListWidget *tableView() const { return m_table; }
    QWidget *playerView() const { return m_player; }
    QPushButton *playButton() const { return m_play; }
    YoutubeTableCell *cellAt(int row) const;
    int rowCount() const;

    // Rebuilds the rows from the stored comments.
    void reloadComments();
    // A comment's time: plays the video from it (not for editing), or edits it.
    void showCommentTime(const std::shared_ptr<persistence::Comment> &comment, bool forEditing);
    void saveComment(const std::shared_ptr<persistence::Comment> &comment, const QString &text);
    void deleteComment(const std::shared_ptr<persistence::Comment> &comment);
    // Plays the video in the browser from a second.
    void playFrom(int second);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutScreen();

    VideoComments m_comments;
    QWidget *m_player = nullptr;
    QLabel *m_videoLabel = nullptr;
    QPushButton *m_play = nullptr;
    QListWidget *m_table = nullptr;
    std::function<bool(const QUrl &)> m_openAddress;
    std::function<std::optional<int>(std::optional<int>)> m_askTime;
    bool m_reloading = false;
};

// The time editor: hours, minutes and seconds; none when cancelled.
std::optional<int> askCommentTime(QWidget *parent, std::optional<int> current);

}  // namespace media
