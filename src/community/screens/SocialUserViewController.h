#pragma once

#include <QScrollArea>

namespace community::screens {

class UserStrip;

// The strip itself: every item of a `UserStrip` side by side (picture, photo, caption), a thin
// separator between the users and the editors' choices, a frame around the selected item. Painted
// as one widget, like a collection view's cells; a click selects the item under it.
class SocialUserCollectionView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemWidth = 112;
    static constexpr int kItemSpacing = 10;
    static constexpr int kIconHeight = 72;
    static constexpr int kAvatarSize = 30;
    static constexpr int kSeparatorGap = 7;

    explicit SocialUserCollectionView(UserStrip &strip, QWidget *parent = nullptr);

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    // Where item `index` lies (its picture and caption), in the view's coordinates.
    QRect itemRect(int index) const;
    QRect separatorRect() const;
    int itemAt(const QPoint &point) const;
    QSize sizeHint() const override;

signals:
    void itemClicked(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    UserStrip &m_strip;
    int m_selected = -1;
};

// The users strip above the community's lists: Home, the signed-in user's own notes, the users they
// follow and the editors' choices. Choosing an item opens the latest notes (Home) or that user's page.
class SocialUserViewController : public QScrollArea {
    Q_OBJECT
public:
    explicit SocialUserViewController(UserStrip &strip, QWidget *parent = nullptr);

    SocialUserCollectionView *collectionView() const { return m_view; }
    UserStrip &strip() const { return m_strip; }
    // Selects the item and asks for what it opens.
    void selectItem(int index);

signals:
    // Empty: the community's latest notes; else the user whose page to show.
    void openRequested(const QString &userRecordName);

private:

    UserStrip &m_strip;
    SocialUserCollectionView *m_view = nullptr;
};

}  // namespace community::screens
