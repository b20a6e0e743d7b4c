#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace components {
class CircleImageView;
}

namespace community::screens {

class CommunityNotifications;

// The side panel's notifications: what others did to the signed-in user, newest first, each row the
// user's photo (initials without one), the text and date, and for a like or comment the note's first
// page beside them; the next pages are read as
// the list's end comes into view.
class SocialNotificationViewController : public QWidget {
    Q_OBJECT
public:
    explicit SocialNotificationViewController(CommunityNotifications &notifications, QWidget *parent = nullptr);

    int rowCount() const { return int(m_rowLabels.size()); }
    QLabel *rowLabel(int index) const { return m_rowLabels.value(index); }
    // The row's note picture (empty for a follow, and until the picture is read).
    QLabel *rowThumbnail(int index) const { return m_rowThumbnails.value(index); }
    components::CircleImageView *rowPhoto(int index) const { return m_rowPhotos.value(index); }
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void closeRequested();

private:
    void show();
    void askForMoreAtEnd();

    CommunityNotifications &m_notifications;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_rowWidgets;
    QList<QLabel *> m_rowLabels;
    QList<QLabel *> m_rowThumbnails;
    QList<components::CircleImageView *> m_rowPhotos;
    QLabel *m_empty = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_close = nullptr;
};

}  // namespace community::screens
