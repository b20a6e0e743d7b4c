#include "platform/ui/Popover.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace ui {

Popover::Popover(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_content(content)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_content) {
        m_content->setParent(this);
        m_content->show();
    }
}

Popover::~Popover()
{
    // A popover destroyed while shown has been dismissed, but its owner is going away: stay silent.
    m_dismissHandler = nullptr;
}

void Popover::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void Popover::present()
{
    if (!m_sourceView)
        qFatal("Popover presented without a source view");

    QWidget *window = m_sourceView->window();
    QRectF bounds(window->mapToGlobal(QPoint(0, 0)), QSizeF(window->size()));
    if (const QScreen *screen = window->screen())
        bounds = bounds.intersected(QRectF(screen->availableGeometry()));
    if (bounds.isEmpty())
        bounds = QRectF(window->mapToGlobal(QPoint(0, 0)), QSizeF(window->size()));

    const QRect local = m_sourceRect.isNull() ? m_sourceView->rect() : m_sourceRect;
    const QRectF anchor(QPointF(m_sourceView->mapToGlobal(local.topLeft())), QSizeF(local.size()));
    QSize wanted = m_preferredContentSize;
    if (!wanted.isValid() && m_content)
        wanted = m_content->sizeHint();

    m_placement = placePopover(anchor, QSizeF(wanted), bounds, m_permitted, m_geometry);
    // Widgets sit on whole pixels.
    m_placement.contentFrame = QRectF(m_placement.contentFrame.toRect());
    m_frame = m_placement.frame(m_geometry);
    const QRect frame = m_frame.toAlignedRect();
    setGeometry(frame);
    if (m_content)
        m_content->setGeometry(m_placement.contentFrame.translated(-QPointF(frame.topLeft())).toRect());
    m_presented = true;
    show();
    raise();
}

void Popover::dismiss()
{
    if (isVisible())
        hide();
    else
        notifyDismissed();
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    notifyDismissed();
}

void Popover::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Popover::notifyDismissed()
{
    if (!m_presented)
        return;
    m_presented = false;
    if (m_dismissHandler)
        m_dismissHandler();
    emit dismissed();
}

QPainterPath Popover::bubblePath() const
{
    const QPointF origin = geometry().topLeft();
    const QRectF content = m_placement.contentFrame.translated(-origin);
    const QPointF tip = m_placement.arrowTip - origin;
    const double halfBase = m_geometry.arrowBase / 2;

    QPainterPath bubble;
    bubble.addRoundedRect(content, m_geometry.cornerRadius, m_geometry.cornerRadius);
    QPolygonF arrow;
    switch (m_placement.arrowDirection) {
    case PopoverArrowDirection::up:
        arrow << QPointF(tip.x() - halfBase, content.top() + 1) << tip
              << QPointF(tip.x() + halfBase, content.top() + 1);
        break;
    case PopoverArrowDirection::down:
        arrow << QPointF(tip.x() - halfBase, content.bottom() - 1) << tip
              << QPointF(tip.x() + halfBase, content.bottom() - 1);
        break;
    case PopoverArrowDirection::left:
        arrow << QPointF(content.left() + 1, tip.y() - halfBase) << tip
              << QPointF(content.left() + 1, tip.y() + halfBase);
        break;
    case PopoverArrowDirection::right:
        arrow << QPointF(content.right() - 1, tip.y() - halfBase) << tip
              << QPointF(content.right() - 1, tip.y() + halfBase);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    return bubble.united(arrowPath);
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_backgroundColor);
    painter.drawPath(bubblePath());
}

}  // namespace ui
