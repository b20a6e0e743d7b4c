#pragma once

#include "community/screens/UserShowing.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace components {
class CircleImageView;
class SkeletonView;
}

namespace community::screens {

// The header row of a user's page or a tag's page in the feed: the picture (round for a user, a
// rounded square for a tag), the counts of notes, followers and followings (no followings for a tag),
// the name, the bio, a follow button showing the follow's state and a "..." button for the page's
// menu. A loading skeleton covers it until the header is complete.
class SocialUserTableCell : public QFrame {
    Q_OBJECT
public:
    static constexpr int kPhotoSize = 88;

    explicit SocialUserTableCell(QWidget *parent = nullptr);

    void configure(const UserShowing &user, const QString &problem, bool busy, bool menuOffered);
    // Whether the cell is in its loading look (shown or not): until its row is complete.
    bool isShowingSkeleton() const;
    components::CircleImageView *photoView() const { return m_photo; }
    QLabel *postsLabel() const { return m_posts; }
    QLabel *followersLabel() const { return m_followers; }
    QLabel *followingsLabel() const { return m_followings; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *bioLabel() const { return m_bio; }
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *followButton() const { return m_follow; }
    QPushButton *menuButton() const { return m_menu; }

signals:
    void followClicked();
    void menuClicked(QWidget *anchor);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setFollowButton(const std::optional<int> &state, bool busy);
    void layoutSkeleton();

    components::CircleImageView *m_photo = nullptr;
    QLabel *m_posts = nullptr;
    QLabel *m_followers = nullptr;
    QLabel *m_followings = nullptr;
    QWidget *m_followingsBox = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_bio = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_follow = nullptr;
    QPushButton *m_menu = nullptr;
    components::SkeletonView *m_skeleton = nullptr;
    QList<QWidget *> m_skeletonShapes;
};

}  // namespace community::screens
