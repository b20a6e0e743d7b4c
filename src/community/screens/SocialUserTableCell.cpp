/*
 * Builds the header row once in the constructor and refills it from a `UserShowing` each time
 * `configure` is called. The follow button gets its look in `setFollowButton`, and the skeleton is
 * decided last, over a header that is already filled. The skeleton lies over the whole cell and
 * belongs to none of its layouts, so `layoutSkeleton` places it by hand. Clicks only leave as
 * signals: the cell does not change its own follow state, which comes with a later `configure`.
 */
#include "community/screens/SocialUserTableCell.h"

#include "community/screens/CellSkeleton.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/InitialsAvatar.h"
#include "ui/components/indicators/SkeletonView.h"
#include "ui/components/views/CircleImageView.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace community::screens {

namespace {

// A count over its caption, as the header shows each.
QWidget *countBox(QWidget *parent, QLabel *&number, const QString &caption)
{
    // The number's label goes back through `number`, to be filled later, while the caption's stays
    // with the box. The box itself is returned so that number and caption can be hidden together,
    // as `configure` does with the followings of a tag.
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    number = new QLabel(box);
    QFont font = number->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    number->setFont(font);
    number->setAlignment(Qt::AlignHCenter);
    auto *label = new QLabel(caption, box);
    label->setAlignment(Qt::AlignHCenter);
    label->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(number);
    layout->addWidget(label);
    return box;
}

// The picture of a tag that has none yet: its "#" on the accent colour.
QImage tagMark(const QColor &colour, int side)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font;
    font.setBold(true);
    // Sized in pixels of the image, not in points, so the mark takes the same share of the picture
    // at any size: 88 of the 176 pixels `configure` asks for.
    font.setPixelSize(side / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("#"));
    return image;
}

}  // namespace

SocialUserTableCell::SocialUserTableCell(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("socialusertablecell"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    m_photo = new components::CircleImageView(this);
    m_photo->setFixedSize(kPhotoSize, kPhotoSize);
    auto *posts = countBox(this, m_posts, tr("Notes"));
    auto *followers = countBox(this, m_followers, tr("Followers"));
    m_followingsBox = countBox(this, m_followings, tr("Following"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("username"));
    QFont nameFont = m_name->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.3);
    m_name->setFont(nameFont);
    m_bio = new QLabel(this);
    m_bio->setWordWrap(true);
    m_bio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem = new QLabel(this);
    m_problem->setWordWrap(true);
    m_problem->setForegroundRole(QPalette::PlaceholderText);
    // Hidden, it takes no room under the bio until `configure` brings a text.
    m_problem->hide();
    m_follow = new QPushButton(tr("FOLLOW"), this);
    m_follow->setObjectName(QStringLiteral("follow"));
    m_follow->setFlat(true);
    QFont followFont = m_follow->font();
    followFont.setBold(true);
    m_follow->setFont(followFont);
    m_menu = new QPushButton(QStringLiteral("…"), this);
    m_menu->setObjectName(QStringLiteral("usermenu"));
    m_menu->setAccessibleName(tr("More"));
    m_menu->setFlat(true);
    m_menu->setFixedWidth(36);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(24);
    counts->addWidget(posts);
    counts->addWidget(followers);
    counts->addWidget(m_followingsBox);
    counts->addStretch(1);
    counts->addWidget(m_follow);
    counts->addWidget(m_menu);
    auto *text = new QVBoxLayout;
    text->setSpacing(6);
    text->addLayout(counts);
    text->addWidget(m_name);
    text->addWidget(m_bio);
    text->addWidget(m_problem);
    auto *layout = new QHBoxLayout(this);
    // `layoutSkeleton` repeats these numbers (16 and 14 around, 18 between picture and text).
    // Change them in both places, or the skeleton's shapes no longer lie where the header's parts
    // do.
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(18);
    layout->addWidget(m_photo, 0, Qt::AlignTop);
    layout->addLayout(text, 1);

    connect(m_follow, &QPushButton::clicked, this, &SocialUserTableCell::followClicked);
    // The button goes along as the anchor, so that the receiver can place the menu at it.
    connect(m_menu, &QPushButton::clicked, this, [this] { emit menuClicked(m_menu); });

    // Made after the other children, so it is stacked above them and covers them when shown. The
    // order of the shapes matters: `layoutSkeleton` treats the first as the picture's circle and
    // the other three as lines of text.
    m_skeleton = new components::SkeletonView(this);
    m_skeleton->setObjectName(QStringLiteral("skeleton"));
    m_skeletonShapes = {skeletonCircle(m_skeleton), skeletonRectangle(m_skeleton), skeletonRectangle(m_skeleton),
                        skeletonRectangle(m_skeleton)};
    m_skeleton->hide();
}

bool SocialUserTableCell::isShowingSkeleton() const
{
    // The cell's own look, whether or not the cell is on screen yet: a list shows a row it has just
    // added only once its layout gets to it.
    return m_skeleton->isVisibleTo(this) && m_skeleton->isAnimating();
}

// Sets the texts, the picture and what is visible on each call, so nothing of a page shown before
// stays behind. The one exception is the follow button, which keeps its look and its enabled state
// while `isfollowing` is unknown.
void SocialUserTableCell::configure(const UserShowing &user, const QString &problem, bool busy, bool menuOffered)
{
    m_photo->setIsRoundRect(user.isTagView);
    // A picture that is absent and one that is null are treated alike: a tag gets its mark, a user
    // their initials. Both are drawn 176 pixels wide for a view of 88, enough for a screen with a
    // scale of 2.
    QImage picture = user.userphoto.value_or(QImage());
    if (picture.isNull())
        picture = user.isTagView ? tagMark(palette().color(QPalette::Highlight), kPhotoSize * 2)
                                 : initialsAvatar(user.username, kPhotoSize * 2);
    m_photo->setImage(picture);
    m_photo->layoutSubviews();
    m_posts->setText(formattedCount(user.userposts));
    m_followers->setText(formattedCount(user.userfollowers));
    m_followings->setText(formattedCount(user.userfollowings));
    m_followingsBox->setVisible(!user.isTagView);
    m_name->setText(user.username);
    QString bio = user.userBio;
    // These two states replace whatever bio the user has; with any other value the bio stays.
    if (user.userstatus == -1)
        bio = tr("This account is suspended.");
    else if (user.userstatus == -2)
        bio = tr("This account is deleted.");
    m_bio->setText(bio);
    m_bio->setVisible(!bio.isEmpty());
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    setFollowButton(user.isfollowing, busy);
    m_menu->setVisible(menuOffered);

    showSkeletonWhile(!user.isComplete(), *m_skeleton, m_skeletonShapes, [this] { layoutSkeleton(); });
}

// `busy` only disables the button; caption and colour still follow the state. A declined request
// (2) while busy reads "DECLINED" in the highlight colour but cannot be pressed.
void SocialUserTableCell::setFollowButton(const std::optional<int> &state, bool busy)
{
    // Unknown: as it was; one's own page (4): no button.
    if (!state)
        return;
    static const QHash<int, const char *> titles{
        {UserShowing::kNotFollowing, "FOLLOW"}, {0, "FOLLOWING"}, {1, "REQUESTED"}, {2, "DECLINED"}, {3, "BLOCKED"}};
    // A state without a title hides the button, so a new state needs an entry in the table to be
    // seen.
    if (!titles.contains(*state)) {
        m_follow->hide();
        return;
    }
    m_follow->setText(tr(titles.value(*state)));
    // A declined request may be asked again; following, a request waiting or a block may not.
    const bool pressable = *state == UserShowing::kNotFollowing || *state == 2;
    m_follow->setEnabled(pressable && !busy);
    QPalette palette = m_follow->palette();
    // Set without a colour group, the colour holds for the disabled button too, so it does not
    // turn grey while busy.
    palette.setColor(QPalette::ButtonText, pressable ? this->palette().color(QPalette::Highlight) : this->palette().color(QPalette::PlaceholderText));
    m_follow->setPalette(palette);
    // Needed after a state without a title has hidden the button.
    m_follow->show();
}

void SocialUserTableCell::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_skeleton->isVisible())
        layoutSkeleton();
}

void SocialUserTableCell::layoutSkeleton()
{
    m_skeleton->setGeometry(rect());
    const int left = 16;
    const int top = 14;
    // The width left for the text, never below zero in a narrow cell. A cell 600 wide leaves 600 -
    // 32 - 88 - 18 = 462, so the three bars start at 122 and are 231, 154 and 308 wide.
    const int width = std::max(0, this->width() - 2 * left - kPhotoSize - 18);
    m_skeletonShapes[0]->setGeometry(left, top, kPhotoSize, kPhotoSize);
    static_cast<components::CircleImageView *>(m_skeletonShapes[0])->layoutSubviews();
    const int textLeft = left + kPhotoSize + 18;
    m_skeletonShapes[1]->setGeometry(textLeft, top + 4, width / 2, 22);
    m_skeletonShapes[2]->setGeometry(textLeft, top + 36, width / 3, 14);
    m_skeletonShapes[3]->setGeometry(textLeft, top + 58, width * 2 / 3, 12);
    // Comes after the shapes have their new places, so the masking is not set from the old ones.
    if (m_skeleton->isAnimating())
        m_skeleton->setMaskingViews(m_skeletonShapes);
}

}  // namespace community::screens
