#pragma once

#include <QWidget>

#include <memory>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace persistence {
class Comment;
}

namespace media {

class YoutubeViewController;

// One row of a video link's comment list: the time stamp as a button that plays the video from there,
// and the text, edited in place. The last row has no comment: its "Add Comment" button opens an empty
// text field, and finishing it stores a new comment. The row's menu (right click, or Menu key) edits the
// time stamp, edits the text or deletes the comment.
class YoutubeTableCell : public QWidget {
    Q_OBJECT
public:
    YoutubeTableCell(YoutubeViewController *parent, QWidget *widgetParent = nullptr);

    // Shows a comment, or the add row with none; nothing of an earlier row shows through.
    void configure(std::shared_ptr<persistence::Comment> comment);
    const std::shared_ptr<persistence::Comment> &comment() const { return m_comment; }

    void beginCommentEditing();
    // Stores the text when it changed (a new comment on the add row); empty text returns to the add look.
    void endCommentEditing();
    // The entries the menu offers now.
    QStringList menuEntries() const;
    // Runs a menu entry by its title.
    void chooseMenuEntry(const QString &entry);
    void showCommentMenu(const QPoint &globalPosition);

    QToolButton *timeButton() const { return m_timeButton; }
    QLineEdit *textView() const { return m_textView; }
    QPushButton *addButton() const { return m_addButton; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    YoutubeViewController *m_parent = nullptr;
    std::shared_ptr<persistence::Comment> m_comment;
    QToolButton *m_timeButton = nullptr;
    QLineEdit *m_textView = nullptr;
    QPushButton *m_addButton = nullptr;
    bool m_ending = false;
    QString m_storedText;  // the text the row's comment has, or is being saved with
};

}  // namespace media
