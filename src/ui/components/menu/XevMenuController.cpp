#include "ui/components/menu/XevMenuController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegion>
#include <QtDebug>

#include <cmath>

namespace components {

QColor menuDefaultColor()
{
    return QColor::fromRgbF(0.161f, 0.161f, 0.161f, 1.0f);
}

const QFont &menuFont()
{
    static const QFont font = [] {
        QFont f = QApplication::font();
        f.setPixelSize(static_cast<int>(kMenuFontSize));
        return f;
    }();
    return font;
}

QImage menuScrollButtonImage(const QString &name)
{
    const bool left = name == QLatin1String("Left_scroll_button");
    const bool right = name == QLatin1String("Right_scroll_button");
    const bool disabled = name == QLatin1String("Right_scroll_button_disabled");
    if (!left && !right && !disabled)
        return {};
    constexpr int kScale = 2;
    QImage image(static_cast<int>(kScrollButtonWidth) * kScale, static_cast<int>(kMenuButtonHeight) * kScale,
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(menuDefaultColor());
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor chevron = Qt::white;
    if (disabled)
        chevron.setAlphaF(0.3f);
    QPen pen(chevron, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const double cx = kScrollButtonWidth / 2;
    const double cy = kMenuButtonHeight / 2;
    const double dx = left ? -3.0 : 3.0;
    painter.drawPolyline(
        QPolygonF({QPointF(cx - dx, cy - 6), QPointF(cx + dx, cy), QPointF(cx - dx, cy + 6)}));
    return image;
}

namespace {

// Widgets sit on whole pixels. Left edges round up and right edges down, so that the half-point gaps
// between neighbouring buttons stay open.
QRect snapRect(const QRectF &rect)
{
    const int left = static_cast<int>(std::ceil(rect.left() - 1e-6));
    const int right = static_cast<int>(std::floor(rect.right() + 1e-6));
    const int top = static_cast<int>(std::lround(rect.top()));
    const int bottom = static_cast<int>(std::lround(rect.bottom()));
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

QRect roundRect(const QRectF &rect)
{
    return QRect(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
                 std::max(0, static_cast<int>(std::lround(rect.width()))),
                 std::max(0, static_cast<int>(std::lround(rect.height()))));
}

void discard(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->setParent(nullptr);
    // Later, as this may run inside a handler of one of its buttons.
    widget->deleteLater();
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

XevMenuButton::XevMenuButton(QWidget *parent) : QAbstractButton(parent)
{
    connect(this, &QAbstractButton::pressed, this, [this] { setHighlighted(true); });
    connect(this, &QAbstractButton::released, this, [this] { setHighlighted(false); });
}

void XevMenuButton::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void XevMenuButton::setTitleColor(const QColor &color)
{
    m_titleColor = color;
    update();
}

void XevMenuButton::setBackgroundImages(const QImage &normal, const QImage &highlighted,
                                        const QImage &disabled)
{
    m_normalImage = normal;
    m_highlightedImage = highlighted;
    m_disabledImage = disabled;
    update();
}

void XevMenuButton::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    // Grey while pressed; afterwards the button gets its own colour back.
    static const char *const kRestingColor = "xevRestingColor";
    if (highlighted) {
        setProperty(kRestingColor, m_backgroundColor);
        m_backgroundColor = QColor(Qt::gray);
    } else {
        m_backgroundColor = property(kRestingColor).value<QColor>();
    }
    m_highlighted = highlighted;
    update();
}

QSize XevMenuButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + kMenuTitlePadding)),
                 static_cast<int>(kMenuButtonHeight));
}

void XevMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    const QImage *image = &m_normalImage;
    if (!isEnabled() && !m_disabledImage.isNull())
        image = &m_disabledImage;
    else if (isDown() && !m_highlightedImage.isNull())
        image = &m_highlightedImage;
    if (!image->isNull())
        painter.drawImage(QRectF(rect()), *image);
    if (!text().isEmpty()) {
        painter.setPen(m_titleColor);
        painter.setFont(font());
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, width() - 4));
        painter.drawText(rect(), Qt::AlignCenter, shown);
    }
}

// ---------------------------------------------------------------------------------------------------

XevMenuArrow::XevMenuArrow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void XevMenuArrow::renderArrow()
{
    const QSizeF size(width() * kArrowRenderScale, height() * kArrowRenderScale);
    if (size.isEmpty()) {
        m_image = {};
        update();
        return;
    }
    const bool hasBlank = !blankRect.isEmpty();
    const QRectF blank(blankRect.x() * kArrowRenderScale, blankRect.y() * kArrowRenderScale,
                       blankRect.width() * kArrowRenderScale, blankRect.height() * kArrowRenderScale);
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPolygonF &polygon : menuArrowPolygons(size, arrowDown, hasBlank, blank.left(), blank.right()))
        painter.drawPolygon(polygon);
    painter.end();
    if (hasBlank)
        qInfo().noquote() << blank.width();
    m_image = image;
    update();
}

void XevMenuArrow::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), m_image);
}

// ---------------------------------------------------------------------------------------------------

XevMenuController &XevMenuController::shared()
{
    static QPointer<XevMenuController> instance;
    if (!instance)
        instance = new XevMenuController(QRect());
    return *instance;
}

XevMenuController::XevMenuController(const QRect &frame) : QWidget(nullptr)
{
    setGeometry(frame);
    setGeometry(roundRect(menuWindowBounds()));
    createParts();
}

XevMenuController::~XevMenuController()
{
    if (m_filtering)
        qApp->removeEventFilter(this);
}

XevMenuControllerDelegate *XevMenuController::delegate() const
{
    return m_delegate.get();
}

void XevMenuController::setDelegate(XevMenuControllerDelegate *delegate)
{
    m_delegate = delegate;
}

QRectF XevMenuController::windowBounds() const
{
    const QRectF bounds = menuWindowBounds();
    if (bounds.isEmpty() && m_keyWindow)
        return QRectF(m_keyWindow->rect());
    return bounds;
}

void XevMenuController::createParts()
{
    createContentView();
    createScrollButtons();
    createArrowView();
}

void XevMenuController::createContentView()
{
    m_contentView = new QWidget(this);
    m_contentView->setAttribute(Qt::WA_NoMousePropagation);
    auto *opacity = new QGraphicsOpacityEffect(m_contentView);
    opacity->setOpacity(1.0);
    opacity->setEnabled(false);
    m_contentView->setGraphicsEffect(opacity);
    m_contentView->show();
    m_pan = std::make_unique<ui::PanGestureRecognizer>();
    m_pan->addAction([this](ui::GestureRecognizer &recognizer) {
        contentViewPanned(recognizer.state(),
                          static_cast<ui::PanGestureRecognizer &>(recognizer).translation().x());
    });

    m_menuContentView = new QWidget(m_contentView);
    m_menuContentView->setAttribute(Qt::WA_NoMousePropagation);
    m_menuContentView->show();
}

void XevMenuController::createScrollButtons()
{
    m_scrollLeftButton = new XevMenuButton(m_menuContentView);
    m_scrollLeftButton->setGeometry(0, 0, static_cast<int>(kScrollButtonWidth),
                                    static_cast<int>(kMenuButtonHeight));
    const QImage left = menuScrollButtonImage(QStringLiteral("Left_scroll_button"));
    m_scrollLeftButton->setBackgroundImages(left, left);

    m_scrollRightButton = new XevMenuButton(m_menuContentView);
    m_scrollRightButton->setGeometry(0, 0, 0, 0);
    const QImage right = menuScrollButtonImage(QStringLiteral("Right_scroll_button"));
    m_scrollRightButton->setBackgroundImages(
        right, right, menuScrollButtonImage(QStringLiteral("Right_scroll_button_disabled")));

    for (XevMenuButton *button : {m_scrollLeftButton, m_scrollRightButton}) {
        connect(button, &QAbstractButton::clicked, this, [this, button] { scrollButtonClicked(button); });
        button->show();
    }
}

void XevMenuController::createArrowView()
{
    m_arrowView = new XevMenuArrow(m_contentView);
    m_arrowView->color = m_menuColor;
    m_arrowView->show();
}

XevMenuButton *XevMenuController::createMenuButton()
{
    auto *button = new XevMenuButton;
    button->setBackgroundColor(m_menuColor);
    button->setTitleColor(Qt::white);
    button->setFont(menuFont());
    connect(button, &QAbstractButton::clicked, this, [this, button] { menuButtonClicked(button); });
    return button;
}

void XevMenuController::addItem(const QString &title, std::function<void()> action)
{
    m_menuItems.append(title);
    m_menuActions.append(std::move(action));
}

void XevMenuController::resetMenu()
{
    cancelFades();
    removeFromSuperview();
    m_pan.reset();
    discard(m_contentView);
    m_contentView = nullptr;
    m_menuContentView = nullptr;
    m_scrollLeftButton = nullptr;
    m_scrollRightButton = nullptr;
    m_arrowView = nullptr;
    // The page views went with the old bar.
    m_menuPageViews.clear();
    m_pager = MenuPager();
    m_menuItems.clear();
    m_menuActions.clear();
    m_menuButtons.clear();
    m_layout = {};
    setGeometry(roundRect(menuWindowBounds()));
    createParts();
}

void XevMenuController::setTargetRect(const QRectF &rect, QWidget *view)
{
    if (!view) {
        qWarning("XevMenuController: no view given for the target rectangle");
        return;
    }
    m_keyWindow = view->window();
    const QRectF inWindow(view->mapTo(m_keyWindow, rect.topLeft()), rect.size());
    const MenuTarget target = placeMenuTarget(inWindow, 0, windowBounds());
    m_targetPoint = target.targetPoint;
    m_arrowDown = target.arrowDown;
    m_arrowView->arrowDown = m_arrowDown;
}

void XevMenuController::setMenuVisible(bool visible)
{
    if (!visible) {
        if (parentWidget())
            startFadeOut();
        return;
    }
    if (parentWidget()) {
        cancelFades();
        removeFromSuperview();
        notifyDidHide();
    }
    if (m_menuItems.isEmpty())
        return;
    layoutMenu();
    if (m_keyWindow)
        addToKeyWindow();
}

void XevMenuController::layoutMenu()
{
    for (QWidget *page : std::as_const(m_menuPageViews))
        discard(page);
    m_menuPageViews.clear();
    m_menuButtons.clear();
    m_pager = MenuPager();

    const QRectF bounds = windowBounds();
    m_layout = layoutMenuItems(menuItemWidths(m_menuItems, menuFont()), m_targetPoint, m_arrowDown, bounds);
    setGeometry(roundRect(bounds));
    m_contentView->setGeometry(roundRect(m_layout.contentFrame));
    m_menuContentView->setGeometry(roundRect(m_layout.barFrame));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(QPointF(0, 0), m_layout.barFrame.size()), kMenuCornerRadius,
                           kMenuCornerRadius);
    m_menuContentView->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    m_arrowView->setGeometry(roundRect(m_layout.arrowFrame));

    if (m_layout.paged) {
        m_scrollRightButton->setGeometry(snapRect(m_layout.scrollRightFrame));
        m_scrollRightButton->show();
    } else {
        m_scrollRightButton->hide();
    }
    for (const MenuPage &page : std::as_const(m_layout.pages)) {
        auto *pageView = new QWidget(m_menuContentView);
        pageView->setAttribute(Qt::WA_NoMousePropagation);
        pageView->setGeometry(snapRect(page.frame));
        for (const MenuButtonFrame &frame : page.buttons) {
            XevMenuButton *button = createMenuButton();
            button->setParent(pageView);
            button->setText(m_menuItems[frame.item]);
            button->setGeometry(snapRect(frame.frame));
            button->show();
            m_menuButtons.append(button);
        }
        pageView->setVisible(page.visible);
        pageView->raise();
        m_menuPageViews.append(pageView);
    }
    m_pager = MenuPager(static_cast<int>(m_layout.pages.size()));

    // Only the bar and the arrow take pointer input; everything else reaches the views below.
    QRegion mask(m_contentView->geometry().topLeft().x() + m_menuContentView->x(),
                 m_contentView->y() + m_menuContentView->y(), m_menuContentView->width(),
                 m_menuContentView->height());
    mask += m_arrowView->geometry().translated(m_contentView->pos());
    setMask(mask);
    updateArrowBlankRect();
}

void XevMenuController::updateArrowBlankRect()
{
    m_arrowView->blankRect = menuArrowBlankRect(m_layout, m_pager.pageIndex());
    m_arrowView->renderArrow();
}

void XevMenuController::showPage()
{
    for (int i = 0; i < m_menuPageViews.size(); ++i)
        m_menuPageViews[i]->setVisible(i == m_pager.pageIndex());
    m_scrollRightButton->setEnabled(m_pager.isRightEnabled());
    m_scrollLeftButton->setHidden(m_pager.isLeftHidden());
    updateArrowBlankRect();
}

void XevMenuController::scrollButtonClicked(XevMenuButton *sender)
{
    const bool turned = sender && sender == m_scrollRightButton ? m_pager.turnForward() : m_pager.turnBack();
    if (turned)
        showPage();
}

void XevMenuController::contentViewPanned(ui::GestureState state, double dx)
{
    if (state != ui::GestureState::ended)
        return;
    if (dx > kMenuSwipeDistance)
        scrollButtonClicked(m_scrollLeftButton);
    else if (dx < -kMenuSwipeDistance)
        scrollButtonClicked(m_scrollRightButton);
}

void XevMenuController::menuButtonClicked(XevMenuButton *sender)
{
    const qsizetype index = m_menuButtons.indexOf(sender);
    if (index < 0)
        return;
    // The action may reset the menu; keep it alive while it runs.
    const std::function<void()> action = m_menuActions.value(index);
    if (parentWidget())
        startFadeOut();
    if (XevMenuControllerDelegate *d = delegate())
        d->menuWillPerformAction();
    if (action)
        action();
}

bool XevMenuController::pointInside(const QPointF &point, const QEvent *event)
{
    const QPointF inBar = point - m_layout.contentFrame.topLeft() - m_layout.barFrame.topLeft();
    if (m_contentView && QRectF(QPointF(0, 0), m_layout.barFrame.size()).contains(inBar)) {
        qInfo().noquote() << "Touch in menu content view";
        return true;
    }
    if (event) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
        case QEvent::HoverMove:
        case QEvent::HoverEnter:
        case QEvent::HoverLeave:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return false;
        default:
            break;
        }
    }
    if (parentWidget())
        startFadeOut();
    return false;
}

void XevMenuController::didMoveToWindow()
{
    if (!window())
        return;
    setContentOpacity(0);
    ui::AnimationOptions options;
    options.duration = kMenuFadeDuration;
    m_fadeIn = ui::Animation::animate(this, 0.0, 1.0, options,
                                      [this](const QVariant &value) { setContentOpacity(value.toDouble()); });
}

void XevMenuController::setContentOpacity(double opacity)
{
    if (!m_contentView)
        return;
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_contentView->graphicsEffect())) {
        effect->setOpacity(opacity);
        // Only while fading: an opaque bar draws directly.
        effect->setEnabled(opacity < 1.0);
    }
}

void XevMenuController::startFadeOut()
{
    if (m_fadeOut)
        return;
    if (m_fadeIn)
        m_fadeIn->stop();
    double from = 1.0;
    if (auto *effect =
            m_contentView ? qobject_cast<QGraphicsOpacityEffect *>(m_contentView->graphicsEffect()) : nullptr)
        from = effect->opacity();
    ui::AnimationOptions options;
    options.duration = kMenuFadeDuration;
    m_fadeOut = ui::Animation::animate(
        this, from, 0.0, options, [this](const QVariant &value) { setContentOpacity(value.toDouble()); },
        [this](bool finished) {
            if (!finished)
                return;
            removeFromSuperview();
            notifyDidHide();
        });
}

void XevMenuController::cancelFades()
{
    // Stopped fades leave the menu where it is and tell nobody.
    if (m_fadeIn)
        m_fadeIn->stop();
    if (m_fadeOut)
        m_fadeOut->stop();
    m_fadeIn = nullptr;
    m_fadeOut = nullptr;
}

void XevMenuController::notifyDidHide()
{
    if (XevMenuControllerDelegate *d = delegate())
        d->menuDidHide();
}

void XevMenuController::removeFromSuperview()
{
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    if (m_pan)
        m_pan->cancel();
    if (!parentWidget())
        return;
    hide();
    setParent(nullptr);
}

void XevMenuController::addToKeyWindow()
{
    setParent(m_keyWindow);
    setGeometry(roundRect(windowBounds()));
    raise();
    show();
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    didMoveToWindow();
}

bool XevMenuController::isInContent(const QWidget *widget) const
{
    return m_contentView && (widget == m_contentView || m_contentView->isAncestorOf(widget));
}

void XevMenuController::feedPan(QEvent *event, QWidget *widget)
{
    if (!m_pan || !m_contentView)
        return;
    auto *mouse = static_cast<QMouseEvent *>(event);
    ui::TouchInput input;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return;
        input.phase = ui::TouchInput::Phase::began;
        break;
    case QEvent::MouseMove:
        if (!(mouse->buttons() & Qt::LeftButton))
            return;
        input.phase = ui::TouchInput::Phase::moved;
        break;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton)
            return;
        input.phase = ui::TouchInput::Phase::ended;
        break;
    default:
        return;
    }
    input.position = widget->mapTo(m_contentView, mouse->position());
    input.timestamp = static_cast<double>(mouse->timestamp()) / 1000.0;
    input.type = ui::touchTypeForDevice(mouse->device());
    m_pan->handleTouch(input);
}

bool XevMenuController::eventFilter(QObject *watched, QEvent *event)
{
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (isInContent(widget))
            feedPan(event, widget);
        const auto *mouse = static_cast<QMouseEvent *>(event);
        pointInside(mapFromGlobal(mouse->globalPosition()), event);
        break;
    }
    case QEvent::MouseMove:
        if (isInContent(widget))
            feedPan(event, widget);
        break;
    case QEvent::MouseButtonRelease: {
        if (!isInContent(widget))
            break;
        const bool panning = m_pan && (m_pan->state() == ui::GestureState::began ||
                                       m_pan->state() == ui::GestureState::changed);
        feedPan(event, widget);
        if (panning) {
            // A swipe is not a click on the button it started on.
            if (auto *button = qobject_cast<XevMenuButton *>(widget)) {
                button->setDown(false);
                button->setHighlighted(false);
            }
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace components
