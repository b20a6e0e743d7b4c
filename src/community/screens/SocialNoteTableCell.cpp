#include "community/screens/SocialNoteTableCell.h"

#include "community/screens/CellSkeleton.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/InitialsAvatar.h"
#include "community/screens/PageThumbnailView.h"
#include "ui/components/indicators/SkeletonView.h"
#include "ui/components/slider/PhotoSliderView.h"
#include "ui/components/views/CircleImageView.h"
#include "ui/components/views/ImageThumbView.h"

#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace community::screens {

namespace {

// A page with a hairline round it, so that white paper stands apart from the row in either look.
QImage outlinedPage(const QImage &page)
{
    if (page.isNull())
        return page;
    QImage outlined = page.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&outlined);
    // About a point wide once the page is fitted into its slot.
    const int width = std::max(1, int(std::lround(page.width() / 160.0)));
    painter.setPen(QPen(QColor(150, 150, 150), width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(outlined.rect()).adjusted(width / 2.0, width / 2.0, -width / 2.0, -width / 2.0));
    return outlined;
}

}  // namespace

SocialNoteTableCell::SocialNoteTableCell(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("socialnotetablecell"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);

    m_avatar = new components::CircleImageView(this);
    m_avatar->setFixedSize(kAvatarSize, kAvatarSize);
    m_owner = new QLabel(this);
    m_owner->setObjectName(QStringLiteral("owner"));
    QFont bold = m_owner->font();
    bold.setBold(true);
    m_owner->setFont(bold);
    m_owner->setTextFormat(Qt::RichText);
    m_owner->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_owner, &QLabel::linkActivated, this, [this] {
        if (!m_ownerRecordName.isEmpty())
            emit ownerClicked(m_ownerRecordName);
    });
    m_ownerDetails = new QLabel(this);
    m_ownerDetails->setForegroundRole(QPalette::PlaceholderText);
    m_thumbnail = new PageThumbnailView(this);
    m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
    m_thumbnail->setFixedHeight(kThumbnailHeight);
    m_slider = new components::PhotoSliderView(this);
    m_slider->setObjectName(QStringLiteral("pageslider"));
    m_slider->setFixedHeight(kThumbnailHeight);
    m_slider->hide();
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageposition"));
    m_pageLabel->setForegroundRole(QPalette::PlaceholderText);
    m_follow = new QPushButton(this);
    m_follow->setObjectName(QStringLiteral("follow"));
    m_follow->setFlat(true);
    m_follow->hide();
    connect(m_follow, &QPushButton::clicked, this, [this] {
        if (!m_noteRecordName.isEmpty())
            emit followClicked(m_noteRecordName);
    });
    m_title = new QLabel(this);
    m_title->setFont(bold);
    m_title->setWordWrap(true);
    m_description = new QLabel(this);
    m_description->setWordWrap(true);
    m_description->setObjectName(QStringLiteral("description"));
    m_description->setTextFormat(Qt::RichText);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(m_description, &QLabel::linkActivated, this, [this](const QString &link) {
        if (link.startsWith(QLatin1String("tag:")))
            emit tagClicked(link.mid(4));
    });
    // The comments button carries their count, as the like button carries the likes'.
    m_comments = new QPushButton(this);
    m_comments->setObjectName(QStringLiteral("comments"));
    m_comments->setFlat(true);
    m_comments->setAccessibleName(tr("Comments"));
    m_comments->setToolTip(tr("Comments"));
    connect(m_comments, &QPushButton::clicked, this, [this] {
        if (!m_noteRecordName.isEmpty())
            emit commentsClicked(m_noteRecordName);
    });

    m_like = new QPushButton(this);
    m_like->setObjectName(QStringLiteral("like"));
    m_like->setFlat(true);
    m_like->setCheckable(true);
    m_like->setToolTip(tr("Like"));
    connect(m_like, &QPushButton::clicked, this, [this] {
        if (!m_noteRecordName.isEmpty())
            emit likeClicked(m_noteRecordName);
    });
    m_get = new QPushButton(tr("Get"), this);
    m_get->setObjectName(QStringLiteral("get"));
    connect(m_get, &QPushButton::clicked, this, [this] {
        if (!m_noteRecordName.isEmpty())
            emit getClicked(m_noteRecordName);
    });
    m_menu = new QPushButton(QStringLiteral("…"), this);
    m_menu->setObjectName(QStringLiteral("more"));
    m_menu->setFlat(true);
    m_menu->setToolTip(tr("More"));
    m_menu->setFixedWidth(36);
    m_menu->hide();
    connect(m_menu, &QPushButton::clicked, this, [this] {
        if (!m_noteRecordName.isEmpty())
            emit menuClicked(m_noteRecordName, m_menu);
    });

    auto *header = new QGridLayout;
    header->addWidget(m_avatar, 0, 0, 2, 1);
    header->addWidget(m_owner, 0, 1);
    header->addWidget(m_ownerDetails, 1, 1);
    header->setColumnStretch(1, 1);
    header->addWidget(m_follow, 0, 2, 2, 1, Qt::AlignTop);
    header->addWidget(m_menu, 0, 3, 2, 1, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(header);
    layout->addWidget(m_thumbnail);
    layout->addWidget(m_slider);
    layout->addWidget(m_title);
    layout->addWidget(m_description);
    auto *footer = new QHBoxLayout;
    footer->addWidget(m_like);
    footer->addWidget(m_comments);
    footer->addStretch(1);
    footer->addWidget(m_pageLabel);
    footer->addWidget(m_get);
    layout->addLayout(footer);

    // The skeleton lies over the whole row; its shapes stand where the avatar, the name, the page and
    // the title will be.
    m_skeleton = new components::SkeletonView(this);
    m_skeleton->setAutoFillBackground(true);
    m_skeleton->setBackgroundRole(QPalette::Base);
    // The avatar's place is round, as the avatar will be.
    m_skeletonShapes.append(skeletonCircle(m_skeleton));
    for (int i = 0; i < 4; ++i)
        m_skeletonShapes.append(skeletonRectangle(m_skeleton));
}

void SocialNoteTableCell::setMenuOffered(bool offered)
{
    m_menu->setVisible(offered);
}

bool SocialNoteTableCell::isShowingSkeleton() const
{
    // The cell's own look, whether or not the cell is on screen yet: a list shows a row it has just
    // added only once its layout gets to it.
    return m_skeleton->isVisibleTo(this) && m_skeleton->isAnimating();
}

void SocialNoteTableCell::configure(const NoteShowing &note)
{
    const QString name = note.username.value_or(QString());
    QImage photo = note.userphoto.value_or(QImage());
    if (photo.isNull() && note.username)
        photo = initialsAvatar(name, kAvatarSize * 2);
    m_avatar->setImage(photo);
    m_avatar->layoutSubviews();
    m_ownerRecordName = note.userrecordname;
    m_noteRecordName = note.noterecordname;
    m_ownerName = name;
    showOwnerName();
    QStringList details;
    if (note.username)
        details << countOf(note.userposts, tr("Note"), tr("Notes"));
    details << publishedAgo(note.noteDateUploaded, QDateTime::currentDateTimeUtc());
    if (note.isEditorsChoice)
        details << tr("Our Favs");
    details.removeAll(QString());
    m_ownerDetails->setText(details.join(QStringLiteral(" · ")));
    m_title->setText(note.notename.isEmpty() ? tr("Untitled note") : note.notename);
    m_descriptionText = note.notedescription;
    showDescription();
    m_description->setVisible(!note.notedescription.isEmpty());
    const bool liked = note.noteisLiked.value_or(false);
    m_like->setChecked(liked);
    m_like->setText((liked ? QStringLiteral("♥ ") : QStringLiteral("♡ ")) + formattedCount(note.notelikescount));
    m_like->setAccessibleName(liked ? tr("Unlike") : tr("Like"));
    m_like->setEnabled(!note.isLiking && !note.isOwnNote);
    m_get->setText(note.isDownloading ? tr("Getting…") : note.isInLibrary ? tr("Open") : tr("Get"));
    m_get->setEnabled(!note.isDownloading);
    // The page count is the page label's ("1 of N Pages").
    m_comments->setText(countOf(note.notecommentscount, tr("comment"), tr("comments")));
    showPages(note);
    setFollowButton(note.isfollowed, note.isFollowBusy);

    showSkeletonWhile(!note.isComplete(), *m_skeleton, m_skeletonShapes, [this] { layoutSkeleton(); });
}

void SocialNoteTableCell::setFollowButton(const std::optional<int> &state, bool busy)
{
    // Unknown, following (0) and one's own note (4, or any other value) offer no button.
    if (!state || (*state != NoteShowing::kNotFollowing && *state != 1 && *state != 2 && *state != 3)) {
        m_follow->hide();
        return;
    }
    static const QHash<int, const char *> titles{{NoteShowing::kNotFollowing, "FOLLOW"}, {1, "REQUESTED"}, {2, "DECLINED"}, {3, "BLOCKED"}};
    m_follow->setText(tr(titles.value(*state)));
    // A declined request may be asked again; a request waiting or a block may not.
    const bool pressable = *state == NoteShowing::kNotFollowing || *state == 2;
    m_follow->setEnabled(pressable && !busy);
    QPalette palette = m_follow->palette();
    palette.setColor(QPalette::ButtonText, pressable ? this->palette().color(QPalette::Highlight) : this->palette().color(QPalette::PlaceholderText));
    m_follow->setPalette(palette);
    m_follow->show();
}

void SocialNoteTableCell::showPages(const NoteShowing &note)
{
    m_pageCount = std::max<qint64>(note.notepagecount, note.firstPageThumbnail.isNull() ? 0 : 1);
    // Until the first page is drawn, or when it cannot be, the row shows one picture place with a word.
    const bool slide = !note.firstPageThumbnail.isNull();
    m_thumbnail->setVisible(!slide);
    m_slider->setVisible(slide);
    if (!slide) {
        m_thumbnail->setImage(QImage());
        m_thumbnail->setPlaceholderText(note.firstPageThumbDownloaded ? tr("No preview") : QString());
        m_sliderNote.clear();
        m_pageLabel->setText(m_pageCount > 0 ? tr("1 of %1 Pages").arg(m_pageCount) : QString());
        return;
    }
    if (m_sliderNote != note.noterecordname || m_sliderPages != m_pageCount) {
        m_sliderNote = note.noterecordname;
        m_sliderPages = m_pageCount;
        // The slider asks for the page it comes to and the next; the feed draws them.
        m_slider->configurePages(int(std::min<qint64>(m_pageCount, 1000)), [this](int current, int toFill, components::ImageThumbView *view) {
            m_pageLabel->setText(tr("%1 of %2 Pages").arg(current + 1).arg(m_pageCount));
            if (view && toFill > 0 && !m_sliderNote.isEmpty())
                emit pageImageWanted(m_sliderNote, toFill);
        });
        // A page is shown whole, as the library shows it: filling the wide slot would cut away its top
        // and bottom, where a notebook's first lines are written.
        for (components::ImageThumbView *view : m_slider->imageViews())
            view->setContentMode(components::PlainImageView::ContentMode::ScaleAspectFit);
        m_pagesShown.clear();
    }
    const auto &views = m_slider->imageViews();
    const auto show = [&](int index, const QImage &page) {
        if (index >= views.size() || m_pagesShown.value(index) == page.cacheKey())
            return;
        m_pagesShown.insert(index, page.cacheKey());
        views[index]->setImage(outlinedPage(page));
    };
    show(0, note.firstPageThumbnail);
    for (auto it = note.pageImages.begin(); it != note.pageImages.end(); ++it)
        if (it.key() > 0)
            show(it.key(), *it);
}

void SocialNoteTableCell::layoutSkeleton()
{
    m_skeleton->setGeometry(rect());
    const int left = 12, top = 12, width = std::max(40, this->width() - 24);
    m_skeletonShapes[0]->setGeometry(left, top, kAvatarSize, kAvatarSize);
    static_cast<components::CircleImageView *>(m_skeletonShapes[0])->layoutSubviews();
    m_skeletonShapes[1]->setGeometry(left + kAvatarSize + 8, top + 4, width / 3, 12);
    m_skeletonShapes[2]->setGeometry(left + kAvatarSize + 8, top + 24, width / 5, 10);
    m_skeletonShapes[3]->setGeometry(left, top + kAvatarSize + 8, width, kThumbnailHeight);
    m_skeletonShapes[4]->setGeometry(left, top + kAvatarSize + kThumbnailHeight + 18, width * 2 / 3, 14);
    if (m_skeleton->isAnimating())
        m_skeleton->setMaskingViews(m_skeletonShapes);
}

void SocialNoteTableCell::showOwnerName()
{
    // The name opens the owner's profile; the link keeps the text's own colour (of the look in force),
    // so it reads as a name.
    m_owner->setText(m_ownerName.isEmpty() ? QString()
                                           : QStringLiteral("<a href=\"profile\" style=\"text-decoration:none; color:%1\">%2</a>")
                                                 .arg(palette().color(QPalette::Text).name(), m_ownerName.toHtmlEscaped()));
}

void SocialNoteTableCell::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_owner) {  // also sent while the row is being built
        showOwnerName();
        showDescription();
    }
}

void SocialNoteTableCell::showDescription()
{
    // Its # words open their tags' pages, in the accent colour of the look in force.
    if (m_description)
        m_description->setText(descriptionWithTagLinks(m_descriptionText, palette().color(QPalette::Highlight)));
}

void SocialNoteTableCell::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_skeleton->isVisible())
        layoutSkeleton();
}

}  // namespace community::screens
