#pragma once

#include "community/screens/NoteShowing.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace components {
class CircleImageView;
class PhotoSliderView;
class SkeletonView;
}

namespace community::screens {
class PageThumbnailView;
}

namespace community::screens {

// One row of the feed: the owner's picture, name and number of notes, the note's age, its first page,
// its title and description and its counts. A loading skeleton runs over the row until the row is
// complete (owner and first page looked up), and ends then.
class SocialNoteTableCell : public QFrame {
    Q_OBJECT
public:
    static constexpr int kAvatarSize = 40;
    static constexpr int kThumbnailHeight = 220;

    explicit SocialNoteTableCell(QWidget *parent = nullptr);

    void configure(const NoteShowing &note);
    // Whether the cell is in its loading look (shown or not): until its row is complete.
    bool isShowingSkeleton() const;
    // The first page while the note's pages are not drawn (or cannot be): a word instead of a picture.
    PageThumbnailView *thumbnail() const { return m_thumbnail; }
    // The note's pages, one at a time, once its first page is drawn; the label says which is shown.
    components::PhotoSliderView *pageSlider() const { return m_slider; }
    QLabel *pageLabel() const { return m_pageLabel; }
    // Follow the owner: "FOLLOW", "REQUESTED" (waiting, not pressable) or "DECLINED" (may ask again);
    // hidden while following, on one's own notes and while the follow's state is not known.
    QPushButton *followButton() const { return m_follow; }
    // Opens the comments; reads their count ("3 comments").
    QPushButton *commentsButton() const { return m_comments; }
    QPushButton *likeButton() const { return m_like; }
    QPushButton *getButton() const { return m_get; }
    QPushButton *menuButton() const { return m_menu; }
    QLabel *descriptionLabel() const { return m_description; }
    // Whether the menu button is offered (the table knows who may do what).
    void setMenuOffered(bool offered);

signals:
    // The owner's name was clicked.
    void ownerClicked(const QString &userRecordName);
    void commentsClicked(const QString &noteRecordName);
    // A # word of the description was clicked: its tag, lower case, without the "#".
    void tagClicked(const QString &tag);
    void likeClicked(const QString &noteRecordName);
    void followClicked(const QString &noteRecordName);
    // The slider came to a page whose picture it lacks.
    void pageImageWanted(const QString &noteRecordName, int page);
    void getClicked(const QString &noteRecordName);
    void menuClicked(const QString &noteRecordName, QWidget *anchor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutSkeleton();
    void showOwnerName();
    void showDescription();
    void setFollowButton(const std::optional<int> &state, bool busy);
    void showPages(const NoteShowing &note);

    components::CircleImageView *m_avatar = nullptr;
    QLabel *m_owner = nullptr;
    QLabel *m_ownerDetails = nullptr;
    PageThumbnailView *m_thumbnail = nullptr;
    components::PhotoSliderView *m_slider = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_follow = nullptr;
    QString m_sliderNote;  // the note whose pages the slider holds
    qint64 m_sliderPages = -1;
    QHash<int, qint64> m_pagesShown;  // the pictures the slider's pages show, by the cache key of the page drawn
    qint64 m_pageCount = 0;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QString m_descriptionText;
    QPushButton *m_comments = nullptr;
    QPushButton *m_like = nullptr;
    QPushButton *m_get = nullptr;
    QPushButton *m_menu = nullptr;
    QString m_noteRecordName;
    components::SkeletonView *m_skeleton = nullptr;
    QList<QWidget *> m_skeletonShapes;
    QString m_ownerRecordName;
    QString m_ownerName;
};

}  // namespace community::screens
