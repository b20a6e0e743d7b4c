/*
 * Shows pages side by side in m_content, which slides beneath m_viewport according to m_offset.
 * Drags, wheel steps and arrow keys change the offset directly or through scrollToPage(), and a
 * finished movement ends in pageSettled(), which updates the dots, emits pageChanged and asks the
 * owner for images. configurePages() builds the row and then settles it, while layoutSubviews()
 * resizes it without settling. m_lastReportedPage links the two: it prevents repeated signals and
 * tells a resize which page to keep in view.
 */
#include "ui/components/slider/PhotoSliderView.h"

#include "ui/components/indicators/ScrollingPageControl.h"
#include "ui/components/slider/SliderPaging.h"
#include "ui/components/views/ImageThumbView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace components {

namespace {
// A drag further than this share of a page turns the page even when it is let go before halfway.
constexpr double kTurnShare = 0.2;
// Wheel travel (in eighths of a degree) that turns one page.
constexpr double kWheelPerPage = 120;
}  // namespace

PhotoSliderView::PhotoSliderView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_viewport = new QWidget(this);
    m_viewport->setAttribute(Qt::WA_TranslucentBackground);
    m_viewport->installEventFilter(this);
    m_content = new QWidget(m_viewport);
    m_content->setAttribute(Qt::WA_TranslucentBackground);
    m_pageControl = new ScrollingPageControl(this);
}

PhotoSliderView::~PhotoSliderView() = default;

void PhotoSliderView::configurePages(int count, ImageCallback callback)
{
    count = std::max(count, 0);
    if (m_glide)
        m_glide->stop();
    // Everything in the row goes, views the owner put there included.
    for (QObject *child : m_content->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            delete widget;
    }
    m_imageCallback = std::move(callback);
    m_imageViews.clear();
    // A slider not shown yet has had no resize event: place the row for its present size first.
    placeRow();
    const int w = pageWidth();
    const int h = m_viewport->height();
    for (int i = 0; i < count; ++i) {
        auto *view = new ImageThumbView(m_content);
        view->setIsRoundRect(true);
        view->setContentMode(PlainImageView::ContentMode::ScaleAspectFill);
        view->setGeometry(i * w, 0, w, h);
        view->show();
        m_imageViews.append(view);
    }
    m_content->resize(w * count, h);
    // Clamps the old offset to the new row: with pages 300 wide, going from three pages to two
    // brings offset 600 back to 300.
    setContentOffset(m_offset);
    m_pageControl->setPages(count);
    // Forgetting the reported page makes pageSettled() emit pageChanged even when the new row
    // rests on the same page number.
    m_lastReportedPage = -1;
    pageSettled();
}

int PhotoSliderView::pageWidth() const
{
    return m_viewport->width();
}

double PhotoSliderView::contentOffset() const
{
    return m_offset;
}

void PhotoSliderView::setContentOffset(double x)
{
    // The last page must still fill the viewport: three pages of 300 make a row of 900, so the
    // offset stops at 600 and the row at x = -600. A row no wider than the viewport cannot move.
    const double most = std::max(0, m_content->width() - pageWidth());
    m_offset = std::isfinite(x) ? std::clamp(x, 0.0, most) : 0.0;
    m_content->move(-int(std::lround(m_offset)), 0);
}

// Falls back to 0 when there are no pages or no width, so callers that need to tell these cases
// apart must check for them first.
int PhotoSliderView::currentPage() const
{
    return sliderPageAt(contentOffset(), pageWidth(), int(m_imageViews.size())).value_or(0);
}

void PhotoSliderView::pageSettled()
{
    if (m_imageViews.isEmpty())
        return;
    const auto page = sliderPageAt(contentOffset(), pageWidth(), int(m_imageViews.size()));
    if (!page)
        return;
    m_pageControl->setSelectedPage(*page);
    // The signal is limited to real page changes, but the image requests below are made at every
    // settle, so a page still empty is asked for again.
    if (*page != m_lastReportedPage) {
        m_lastReportedPage = *page;
        emit pageChanged(*page);
    }
    const auto requests = sliderFillRequests(*page, int(m_imageViews.size()), [this](int i) {
        return !m_imageViews.at(i)->image().isNull();
    });
    for (const SliderFillRequest &request : requests) {
        if (!m_imageCallback)
            break;
        // A null view tells the owner that only the current page is being reported.
        m_imageCallback(request.currentPage, request.pageToFill,
                        request.needsImage ? m_imageViews.at(request.pageToFill) : nullptr);
    }
}

void PhotoSliderView::scrollToPage(int page, bool animated)
{
    if (m_imageViews.isEmpty())
        return;
    // Lets callers pass one step beyond either end: the left arrow on page 0 asks for -1 and stays
    // on 0.
    page = std::clamp(page, 0, int(m_imageViews.size()) - 1);
    const double target = double(page) * pageWidth();
    if (m_glide)
        m_glide->stop();
    // A distance under one pixel has nothing to animate, yet the row still has to settle so that
    // the images are requested.
    if (!animated || std::abs(target - contentOffset()) < 1) {
        setContentOffset(target);
        pageSettled();
        return;
    }
    auto *glide = new QVariantAnimation(this);
    glide->setStartValue(contentOffset());
    glide->setEndValue(target);
    glide->setDuration(kSettleMilliseconds);
    glide->setEasingCurve(QEasingCurve::OutCubic);
    connect(glide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setContentOffset(value.toDouble()); });
    // Stopping a glide midway does not emit finished, so the code that interrupts it has to bring
    // the row to rest itself: scrollToPage() moves on to its new target, and a mouse press leaves
    // that to the release.
    connect(glide, &QVariantAnimation::finished, this, &PhotoSliderView::pageSettled);
    m_glide = glide;
    // The animation deletes itself once stopped, and the QPointer m_glide then reads as null.
    glide->start(QAbstractAnimation::DeleteWhenStopped);
}

void PhotoSliderView::placeRow()
{
    m_viewport->setGeometry(0, 0, width(), std::max(0, height() - kPageControlHeight));
    m_pageControl->setGeometry(0, height() - kPageControlHeight, width(), kPageControlHeight);
}

void PhotoSliderView::layoutSubviews()
{
    placeRow();
    const int w = pageWidth();
    const int h = m_viewport->height();
    m_content->resize(w * int(m_imageViews.size()), h);
    for (int i = 0; i < m_imageViews.size(); ++i) {
        m_imageViews.at(i)->setGeometry(i * w, 0, w, h);
        m_imageViews.at(i)->layoutSubviews();
    }
    // Keep the page in view when the width changes.
    if (m_lastReportedPage >= 0 && !m_glide && !m_dragging)
        setContentOffset(double(m_lastReportedPage) * w);
}

void PhotoSliderView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void PhotoSliderView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        scrollToPage(currentPage() + (event->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PhotoSliderView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_viewport)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        if (m_glide)
            m_glide->stop();
        m_dragging = true;
        m_dragStartX = mouse->position().x();
        m_dragStartOffset = contentOffset();
        setFocus(Qt::MouseFocusReason);
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // Measured from the press rather than the previous move, so rounding cannot add up.
            // Moving the pointer left raises the offset: from x 200 to 140 adds 60.
            setContentOffset(m_dragStartOffset - (mouse->position().x() - m_dragStartX));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            settleAfterDrag();
            return true;
        }
        break;
    case QEvent::Wheel: {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint delta = wheel->angleDelta();
        // Takes the stronger axis, so vertical wheels and sideways swipes both work. Small steps
        // add up across events: four of 30 reach the 120 that turns a page.
        m_wheelAccumulated += std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
        if (std::abs(m_wheelAccumulated) >= kWheelPerPage) {
            const int step = m_wheelAccumulated > 0 ? -1 : 1;
            // Drops the surplus as well, so a single event of 240 turns one page, not two.
            m_wheelAccumulated = 0;
            scrollToPage(currentPage() + step);
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Chooses the page after a drag. With width 300 and a start at 300, letting go at 370 is still
// nearest page 1, but 70 exceeds the 60 of kTurnShare, so page 2 is chosen; letting go at 350
// returns to page 1.
void PhotoSliderView::settleAfterDrag()
{
    const int w = pageWidth();
    if (w <= 0 || m_imageViews.isEmpty())
        return;
    const int startPage = int(std::lround(m_dragStartOffset / w));
    const double moved = contentOffset() - m_dragStartOffset;
    int target = currentPage();
    // Applies only while the nearest page is still the starting one. A drag past halfway has
    // already changed the target, and another step would skip a page.
    if (target == startPage && std::abs(moved) > kTurnShare * w)
        target += moved > 0 ? 1 : -1;
    scrollToPage(target);
}

}  // namespace components
