/*
 * Moves one wide content widget sideways behind the view, with page n standing at n * width().
 * Drags, wheel steps, arrow keys and glides all end in dragTo, which sets m_shouldEvaluate around
 * setOffset so that userScrolled can change the current page, tell the delegate and load the
 * neighbours. reloadPages calls setOffset without that flag, so a resize moves the row silently.
 * Mouse input arrives through an event filter that loadPage installs on the pages.
 */
#include "media/viewer/PaginatedScrollView.h"

#include "media/viewer/ViewableController.h"
#include "ui/components/slider/SliderPaging.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace media {

namespace {
// Pixels the pointer must travel before a press counts as a drag; a shorter move stays a click for
// the page.
constexpr double kDragSlop = 8;
// Share of the view's width beyond which a drag turns the page even if the row has not reached the
// next one.
constexpr double kTurnShare = 0.2;
}  // namespace

// No page is loaded here: that needs a data source and then reloadPages, which a resize also
// calls.
PaginatedScrollView::PaginatedScrollView(int currentPage, QWidget *parent)
    : QWidget(parent), m_currentPage(currentPage)
{
    setFocusPolicy(Qt::StrongFocus);
    m_content = new QWidget(this);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
}

PaginatedScrollView::~PaginatedScrollView() = default;

int PaginatedScrollView::contentWidth() const
{
    return m_content->width();
}

void PaginatedScrollView::reloadPages()
{
    // Every page leaves the row (kept, hidden, by the pager: the viewer's cache still holds it).
    for (QObject *child : m_content->children()) {
        if (auto *page = qobject_cast<ViewableController *>(child)) {
            page->removeEventFilter(this);
            page->hide();
            page->setParent(this);
        }
    }
    const int count = m_dataSource ? m_dataSource->pageCount() : 0;
    m_content->setGeometry(0, 0, count * width(), height());
    for (int page : {m_currentPage - 1, m_currentPage, m_currentPage + 1})
        loadPage(page);
    setOffset(double(m_currentPage) * width());
}

void PaginatedScrollView::loadPage(int page)
{
    if (!m_dataSource || page < 0 || page >= m_dataSource->pageCount())
        return;
    ViewableController *controller = m_dataSource->controllerForPage(page);
    // A page already in the row is left alone, so this can be called for the same page on every
    // scroll step.
    if (!controller || controller->parentWidget() == m_content)
        return;
    controller->setParent(m_content);
    controller->setGeometry(page * width(), 0, width(), height());
    controller->installEventFilter(this);
    // setParent hides a widget, so the page has to be shown again explicitly.
    controller->show();
}

bool PaginatedScrollView::isPageLoaded(int page) const
{
    if (!m_dataSource || page < 0 || page >= m_dataSource->pageCount())
        return false;
    // Pages carry no number here; one is recognised by its x position in the row.
    for (QObject *child : m_content->children()) {
        auto *controller = qobject_cast<ViewableController *>(child);
        if (controller && controller->geometry().x() == page * width())
            return true;
    }
    return false;
}

void PaginatedScrollView::setOffset(double x)
{
    // With no pages the content is narrower than the view; the lower bound of 0 keeps the clamp's
    // limits in order. Three pages of 400 pixels allow offsets from 0 to 800. An offset that is
    // not finite becomes 0.
    const double most = std::max(0, m_content->width() - width());
    m_offset = std::isfinite(x) ? std::clamp(x, 0.0, most) : 0.0;
    m_content->move(-int(std::lround(m_offset)), 0);
    if (m_shouldEvaluate)
        userScrolled();
}

void PaginatedScrollView::userScrolled()
{
    const int count = m_dataSource ? m_dataSource->pageCount() : 0;
    const auto page = components::sliderPageAt(m_offset, width(), count);
    if (!page)
        return;
    if (*page != m_currentPage) {
        const int old = m_currentPage;
        // Stored before the delegate is told, so currentPage() already gives the new page during
        // both calls.
        m_currentPage = *page;
        if (m_delegate) {
            m_delegate->pageBecameCurrent(*page);
            m_delegate->pageStoppedBeingCurrent(old);
        }
    }
    for (int p : {*page - 1, *page, *page + 1})
        loadPage(p);
}

void PaginatedScrollView::dragTo(double x)
{
    m_shouldEvaluate = true;
    setOffset(x);
    m_shouldEvaluate = false;
}

void PaginatedScrollView::turnToPage(int page, bool animated)
{
    const int count = m_dataSource ? m_dataSource->pageCount() : 0;
    if (count == 0)
        return;
    page = std::clamp(page, 0, count - 1);
    const double target = double(page) * width();
    // An earlier glide must end first, or two animations would pull the offset to different
    // targets.
    if (m_glide)
        m_glide->stop();
    if (!animated) {
        dragTo(target);
        return;
    }
    auto *glide = new QVariantAnimation(this);
    glide->setStartValue(m_offset);
    glide->setEndValue(target);
    glide->setDuration(kGlideMilliseconds);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    // Each step counts as a user move, so the delegate hears of the new page on the way, not when
    // the glide ends.
    connect(glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        dragTo(value.toDouble());
    });
    m_glide = glide;
    // The animation deletes itself once stopped; m_glide is a QPointer and then becomes null.
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void PaginatedScrollView::settleAfterDrag()
{
    const int w = width();
    if (w <= 0)
        return;
    const int startPage = int(std::lround(m_pressOffset / w));
    const double moved = m_offset - m_pressOffset;
    int target = components::sliderPageAt(m_offset, w, m_dataSource ? m_dataSource->pageCount() : 0).value_or(0);
    // With a width of 1000 and a press at offset 2000, a drag to 2250 that sliderPageAt still
    // counts as page 2 has moved 250, more than 200, and goes on to page 3. A smaller move glides
    // back. Past either end, turnToPage clamps the target.
    if (target == startPage && std::abs(moved) > kTurnShare * w)
        target += moved > 0 ? 1 : -1;
    turnToPage(target);
}

void PaginatedScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    reloadPages();
}

void PaginatedScrollView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        turnToPage(m_currentPage + (event->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaginatedScrollView::wheelEvent(QWheelEvent *event)
{
    // An ignored event goes on to the parent widget, which leaves Ctrl and wheel free for another
    // use.
    if (event->modifiers() & Qt::ControlModifier)
        return event->ignore();
    const QPoint delta = event->angleDelta();
    m_wheel += std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    // One notch of a usual wheel is 120; finer devices send less, so four events of 30 turn one
    // page. The sum then restarts at zero, so one large event still turns a single page.
    if (std::abs(m_wheel) >= 120) {
        const int step = m_wheel > 0 ? -1 : 1;
        m_wheel = 0;
        turnToPage(m_currentPage + step);
    }
}

bool PaginatedScrollView::eventFilter(QObject *watched, QEvent *event)
{
    auto *page = qobject_cast<ViewableController *>(watched);
    if (!page)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            // Screen coordinates are needed because the page moves with the drag; a position
            // relative to the page would shift under a still pointer.
            m_pressX = mouse->globalPosition().x();
            m_pressOffset = m_offset;
            setFocus(Qt::MouseFocusReason);
        }
        break;
    }
    case QEvent::MouseMove: {
        // Moves over a zoomed-in page do not drag the row; they are left to the page.
        if (!m_pressed || page->zoomScale() > 1.0)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const double moved = mouse->globalPosition().x() - m_pressX;
        if (!m_dragging && std::abs(moved) > kDragSlop) {
            m_dragging = true;
            if (m_glide)
                m_glide->stop();
        }
        if (m_dragging)
            dragTo(m_pressOffset - moved);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (m_pressed) {
            m_pressed = false;
            if (m_dragging) {
                m_dragging = false;
                settleAfterDrag();
            }
        }
        break;
    default:
        break;
    }
    // The filter only watches: the page still receives the mouse events handled above.
    return QWidget::eventFilter(watched, event);
}

}  // namespace media
