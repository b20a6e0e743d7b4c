#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace community::screens {

class CommunityProfile;

// The profile screen of the side panel: the user's names, bio and counts, and the follow button with
// the viewer's follow state ("Follow", "Requested", "Following"; a declined request may ask again).
class SocialProfileViewController : public QWidget {
    Q_OBJECT
public:
    explicit SocialProfileViewController(CommunityProfile &profile, QWidget *parent = nullptr);

    QPushButton *followButton() const { return m_follow; }
    QLabel *countsLabel() const { return m_counts; }
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *closeButton() const { return m_close; }
    // On one's own profile only.
    QPushButton *signOutButton() const { return m_signOut; }

signals:
    void closeRequested();
    void signOutRequested();

private:
    void show();

    CommunityProfile &m_profile;
    QLabel *m_name = nullptr;
    QLabel *m_fullName = nullptr;
    QLabel *m_bio = nullptr;
    QLabel *m_counts = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_follow = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_signOut = nullptr;
};

}  // namespace community::screens
