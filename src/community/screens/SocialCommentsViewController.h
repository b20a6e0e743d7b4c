#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace components {
class CircleImageView;
}

namespace community::screens {

class CommunityComments;

// The comments screen of the side panel: a note's comments, oldest first, and a field to write one;
// Send is offered only for a text the service takes. A text the service did not take stays in the
// field with the reason.
class SocialCommentsViewController : public QWidget {
    Q_OBJECT
public:
    explicit SocialCommentsViewController(CommunityComments &comments, QWidget *parent = nullptr);

    QPlainTextEdit *textField() const { return m_field; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *closeButton() const { return m_close; }
    QStringList shownComments() const;
    // Each comment's writer's photo, or initials while it loads or when there is none.
    const QList<components::CircleImageView *> &shownPhotos() const { return m_rowPhotos; }

    static constexpr int kPhotoSize = 32;

signals:
    void closeRequested();

private:
    void rebuild();
    void updateSend();

    CommunityComments &m_comments;
    QVBoxLayout *m_rows = nullptr;
    QList<QWidget *> m_rowWidgets;
    QList<QLabel *> m_rowLabels;
    QList<components::CircleImageView *> m_rowPhotos;
    QLabel *m_empty = nullptr;
    QLabel *m_problem = nullptr;
    QPlainTextEdit *m_field = nullptr;
    QPushButton *m_send = nullptr;
    QPushButton *m_close = nullptr;
};

}  // namespace community::screens
