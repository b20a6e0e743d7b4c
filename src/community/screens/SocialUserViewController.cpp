/*
 * Paints the strip's items in one widget and puts that widget in an area that scrolls sideways.
 * `itemRect` is the one source of the geometry: painting, hit testing, the separator and the size
 * all start from it, so they stay in step. A click travels from the view's `itemClicked` to
 * `selectItem`, which moves the frame and then asks for the page to open. Both classes hold the
 * `UserStrip` by reference, so it must outlive them.
 */
#include "community/screens/SocialUserViewController.h"

#include "community/screens/InitialsAvatar.h"
#include "community/screens/UserStrip.h"
#include "platform/ui/SymbolIcons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace community::screens {

namespace {

constexpr int kMargin = 8;
constexpr int kCaptionHeight = 20;

QImage symbolPicture(const QString &name, const QColor &color)
{
    ui::SymbolConfiguration configuration;
    configuration.pointSize = 26;
    return ui::SymbolIcons::image(name, configuration, color);
}

}  // namespace

SocialUserCollectionView::SocialUserCollectionView(UserStrip &strip, QWidget *parent) : QWidget(parent), m_strip(strip)
{
    setObjectName(QStringLiteral("socialusercollectionview"));
    setMouseTracking(false);
    // The scroll area does not size its widget, so the view has to take its new size itself. The
    // repaint is asked for separately because a change may leave the size as it was, for instance
    // when only a picture differs.
    connect(&m_strip, &UserStrip::changed, this, [this] {
        updateGeometry();
        resize(sizeHint());
        update();
    });
}

// The index is not checked: one that no item has, such as -1, simply draws no frame.
void SocialUserCollectionView::setSelectedIndex(int index)
{
    m_selected = index;
    update();
}

QRect SocialUserCollectionView::itemRect(int index) const
{
    // The editors' choices sit after the separator.
    const int gap = index >= m_strip.users().size() ? 2 * kSeparatorGap + 2 : 0;
    // With three users, item 2 starts at 8 + 2 * 122 = 252 and the first editors' choice at 8 + 3
    // * 122 + 16 = 390.
    return QRect(kMargin + index * (kItemWidth + kItemSpacing) + gap, kMargin, kItemWidth, kIconHeight + kCaptionHeight);
}

QRect SocialUserCollectionView::separatorRect() const
{
    if (m_strip.users().isEmpty() || m_strip.editorsChoice().isEmpty())
        return {};
    // `right()` is the last pixel inside the rectangle, hence the + 1. With three users the last
    // one ends at 363 and the line takes 371 and 372, after seven free pixels.
    const QRect last = itemRect(int(m_strip.users().size()) - 1);
    return QRect(last.right() + 1 + kSeparatorGap, last.top(), 2, kIconHeight);
}

int SocialUserCollectionView::itemAt(const QPoint &point) const
{
    for (int i = 0; i < m_strip.itemCount(); ++i)
        if (itemRect(i).contains(point))
            return i;
    // The margins, the spaces between items and the separator belong to no item.
    return -1;
}

QSize SocialUserCollectionView::sizeHint() const
{
    // An empty strip still gets room for one item. The height does not depend on the count (16 +
    // 72 + 20 = 108), which lets the controller fix its own height once.
    const int count = std::max(1, m_strip.itemCount());
    return QSize(itemRect(count - 1).right() + 1 + kMargin, kMargin * 2 + kIconHeight + kCaptionHeight);
}

void SocialUserCollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    // The item under the pointer at the release counts, not the one where the press began.
    const int index = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index >= 0)
        emit itemClicked(index);
    QWidget::mouseReleaseEvent(event);
}

void SocialUserCollectionView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPalette &colours = palette();
    for (int i = 0; i < m_strip.itemCount(); ++i) {
        const UserPageItem &item = *m_strip.itemAt(i);
        const QRect cell = itemRect(i);
        const QRectF icon(cell.left(), cell.top(), cell.width(), kIconHeight);
        QPainterPath rounded;
        rounded.addRoundedRect(icon, 6, 6);
        painter.fillPath(rounded, colours.color(QPalette::AlternateBase));
        if (!item.icon.isNull()) {
            // The note's page fills the place, cut to it from its top, where a page's writing begins.
            painter.save();
            painter.setClipPath(rounded);
            // The place is 112 by 72. A page of 600 by 800 becomes 112 by 149 and loses its lower
            // part; one of 1600 by 800 becomes 144 by 72 and loses 16 on each side.
            const QSize scaled = item.icon.size().scaled(icon.size().toSize(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(icon.center().x() - scaled.width() / 2.0, icon.top(), scaled.width(), scaled.height());
            painter.drawImage(target, item.icon);
            painter.restore();
        } else {
            const QImage symbol = symbolPicture(item.kind == UserPageItem::Kind::Home ? QStringLiteral("house") : QStringLiteral("bubble.left.and.bubble.right"),
                                                colours.color(QPalette::PlaceholderText));
            // The size in the painter's units, not in pixels, so a symbol made for a dense screen
            // is not drawn too large.
            const QSizeF size = symbol.deviceIndependentSize();
            painter.drawImage(QRectF(icon.center().x() - size.width() / 2, icon.center().y() - size.height() / 2, size.width(), size.height()), symbol);
        }
        painter.setPen(QPen(colours.color(QPalette::Mid), 1));
        painter.drawPath(rounded);
        if (item.kind != UserPageItem::Kind::Home) {
            const QRectF avatar(icon.right() - kAvatarSize - 4, icon.bottom() - kAvatarSize - 4, kAvatarSize, kAvatarSize);
            const QImage photo = item.avatar.isNull() ? initialsAvatar(item.userName, kAvatarSize * 2) : item.avatar;
            QPainterPath circle;
            circle.addEllipse(avatar);
            painter.save();
            painter.setClipPath(circle);
            painter.drawImage(avatar, photo);
            painter.restore();
            // Set after `restore`, which would otherwise bring back the earlier pen.
            painter.setPen(QPen(colours.color(QPalette::Base), 2));
            painter.drawEllipse(avatar);
        }
        if (i == m_selected) {
            painter.setPen(QPen(colours.color(QPalette::Highlight), 1));
            // The frame lies three pixels outside the picture, within the margin of 8 and the
            // spacing of 10, so it touches no neighbour.
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(icon.adjusted(-3, -3, 3, 3), 8, 8);
        }
        painter.setPen(colours.color(QPalette::Text));
        const QRect caption(cell.left(), cell.top() + kIconHeight + 2, cell.width(), kCaptionHeight - 2);
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignVCenter, fontMetrics().elidedText(item.title, Qt::ElideRight, caption.width()));
    }
    if (const QRect separator = separatorRect(); !separator.isEmpty())
        painter.fillRect(separator, colours.color(QPalette::Mid));
}

SocialUserViewController::SocialUserViewController(UserStrip &strip, QWidget *parent) : QScrollArea(parent), m_strip(strip)
{
    setObjectName(QStringLiteral("socialuserviewcontroller"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_view = new SocialUserCollectionView(strip, this);
    setWidget(m_view);
    m_view->resize(m_view->sizeHint());
    // Room for the scroll bar is kept even while it is hidden. Without it the bar would cover the
    // captions, and the vertical bar is off.
    setFixedHeight(m_view->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
    connect(m_view, &SocialUserCollectionView::itemClicked, this, &SocialUserViewController::selectItem);
}

void SocialUserViewController::selectItem(int index)
{
    // An index without an item is ignored. Otherwise the frame moves before the signal, so a
    // receiver already reads the new `selectedIndex`; choosing the selected item again asks again.
    if (!m_strip.itemAt(index))
        return;
    m_view->setSelectedIndex(index);
    emit openRequested(m_strip.recordNameToOpen(index));
}

}  // namespace community::screens
