#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace community::screens {

class FollowRequests;

// The follow requests screen of the side panel: each request waiting for the signed-in user, with
// Accept and Decline; an answered request leaves the list.
class SocialRequestsViewController : public QWidget {
    Q_OBJECT
public:
    explicit SocialRequestsViewController(FollowRequests &requests, QWidget *parent = nullptr);

    // The Accept (or Decline) button of the request at `index`, for tests and key navigation.
    QPushButton *answerButton(int index, bool accept) const;
    int rowCount() const { return int(m_rowButtons.size()); }
    QLabel *emptyLabel() const { return m_empty; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void closeRequested();

private:
    void rebuild();

    FollowRequests &m_requests;
    QVBoxLayout *m_rows = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_close = nullptr;
    QList<QWidget *> m_rowWidgets;
    QList<std::pair<QPushButton *, QPushButton *>> m_rowButtons;
};

}  // namespace community::screens
