/*
 * Shows the rows of CommunityNotifications in a scrolling side panel, with a photo, a text and,
 * where a note is concerned, a picture of it. Each changed signal runs show, which throws the row
 * widgets away and builds them anew, so no widget pointer from the row accessors outlives a
 * change. Scrolling near the bottom asks the model for its next page, and the result comes back
 * through the same signal. Four parallel lists keep the parts of each row under one index.
 */
#include "community/screens/SocialNotificationViewController.h"

#include "community/screens/CommunityNotifications.h"
#include "community/screens/InitialsAvatar.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/ServiceProblemLabel.h"
#include "ui/components/views/CircleImageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace community::screens {

namespace {

// In logical pixels; show multiplies by the screen's ratio when it prepares the picture.
const QSize kThumbnailSize(48, 62);
constexpr int kPhotoSize = 36;

}  // namespace

SocialNotificationViewController::SocialNotificationViewController(CommunityNotifications &notifications, QWidget *parent)
    : QWidget(parent), m_notifications(notifications)
{
    setObjectName(QStringLiteral("socialnotificationviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // makePanelHeader fills in m_close, so it has to run before the button is connected below.
    QHBoxLayout *top = makePanelHeader(this, tr("Notifications"), &m_close);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    // This stretch stays the last item of m_rows and holds the rows at the top; show inserts in
    // front of it.
    m_rows->addStretch(1);
    m_scroll->setWidget(m_content);
    m_empty = new QLabel(tr("Nothing yet: likes, comments and new followers show here."), this);
    m_empty->setWordWrap(true);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_problem = makeServiceProblemLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(m_problem);
    layout->addWidget(m_empty);
    layout->addWidget(m_scroll, 1);

    connect(m_close, &QPushButton::clicked, this, &SocialNotificationViewController::closeRequested);
    connect(&m_notifications, &CommunityNotifications::changed, this, &SocialNotificationViewController::show);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SocialNotificationViewController::askForMoreAtEnd);
    show();
}

// Rebuilds the content and does not put the panel on screen: within this class the name hides
// QWidget::show.
void SocialNotificationViewController::show()
{
    // Rows are few (pages of 30), so they are laid out again as a whole.
    qDeleteAll(m_rowWidgets);
    // Labels, thumbnails and photos are children of the row widgets just deleted, so their lists
    // are only cleared; deleting their entries too would free them twice.
    m_rowWidgets.clear();
    m_rowLabels.clear();
    m_rowThumbnails.clear();
    m_rowPhotos.clear();
    const QLocale locale;
    const qreal ratio = devicePixelRatioF();
    for (const auto &row : m_notifications.rows()) {
        // Rows that are not ready are skipped, so an index into the row lists counts shown rows
        // and can differ from the index in rows().
        if (!row.isReady())
            continue;
        auto *widget = new QWidget(m_content);
        auto *photo = new components::CircleImageView(widget);
        photo->setFixedSize(kPhotoSize, kPhotoSize);
        // The initials are drawn at 72 pixels for a circle of 36, which keeps them sharp on dense
        // screens.
        photo->setImage(row.userPhoto.isNull() ? initialsAvatar(row.userName.value_or(QString()), kPhotoSize * 2) : row.userPhoto);
        photo->layoutSubviews();
        auto *label = new QLabel(widget);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Both values go through one arg call, so a "%2" inside the row's text stays as it is and
        // is not replaced by the date.
        label->setText(QStringLiteral("%1<br><span style=\"font-size:small\">%2</span>")
                           .arg(row.text(), locale.toString(row.date.toLocalTime(), QLocale::ShortFormat).toHtmlEscaped()));
        // The note's first page, its top where writing begins, in a place of its own on the right.
        auto *thumbnail = new QLabel(widget);
        thumbnail->setFixedSize(kThumbnailSize);
        thumbnail->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (!row.noteThumbnail.isNull()) {
            // Scaled in device pixels: at ratio 1.5 a page of 600 x 850 becomes 72 x 102 and is
            // then cut to 72 x 93, keeping its top. The min matters for a short picture, as copy
            // would otherwise pad it with blank lines.
            QImage picture = row.noteThumbnail.scaledToWidth(qRound(kThumbnailSize.width() * ratio), Qt::SmoothTransformation);
            picture = picture.copy(0, 0, picture.width(), std::min(picture.height(), qRound(kThumbnailSize.height() * ratio)));
            // QPainter cannot draw on every image format, indexed ones for instance, so the
            // picture gets a plain one first.
            picture = picture.convertToFormat(QImage::Format_RGB32);
            // An edge, so that a white page stands out on a light panel.
            QPainter edge(&picture);
            edge.setPen(QColor(128, 128, 128, 160));
            // A one-pixel outline reaches one pixel past the rectangle's width and height; without
            // the -1 the right and bottom edges would fall outside the picture.
            edge.drawRect(picture.rect().adjusted(0, 0, -1, -1));
            edge.end();
            // Set last, so that the cutting and drawing above count in device pixels; from here 72
            // pixels take up 48 on screen.
            picture.setDevicePixelRatio(ratio);
            thumbnail->setPixmap(QPixmap::fromImage(picture));
        }
        // A follow has no note, so its text gets the full width. Other rows keep the space even
        // without a picture, and the text does not move when one arrives.
        thumbnail->setVisible(row.kind != CommunityNotifications::Row::Kind::follow);
        auto *line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(photo, 0, Qt::AlignTop);
        line->addWidget(label, 1);
        line->addWidget(thumbnail, 0, Qt::AlignTop);
        // With only the stretch present the count is 1 and the row goes to 0; the next goes to 1,
        // so the model's order is kept.
        m_rows->insertWidget(m_rows->count() - 1, widget);
        m_rowWidgets.append(widget);
        m_rowLabels.append(label);
        m_rowThumbnails.append(thumbnail);
        m_rowPhotos.append(photo);
    }
    m_empty->setVisible(m_rowWidgets.isEmpty() && !m_notifications.isLoading() && m_notifications.problem().isEmpty());
    m_problem->setText(m_notifications.problem());
    m_problem->setVisible(!m_notifications.problem().isEmpty());
}

// Near the end means within 40 of it: with a maximum of 1000, values from 960 on ask for the next
// page.
void SocialNotificationViewController::askForMoreAtEnd()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - 40 && m_notifications.hasMorePages())
        m_notifications.loadNextPage();
}

}  // namespace community::screens
