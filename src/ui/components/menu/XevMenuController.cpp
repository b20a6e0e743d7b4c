/*
 * Shows a bar of text buttons, split into pages when needed, with an arrow towards a target
 * rectangle. Callers add items and set the target, then setMenuVisible lays everything out,
 * attaches the menu to the target's window and fades it in. The content view is a thin widget that
 * passes painting and mouse input back to the controller, which draws the buttons and the arrow
 * itself and finds the button under the pointer. Hiding runs through a fade-out that detaches the
 * menu and then tells the delegate. Having a parent widget is what counts as being shown.
 */
#include "ui/components/menu/XevMenuController.h"

#include "platform/ui/Animation.h"
#include "platform/ui/GestureEventFilter.h"
#include "platform/ui/PanGestureRecognizer.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QtDebug>

#include <cmath>

namespace components {

QColor menuDefaultColor()
{
    return QColor::fromRgbF(0.161f, 0.161f, 0.161f, 1.0f);
}

// The application font is read at the first call and kept, so a later change of that font has no
// effect here, and the application object must exist by then.
const QFont &menuFont()
{
    static const QFont font = [] {
        QFont f = QApplication::font();
        f.setPixelSize(static_cast<int>(kMenuFontSize));
        return f;
    }();
    return font;
}

// Draws the picture for one of three known names; any other name gives a null image, which
// XevMenuButton::paint skips.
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
    // Set before the painter opens, so that the drawing below is in points while the image has
    // twice as many pixels each way.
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
    // The sign decides which way the chevron points: the middle point lies at cx + dx, so -3 puts
    // the tip on the left and 3 on the right.
    const double dx = left ? -3.0 : 3.0;
    painter.drawPolyline(
        QPolygonF({QPointF(cx - dx, cy - 6), QPointF(cx + dx, cy), QPointF(cx - dx, cy + 6)}));
    return image;
}

namespace {

// Rounds position and size separately and turns a negative size into 0. For example x 0.4 with
// width 10.4 becomes 0 and 10, so the right edge is not itself the rounded edge. Where nothing may
// be cut off, the code below uses toAlignedRect, which grows the rectangle instead.
QRect roundRect(const QRectF &rect)
{
    return QRect(static_cast<int>(std::lround(rect.x())), static_cast<int>(std::lround(rect.y())),
                 std::max(0, static_cast<int>(std::lround(rect.width()))),
                 std::max(0, static_cast<int>(std::lround(rect.height()))));
}

// Fills `area` with `image` stretched over `frame`.
void fillWithImage(QPainter &painter, const QPainterPath &area, const QImage &image, const QRectF &frame)
{
    QImage texture = image;
    // With the ratio at 1 the brush works in the image's own pixels, which is what the scale below
    // assumes.
    texture.setDevicePixelRatio(1);
    QBrush brush(texture);
    QTransform transform;
    transform.translate(frame.x(), frame.y());
    // A texture 80 pixels wide on a frame 40 wide is scaled by 0.5. The scale applies to the
    // texture before the translation does, so its corner lands on the frame's corner. The image
    // must not be null, as its size is the divisor; the caller checks that.
    transform.scale(frame.width() / texture.width(), frame.height() / texture.height());
    brush.setTransform(transform);
    painter.fillPath(area, brush);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------

void XevMenuButton::setBackgroundImages(const QImage &normal, const QImage &highlighted,
                                        const QImage &disabled)
{
    m_normalImage = normal;
    m_highlightedImage = highlighted;
    m_disabledImage = disabled;
}

void XevMenuButton::setHighlighted(bool highlighted)
{
    // This guard protects m_restingColor: highlighting twice would otherwise save the grey as the
    // resting colour, and the button would stay grey after release.
    if (m_highlighted == highlighted)
        return;
    // Grey while pressed; afterwards the button gets its own colour back.
    if (highlighted) {
        m_restingColor = m_backgroundColor;
        m_backgroundColor = QColor(Qt::gray);
    } else {
        m_backgroundColor = m_restingColor;
    }
    m_highlighted = highlighted;
}

void XevMenuButton::paint(QPainter &painter, const QPainterPath &outline) const
{
    if (m_hidden || m_frame.isEmpty())
        return;
    QPainterPath area;
    area.addRect(m_frame);
    // Clips to the bar's outline, so the buttons at its ends follow the rounded corners.
    area = area.intersected(outline);
    if (m_backgroundColor.isValid())
        painter.fillPath(area, m_backgroundColor);
    const QImage *image = &m_normalImage;
    // Disabled wins over highlighted, and a state without an image of its own falls back to the
    // normal image.
    if (!m_enabled && !m_disabledImage.isNull())
        image = &m_disabledImage;
    else if (m_highlighted && !m_highlightedImage.isNull())
        image = &m_highlightedImage;
    if (!image->isNull())
        fillWithImage(painter, area, *image, m_frame);
    if (!m_text.isEmpty()) {
        painter.setPen(m_titleColor);
        painter.setFont(m_font);
        const QFontMetricsF metrics(m_font);
        // Text too long for the frame less 4 points loses its middle, so its start and end stay
        // readable.
        const QString shown = metrics.elidedText(m_text, Qt::ElideMiddle, std::max(0.0, m_frame.width() - 4));
        painter.drawText(m_frame, Qt::AlignCenter, shown);
    }
}

// ---------------------------------------------------------------------------------------------------

void XevMenuArrow::renderArrow()
{
    m_pieceColor = color;
    const bool hasBlank = !blankRect.isEmpty();
    m_pieces = size.isEmpty()
                   ? QList<QPolygonF>()
                   : menuArrowPolygons(size, arrowDown, hasBlank, blankRect.left(), blankRect.right());
    const QSizeF scaled(size.width() * kArrowRenderScale, size.height() * kArrowRenderScale);
    if (scaled.toSize().isEmpty()) {
        m_image = {};
        return;
    }
    const QRectF blank(blankRect.x() * kArrowRenderScale, blankRect.y() * kArrowRenderScale,
                       blankRect.width() * kArrowRenderScale, blankRect.height() * kArrowRenderScale);
    QImage image(scaled.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (const QPolygonF &polygon :
         menuArrowPolygons(scaled, arrowDown, hasBlank, blank.left(), blank.right()))
        painter.drawPolygon(polygon);
    // Drawing must be finished before the image is shared with m_image.
    painter.end();
    if (hasBlank)
        qInfo().noquote() << blank.width();
    m_image = image;
}

void XevMenuArrow::paint(QPainter &painter, const QRectF &frame) const
{
    painter.save();
    painter.translate(frame.topLeft());
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_pieceColor);
    for (const QPolygonF &piece : m_pieces)
        painter.drawPolygon(piece);
    painter.restore();
}

// ---------------------------------------------------------------------------------------------------

// The bar and the arrow: paints them and hands its mouse input to the menu.
class XevMenuContentView : public QWidget {
public:
    explicit XevMenuContentView(XevMenuController *menu) : QWidget(menu), m_menu(menu)
    {
        // Keeps mouse events on the bar from travelling on to the controller and the window that
        // holds it.
        setAttribute(Qt::WA_NoMousePropagation);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_menu->paintContent(painter);
    }
    // The second press of a double click comes here as well, because QWidget's default
    // double-click handler calls mousePressEvent.
    void mousePressEvent(QMouseEvent *event) override { m_menu->pressInContent(*event); }
    void mouseMoveEvent(QMouseEvent *event) override { m_menu->moveInContent(*event); }
    void mouseReleaseEvent(QMouseEvent *event) override { m_menu->releaseInContent(*event); }

private:
    XevMenuController *m_menu;
};

// ---------------------------------------------------------------------------------------------------

XevMenuController &XevMenuController::shared()
{
    // While shown, the menu is a child of the target's window and is destroyed with it. The
    // QPointer then turns null and the next call makes a new, empty menu, so callers should not
    // keep the reference.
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
    // Falls back to the target's own window when no general bounds are known.
    if (bounds.isEmpty() && m_keyWindow)
        return QRectF(m_keyWindow->rect());
    return bounds;
}

void XevMenuController::createParts()
{
    createContentView();
    createScrollButtons();
    // A fresh arrow has lost the direction set by setTargetRect, so after resetMenu the target is
    // to be set again before the menu is shown.
    m_arrowView = XevMenuArrow();
    m_arrowView.color = m_menuColor;
}

void XevMenuController::createContentView()
{
    m_contentView = new XevMenuContentView(this);
    m_contentView->show();
    m_contentOpacity = 1.0;
    m_pan = std::make_unique<ui::PanGestureRecognizer>();
    m_pan->addAction([this](ui::GestureRecognizer &recognizer) {
        contentViewPanned(recognizer.state(),
                          static_cast<ui::PanGestureRecognizer &>(recognizer).translation().x());
    });
}

void XevMenuController::createScrollButtons()
{
    m_scrollLeftButton = std::make_unique<XevMenuButton>();
    m_scrollLeftButton->setFrame(QRectF(0, 0, kScrollButtonWidth, kMenuButtonHeight));
    // There is no disabled picture for the left button, because showPage hides it where it
    // disables the right one.
    const QImage left = menuScrollButtonImage(QStringLiteral("Left_scroll_button"));
    m_scrollLeftButton->setBackgroundImages(left, left);

    m_scrollRightButton = std::make_unique<XevMenuButton>();
    const QImage right = menuScrollButtonImage(QStringLiteral("Right_scroll_button"));
    m_scrollRightButton->setBackgroundImages(
        right, right, menuScrollButtonImage(QStringLiteral("Right_scroll_button_disabled")));
}

XevMenuButton *XevMenuController::createMenuButton()
{
    // m_buttonStore owns the buttons; m_menuButtons, the page views and m_pressed hold plain
    // pointers into it and have to be cleared along with it.
    m_buttonStore.push_back(std::make_unique<XevMenuButton>());
    XevMenuButton *button = m_buttonStore.back().get();
    button->setBackgroundColor(m_menuColor);
    button->setTitleColor(Qt::white);
    button->setFont(menuFont());
    return button;
}

// Titles and actions are parallel lists joined by index. A new item appears at the next layout,
// not in a menu already shown.
void XevMenuController::addItem(const QString &title, std::function<void()> action)
{
    m_menuItems.append(title);
    m_menuActions.append(std::move(action));
}

void XevMenuController::resetMenu()
{
    // The order matters: the fades stop first so that none acts on the menu being taken apart, and
    // removeFromSuperview still cancels the pan, so it comes before m_pan is released. The
    // delegate is not told.
    cancelFades();
    removeFromSuperview();
    m_pan.reset();
    if (m_contentView) {
        m_contentView->hide();
        m_contentView->setParent(nullptr);
        // Later, as this may run inside one of its input handlers.
        m_contentView->deleteLater();
    }
    m_contentView = nullptr;
    m_pressed = nullptr;
    // The page views went with the old bar.
    m_menuPageViews.clear();
    m_pager = MenuPager();
    m_menuItems.clear();
    m_menuActions.clear();
    m_menuButtons.clear();
    m_buttonStore.clear();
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
    // Only the corner is mapped to window coordinates; the size is taken over as it is.
    const QRectF inWindow(view->mapTo(m_keyWindow, rect.topLeft()), rect.size());
    const MenuTarget target = placeMenuTarget(inWindow, 0, windowBounds());
    m_targetPoint = target.targetPoint;
    m_arrowDown = target.arrowDown;
    m_arrowView.arrowDown = m_arrowDown;
}

void XevMenuController::setMenuVisible(bool visible)
{
    if (!visible) {
        if (parentWidget())
            startFadeOut();
        return;
    }
    // A menu already shown is taken away at once, without a fade, and then built anew. The
    // delegate hears of the hiding before the items are checked, so if it clears them there, no
    // menu appears.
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
    // The lists of plain pointers go before the store that owns the buttons.
    m_menuPageViews.clear();
    m_menuButtons.clear();
    m_buttonStore.clear();
    m_pressed = nullptr;
    m_pager = MenuPager();

    const QRectF bounds = windowBounds();
    m_layout = layoutMenuItems(menuItemWidths(m_menuItems, menuFont()), m_targetPoint, m_arrowDown, bounds);
    setGeometry(roundRect(bounds));
    // The content view covers the whole pixels the bar and the arrow touch; they are painted at their
    // exact, fractional places inside it.
    m_contentView->setGeometry(m_layout.contentFrame.toAlignedRect());
    m_arrowView.size = m_layout.arrowFrame.size();

    if (m_layout.paged)
        m_scrollRightButton->setFrame(m_layout.scrollRightFrame);
    m_scrollRightButton->setHidden(!m_layout.paged);
    for (const MenuPage &page : std::as_const(m_layout.pages)) {
        XevMenuPage pageView;
        pageView.frame = page.frame;
        pageView.hidden = !page.visible;
        for (const MenuButtonFrame &frame : page.buttons) {
            XevMenuButton *button = createMenuButton();
            button->setText(m_menuItems[frame.item]);
            // Button frames come relative to their page and are kept relative to the bar, as paint
            // and buttonAt expect: a button at x 10 on a page at x 30 ends up at 40.
            button->setFrame(frame.frame.translated(page.frame.topLeft()));
            pageView.buttons.append(button);
            // The position in this list later selects the action in menuButtonClicked, so the
            // pages have to list the items in the order they were added.
            m_menuButtons.append(button);
        }
        m_menuPageViews.append(pageView);
    }
    m_pager = MenuPager(static_cast<int>(m_layout.pages.size()));

    // Only the bar and the arrow take pointer input; everything else reaches the views below. The mask
    // is made of whole-pixel rectangles around them, so it cuts nothing off their smooth outlines.
    const QPointF content = m_layout.contentFrame.topLeft();
    QRegion mask(m_layout.barFrame.translated(content).toAlignedRect());
    mask += m_layout.arrowFrame.translated(content).toAlignedRect();
    setMask(mask);
    updateArrowBlankRect();
}

// The arrow's blank part depends on the current page, so this has to follow each page change as
// well as each layout.
void XevMenuController::updateArrowBlankRect()
{
    m_arrowView.blankRect = menuArrowBlankRect(m_layout, m_pager.pageIndex());
    m_arrowView.renderArrow();
    if (m_contentView)
        m_contentView->update();
}

void XevMenuController::showPage()
{
    for (int i = 0; i < m_menuPageViews.size(); ++i)
        m_menuPageViews[i].hidden = i != m_pager.pageIndex();
    m_scrollRightButton->setEnabled(m_pager.isRightEnabled());
    m_scrollLeftButton->setHidden(m_pager.isLeftHidden());
    updateArrowBlankRect();
}

void XevMenuController::scrollButtonClicked(XevMenuButton *sender)
{
    // Every sender but the right button, null included, means back. At the first or last page the
    // pager reports no turn and nothing is redrawn.
    const bool turned =
        sender && sender == m_scrollRightButton.get() ? m_pager.turnForward() : m_pager.turnBack();
    if (turned)
        showPage();
}

void XevMenuController::contentViewPanned(ui::GestureState state, double dx)
{
    if (state != ui::GestureState::Ended)
        return;
    // A drag to the right shows the previous page and one to the left the next; a distance exactly
    // at the limit does nothing.
    if (dx > kMenuSwipeDistance)
        scrollButtonClicked(m_scrollLeftButton.get());
    else if (dx < -kMenuSwipeDistance)
        scrollButtonClicked(m_scrollRightButton.get());
}

void XevMenuController::menuButtonClicked(XevMenuButton *sender)
{
    // A button that is no longer in the list gives -1 and is ignored.
    const qsizetype index = m_menuButtons.indexOf(sender);
    if (index < 0)
        return;
    // The action may reset the menu; keep it alive while it runs.
    const std::function<void()> action = m_menuActions.value(index);
    // The fade starts before the action runs, so an action that shows the menu again finds it
    // still attached, and setMenuVisible cancels this fade.
    if (parentWidget())
        startFadeOut();
    if (XevMenuControllerDelegate *d = delegate())
        d->menuWillPerformAction();
    if (action)
        action();
}

// More than a test: a point outside the bar also starts hiding the menu, unless the event is a
// move, release or similar follow-up. A missing event counts as a press. The arrow is not part of
// the bar, so a press on it hides the menu too.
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

// ---------------------------------------------------------------------------------------------------
// Drawing and input of the content view.

QPointF XevMenuController::barPointFromContentView(const QPointF &point) const
{
    // The content view sits on whole pixels while the layout is fractional, and this makes up the
    // difference. With the content frame at x 20.3 the view is at 20, so its point 5 is 4.7 in the
    // content frame. paintContent shifts the painter by the same amount the other way.
    const QPointF origin = m_contentView ? QPointF(m_contentView->pos()) : QPointF();
    return point + origin - m_layout.contentFrame.topLeft() - m_layout.barFrame.topLeft();
}

void XevMenuController::paintContent(QPainter &painter) const
{
    if (m_layout.pages.isEmpty() || m_contentOpacity <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(m_contentOpacity);
    painter.translate(m_layout.contentFrame.topLeft() - QPointF(m_contentView->pos()));

    painter.save();
    painter.translate(m_layout.barFrame.topLeft());
    QPainterPath outline;
    outline.addRoundedRect(QRectF(QPointF(0, 0), m_layout.barFrame.size()), kMenuCornerRadius,
                           kMenuCornerRadius);
    // The scroll buttons lie under the pages; the half-point gaps between buttons stay unpainted.
    m_scrollLeftButton->paint(painter, outline);
    m_scrollRightButton->paint(painter, outline);
    for (const XevMenuPage &page : m_menuPageViews) {
        if (page.hidden)
            continue;
        for (const XevMenuButton *button : page.buttons)
            button->paint(painter, outline);
    }
    // Drops the shift to the bar's corner, since the arrow's frame is relative to the content
    // frame; the opacity and the first shift stay.
    painter.restore();
    m_arrowView.paint(painter, m_layout.arrowFrame);
}

XevMenuButton *XevMenuController::buttonAt(const QPointF &barPoint) const
{
    for (const XevMenuPage &page : m_menuPageViews) {
        if (page.hidden)
            continue;
        for (XevMenuButton *button : page.buttons) {
            if (button->frame().contains(barPoint))
                return button;
        }
    }
    // Scroll buttons are tried after the visible page, matching the paint order, in which the page
    // lies on top of them.
    for (XevMenuButton *button : {m_scrollRightButton.get(), m_scrollLeftButton.get()}) {
        if (!button->isHidden() && button->isEnabled() && button->frame().contains(barPoint))
            return button;
    }
    return nullptr;
}

void XevMenuController::feedPan(const QMouseEvent &event, ui::TouchInput::Phase phase)
{
    if (!m_pan)
        return;
    ui::TouchInput input;
    input.phase = phase;
    input.position = event.position();
    // Qt gives milliseconds and the recognizer gets seconds: 1500 becomes 1.5.
    input.timestamp = static_cast<double>(event.timestamp()) / 1000.0;
    input.type = ui::touchTypeForDevice(event.device());
    m_pan->handleTouch(input);
}

void XevMenuController::pressInContent(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    feedPan(event, ui::TouchInput::Phase::Began);
    m_pressed = buttonAt(barPointFromContentView(event.position()));
    if (m_pressed) {
        m_pressed->setHighlighted(true);
        m_contentView->update();
    }
}

void XevMenuController::moveInContent(const QMouseEvent &event)
{
    if (!(event.buttons() & Qt::LeftButton))
        return;
    feedPan(event, ui::TouchInput::Phase::Moved);
    if (!m_pressed)
        return;
    const bool panning =
        m_pan && (m_pan->state() == ui::GestureState::Began || m_pan->state() == ui::GestureState::Changed);
    // A button stays pressed only while the pointer is over it and no swipe has begun.
    const bool over = !panning && m_pressed->frame().contains(barPointFromContentView(event.position()));
    if (over != m_pressed->isHighlighted()) {
        m_pressed->setHighlighted(over);
        m_contentView->update();
    }
}

void XevMenuController::releaseInContent(const QMouseEvent &event)
{
    if (event.button() != Qt::LeftButton)
        return;
    // Read before the end of the touch is fed to the recognizer below, as that can change its
    // state.
    const bool panning =
        m_pan && (m_pan->state() == ui::GestureState::Began || m_pan->state() == ui::GestureState::Changed);
    // Cleared before any handler runs, because an action may reset the menu and destroy the
    // button.
    XevMenuButton *pressed = std::exchange(m_pressed, nullptr);
    if (pressed) {
        pressed->setHighlighted(false);
        m_contentView->update();
    }
    // The pan may turn the page, which makes new buttons: what was pressed is decided before.
    const bool clicked =
        pressed && !panning && pressed->frame().contains(barPointFromContentView(event.position()));
    feedPan(event, ui::TouchInput::Phase::Ended);
    // A swipe is not a click on the button it started on.
    if (!clicked)
        return;
    if (pressed == m_scrollLeftButton.get() || pressed == m_scrollRightButton.get())
        scrollButtonClicked(pressed);
    else
        menuButtonClicked(pressed);
}

// ---------------------------------------------------------------------------------------------------

void XevMenuController::didMoveToWindow()
{
    if (!window())
        return;
    // Starts from fully clear, so the menu does not flash at full strength before the first
    // animation step.
    setContentOpacity(0);
    ui::AnimationOptions options;
    options.duration = kMenuFadeDuration;
    m_fadeIn = ui::Animation::animate(this, 0.0, 1.0, options,
                                      [this](const QVariant &value) { setContentOpacity(value.toDouble()); });
}

void XevMenuController::setContentOpacity(double opacity)
{
    m_contentOpacity = opacity;
    if (m_contentView)
        m_contentView->update();
}

void XevMenuController::startFadeOut()
{
    // While a fade-out is under way further requests do nothing, so it neither starts over nor
    // reports twice.
    if (m_fadeOut)
        return;
    if (m_fadeIn)
        m_fadeIn->stop();
    ui::AnimationOptions options;
    options.duration = kMenuFadeDuration;
    m_fadeOut = ui::Animation::animate(
        this, m_contentOpacity, 0.0, options,
        [this](const QVariant &value) { setContentOpacity(value.toDouble()); },
        [this](bool finished) {
            // A stopped fade must neither detach the menu nor notify; cancelFades relies on this.
            if (!finished)
                return;
            // Detached first, so the delegate finds the menu gone and may show it again from its
            // callback.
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

// Detaches the menu without deleting it, so it can be shown again. The event filter and the pan
// are dealt with even when there is no parent.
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
    // The parent is set first because the geometry is relative to it, and setParent hides the
    // widget, which makes the show below necessary.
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

bool XevMenuController::eventFilter(QObject *watched, QEvent *event)
{
    // A press is delivered to the native window object as well as to widgets; handling widgets
    // alone avoids counting it for both.
    if (!watched->isWidgetType())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Called for its hiding effect, so the result is not used. An ignored press may come by
        // again for parent widgets, which the check in startFadeOut absorbs.
        pointInside(mapFromGlobal(mouse->globalPosition()), event);
        break;
    }
    default:
        break;
    }
    // The event is never consumed, so a press outside the bar hides the menu and still reaches the
    // widget under it.
    return false;
}

}  // namespace components
