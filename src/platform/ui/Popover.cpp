/*
 * Shows a frameless popup that paints a bubble with an arrow around a content widget. present()
 * works in a fixed order: find bounds and anchor in global coordinates, let placePopover() choose
 * the frame, settle the window's translucency, take a backdrop if it is opaque, then set geometry
 * and clip and show. Painting reads the placement, geometry and backdrop that present() relied on
 * or stored. A hide arrives in hideEvent() and goes on to notifyDismissed(), where m_presented
 * limits each presentation to one report.
 */
#include "platform/ui/Popover.h"

#include "platform/ui/ClipPathEffect.h"
#include "platform/ui/WindowCompositing.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QScreen>

#include <cmath>

namespace ui {

namespace {

// The widest shadow ring reaches kShadowMargin - kShadowOffsetY = 11 points out from its outline;
// moved down by 3 it ends 14 below the bubble, exactly at the window's margin.
constexpr double kShadowOffsetY = 3.0;
constexpr int kShadowLayers = 10;

}  // namespace

QColor defaultPopoverColor(Appearance appearance)
{
    return appearance == Appearance::Dark ? QColor(44, 44, 46) : QColor(Qt::white);
}

Popover::Popover(QWidget *content, QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_content(content)
{
    // No native window exists yet, so this just sets the attributes. present() asks again, since a
    // compositor may start or stop in between.
    useTranslucency(translucentWindowsAvailable());
    if (m_content) {
        m_content->setParent(this);
        m_contentClip = new ClipPathEffect(m_content);
        m_content->setGraphicsEffect(m_contentClip);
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

QColor Popover::backgroundColor() const
{
    return m_backgroundColor.isValid() ? m_backgroundColor
                                       : defaultPopoverColor(appearanceForPalette(palette()));
}

void Popover::useTranslucency(bool translucent)
{
    // The attributes being equal is not enough to return: on a new widget WA_TranslucentBackground
    // is already false, yet WA_OpaquePaintEvent still has to be set for an opaque window.
    if (testAttribute(Qt::WA_TranslucentBackground) == translucent && testAttribute(Qt::WA_WState_Created))
        return;
    // The window's pixel format is fixed when it is created: a change needs a new native window.
    if (testAttribute(Qt::WA_WState_Created) && testAttribute(Qt::WA_TranslucentBackground) != translucent) {
        hide();
        destroy();
    }
    // An opaque window promises Qt to paint every pixel itself; paintEvent() keeps that by
    // starting with the backdrop or a full fill.
    setAttribute(Qt::WA_TranslucentBackground, translucent);
    setAttribute(Qt::WA_NoSystemBackground, translucent);
    setAttribute(Qt::WA_OpaquePaintEvent, !translucent);
}

void Popover::present()
{
    if (!m_sourceView)
        qFatal("Popover presented without a source view");

    QWidget *window = m_sourceView->window();
    // The popover may use the part of the source window that lies in the screen's available area.
    // If the two do not overlap, the whole window serves as bounds.
    QRectF bounds(window->mapToGlobal(QPoint(0, 0)), QSizeF(window->size()));
    if (const QScreen *screen = window->screen())
        bounds = bounds.intersected(QRectF(screen->availableGeometry()));
    if (bounds.isEmpty())
        bounds = QRectF(window->mapToGlobal(QPoint(0, 0)), QSizeF(window->size()));

    const QRect local = m_sourceRect.isNull() ? m_sourceView->rect() : m_sourceRect;
    const QRectF anchor(QPointF(m_sourceView->mapToGlobal(local.topLeft())), QSizeF(local.size()));
    // A size of 0 by 0 is valid and is kept; an unset QSize is (-1, -1) and falls back to the
    // content's hint.
    QSize wanted = m_preferredContentSize;
    if (!wanted.isValid() && m_content)
        wanted = m_content->sizeHint();

    m_placement = placePopover(anchor, QSizeF(wanted), bounds, m_permitted, m_geometry);
    // Widgets sit on whole pixels.
    m_placement.contentFrame = QRectF(m_placement.contentFrame.toRect());
    // Computed from the rounded content frame, so bubble and arrow agree. With default geometry
    // and an upward arrow, content at (300, 200) sized 200 by 100 gives m_frame (300, 187) sized
    // 200 by 113, and a window at (286, 173) sized 228 by 141.
    m_frame = m_placement.frame(m_geometry);
    const QRect frame =
        m_frame.adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin).toAlignedRect();

    // Both steps must come before show(): the pixel format is fixed at creation, and the screen
    // can be grabbed just while this popover is hidden.
    const bool translucent = translucentWindowsAvailable();
    useTranslucency(translucent);
    if (translucent)
        m_backdrop = QImage();
    else
        takeBackdrop(window);

    setGeometry(frame);
    if (m_content) {
        m_content->setGeometry(m_placement.contentFrame.translated(-QPointF(frame.topLeft())).toRect());
        // The clip uses the size read back from the widget, because its minimum or maximum size
        // may have overruled the geometry just set.
        m_contentClip->setPath(
            ClipPathEffect::roundedRect(QSizeF(m_content->size()), m_geometry.cornerRadius));
    }
    // Set after useTranslucency(), whose hide() may report an earlier presentation and clear the
    // flag, and before show(), so that a later hide is reported.
    m_presented = true;
    show();
    raise();
}

// Builds the frame from m_frame, not from geometry(), because present() moves the window after
// this call.
void Popover::takeBackdrop(QWidget *window)
{
    const QRect frame =
        m_frame.adjusted(-kShadowMargin, -kShadowMargin, kShadowMargin, kShadowMargin).toAlignedRect();
    const qreal ratio = window->devicePixelRatioF();
    // The image is allocated in device pixels: 228 by 141 points at ratio 2 make 456 by 282. With
    // the ratio set on it, the painter still works in points.
    m_backdrop = QImage(frame.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_backdrop.setDevicePixelRatio(ratio);
    // Gives a colour to whatever the pictures below leave uncovered, such as a part of the frame
    // that hangs over the window's edge.
    m_backdrop.fill(window->palette().color(QPalette::Window));
    QPainter painter(&m_backdrop);

    // On X11 the screen shows what lies below, other windows and the desktop included.
    QScreen *screen = window->screen();
    if (screen && !isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // The grab counts from the screen's own corner: on a screen that begins at x = 1920, a
        // frame at x = 2206 has offset 286.
        const QPoint offset = frame.topLeft() - screen->geometry().topLeft();
        const QPixmap below = screen->grabWindow(0, offset.x(), offset.y(), frame.width(), frame.height());
        // A picture of another size would not line up with the frame, so the source window is
        // drawn instead.
        if (!below.isNull() && below.deviceIndependentSize().toSize() == frame.size()) {
            painter.drawPixmap(QPointF(0, 0), below);
            return;
        }
    }
    // Elsewhere the source window draws itself; this popover is not part of its widget tree.
    const QRect inWindow =
        QRect(window->mapFromGlobal(frame.topLeft()), frame.size()).intersected(window->rect());
    if (inWindow.isEmpty())
        return;
    painter.drawPixmap(QPointF(window->mapToGlobal(inWindow.topLeft()) - frame.topLeft()),
                       window->grab(inWindow));
}

// A visible popover reports through hideEvent(); a hidden one reports directly, which does nothing
// unless it is still marked as presented.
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
    // Cleared before the callbacks, so that a handler calling dismiss() does not report twice and
    // one calling present() keeps its new flag. The handler must leave the popover alive, as the
    // signal is emitted from it afterwards.
    m_presented = false;
    if (m_dismissHandler)
        m_dismissHandler();
    emit dismissed();
}

// Turns global placement into widget coordinates by subtracting the window's position, so it fits
// once present() has set the geometry. With an upward arrow and default sizes the tip lies at y =
// 14, the bubble's top at 27 and the arrow's base at 28.
QPainterPath Popover::bubblePath() const
{
    const QPointF origin = geometry().topLeft();
    const QRectF content = m_placement.contentFrame.translated(-origin);
    const QPointF tip = m_placement.arrowTip - origin;
    const double halfBase = m_geometry.arrowBase / 2;

    QPainterPath bubble;
    bubble.addRoundedRect(content, m_geometry.cornerRadius, m_geometry.cornerRadius);
    // The arrow's base reaches a point into the bubble, so that the union has no seam.
    QPolygonF arrow;
    switch (m_placement.arrowDirection) {
    case PopoverArrowDirection::Up:
        arrow << QPointF(tip.x() - halfBase, content.top() + 1) << tip
              << QPointF(tip.x() + halfBase, content.top() + 1);
        break;
    case PopoverArrowDirection::Down:
        arrow << QPointF(tip.x() - halfBase, content.bottom() - 1) << tip
              << QPointF(tip.x() + halfBase, content.bottom() - 1);
        break;
    case PopoverArrowDirection::Left:
        arrow << QPointF(content.left() + 1, tip.y() - halfBase) << tip
              << QPointF(content.left() + 1, tip.y() + halfBase);
        break;
    case PopoverArrowDirection::Right:
        arrow << QPointF(content.right() - 1, tip.y() - halfBase) << tip
              << QPointF(content.right() - 1, tip.y() + halfBase);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    // The union must be a single outline: the border and shadow stroke it, and would otherwise
    // draw a line between arrow and bubble.
    return bubble.united(arrowPath).simplified();
}

// A soft shadow: rings of growing width and falling strength around the bubble, moved down a little.
void Popover::paintShadow(QPainter &painter, const QPainterPath &bubble) const
{
    const bool dark = appearanceForPalette(palette()) == Appearance::Dark;
    const double strength = dark ? 0.42 : 0.16;
    const QPainterPath shadow = bubble.translated(0, kShadowOffsetY);
    painter.setBrush(Qt::NoBrush);
    for (int layer = kShadowLayers; layer >= 1; --layer) {
        // The pen is centred on the outline, so half its width shows outside: 22 points for layer
        // 10, 2.2 for layer 1. Near the bubble all rings overlap and their alphas add up; far out
        // just the widest remains.
        const double width = 2.0 * (kShadowMargin - kShadowOffsetY) * layer / kShadowLayers;
        const double falloff = 1.0 - double(layer) / (kShadowLayers + 1);
        QColor color(0, 0, 0);
        // In light mode layer 1 gets 0.16 · (10/11)² · 0.25, about 0.033, and layer 10 a hundredth
        // of that.
        color.setAlphaF(float(strength * falloff * falloff / kShadowLayers * 2.5));
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shadow);
    }
    painter.setPen(Qt::NoPen);
}

// A hairline just outside the bubble, where neither the fill nor the content reaches.
void Popover::paintBorder(QPainter &painter, const QPainterPath &bubble) const
{
    const bool dark = appearanceForPalette(palette()) == Appearance::Dark;
    // One device pixel: 0.5 points at ratio 2.
    const double hairline = 1.0 / std::max<qreal>(1.0, devicePixelRatioF());
    QPainterPathStroker stroker;
    // Half of the stroke falls inside the bubble and is subtracted, which leaves a ring one
    // hairline wide.
    stroker.setWidth(2 * hairline);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath ring = stroker.createStroke(bubble).subtracted(bubble);
    painter.fillPath(ring, dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 38));
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_backdrop.isNull()) {
        painter.drawImage(QPointF(0, 0), m_backdrop);
    } else if (!isTranslucent()) {
        painter.fillRect(rect(), palette().color(QPalette::Window));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath bubble = bubblePath();
    paintShadow(painter, bubble);
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor());
    // Painted after the shadow, whose rings also run inside the outline and have to be covered.
    painter.drawPath(bubble);
    paintBorder(painter, bubble);
}

}  // namespace ui
