/*
 * Keeps the map of loaded item views in step with the scroll position. Setting a data source leads
 * to reloadData, which reads the count, releases old views, requests layout and jumps to the
 * starting item. loadUnloadItemViews then works out the visible indices, sends views that left the
 * window to the reuse pool and asks the data source for the ones that are absent. A loaded view
 * sits in a container, and the container's parent tells whether it is on screen or waiting in the
 * hidden widget.
 */
#include "ui/components/carousel/CircularCarousel.h"

#include "platform/foundation/TimingLog.h"
#include "platform/ui/Animation.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/GestureEventFilter.h"
#include "ui/components/carousel/CarouselAnimator.h"
#include "ui/components/carousel/CircularCarouselItemContainer.h"

#include <QEvent>

#include <algorithm>

namespace components {

std::optional<CircularCarouselOption> circularCarouselOptionFromRaw(int raw)
{
    if (raw < 0 || raw > int(CircularCarouselOption::MaxScale))
        return std::nullopt;
    return CircularCarouselOption(raw);
}

CircularCarousel::CircularCarousel(QWidget *parent) : QWidget(parent), m_clock(&foundation::mediaTime)
{
    // Created before setUp, which already lowers this widget.
    m_detachedContainers = new QWidget(this);
    m_detachedContainers->hide();
    m_timer = new ui::DisplayLink([this](double) { step(); }, this);
    // Going through now() rather than copying m_clock lets a later setClock reach the timer too.
    m_timer->setClock([this] { return now(); });
    m_animator = std::make_unique<EventLoopCarouselAnimator>(
        this, [this](const ui::AnimationOptions *options) { setTransitionOptions(options); });
    setUp();
}

CircularCarousel::~CircularCarousel() = default;

void CircularCarousel::setUp()
{
    delete m_contentView;
    m_contentView = new QWidget(this);
    m_contentView->setGeometry(rect());
    // These pointers are cleared together with the old content view, so none refers to a
    // recogniser from before the new filter.
    m_panGesture = nullptr;
    m_tapGesture = nullptr;
    m_swipeLeftGesture = nullptr;
    m_swipeRightGesture = nullptr;
    m_gestures = new ui::GestureEventFilter(m_contentView);
    setPanEnabled(false);
    setTapEnabled(true);
    setSwipeEnabled(true);
    m_detachedContainers->lower();
    if (dataSource())
        reloadData();
}

void CircularCarousel::setClock(Clock clock)
{
    // An empty function falls back to the media clock, because calling an empty std::function
    // throws.
    m_clock = clock ? std::move(clock) : Clock(&foundation::mediaTime);
}

double CircularCarousel::now() const
{
    return m_clock();
}

void CircularCarousel::setAnimator(std::unique_ptr<CarouselAnimator> animator)
{
    // Null is ignored and the current animator stays, so m_animator is never emptied here.
    if (animator)
        m_animator = std::move(animator);
}

void CircularCarousel::setTransitionOptions(const ui::AnimationOptions *options)
{
    // The options are copied, so the caller's object need only last for this call; null ends the
    // transition state.
    m_transition = options ? std::make_unique<ui::AnimationOptions>(*options) : nullptr;
}

// Delegate and data source.

CircularCarouselDelegate *CircularCarousel::delegate() const
{
    return m_delegate.get();
}

void CircularCarousel::setDelegate(CircularCarouselDelegate *delegate)
{
    m_delegate = delegate;
    if (this->delegate() && dataSource())
        setNeedsLayout();
}

CircularCarouselDataSource *CircularCarousel::dataSource() const
{
    return m_dataSource.get();
}

void CircularCarousel::setDataSource(CircularCarouselDataSource *dataSource)
{
    m_dataSource = dataSource;
    // Setting null reloads nothing: the count and the loaded views stay as they were.
    if (this->dataSource())
        reloadData();
}

bool CircularCarousel::optionBool(CircularCarouselOption option, bool defaultValue)
{
    CircularCarouselDelegate *d = delegate();
    if (!d)
        return defaultValue;
    const QVariant answer = d->carouselValueForOption(*this, option, QVariant(defaultValue));
    return answer.canConvert<bool>() ? answer.toBool() : defaultValue;
}

qint64 CircularCarousel::optionInteger(CircularCarouselOption option, qint64 defaultValue)
{
    CircularCarouselDelegate *d = delegate();
    if (!d)
        return defaultValue;
    bool ok = false;
    const qint64 value = d->carouselValueForOption(*this, option, QVariant(defaultValue)).toLongLong(&ok);
    return ok ? value : defaultValue;
}

double CircularCarousel::optionReal(CircularCarouselOption option, double defaultValue)
{
    CircularCarouselDelegate *d = delegate();
    if (!d)
        return defaultValue;
    bool ok = false;
    const double value = d->carouselValueForOption(*this, option, QVariant(defaultValue)).toDouble(&ok);
    return ok ? value : defaultValue;
}

void CircularCarousel::notifyWillBeginScrollingAnimation()
{
    if (auto *d = delegate())
        d->carouselWillBeginScrollingAnimation(*this);
}

void CircularCarousel::notifyDidEndScrollingAnimation()
{
    if (auto *d = delegate())
        d->carouselDidEndScrollingAnimation(*this);
}

void CircularCarousel::notifyCurrentItemIndexDidChange(qint64 index)
{
    if (auto *d = delegate())
        d->carouselCurrentItemIndexDidChange(*this, index);
}

void CircularCarousel::notifyWillScrollToItem(qint64 index)
{
    if (auto *d = delegate())
        d->carouselWillScrollToItem(*this, index);
}

void CircularCarousel::notifyDidSelectItem(qint64 index)
{
    if (auto *d = delegate())
        d->carouselDidSelectItem(*this, index);
}

bool CircularCarousel::askShouldSelectItem(qint64 index)
{
    auto *d = delegate();
    // Without a delegate every item may be selected, matching the delegate's own default answer.
    return !d || d->carouselShouldSelectItem(*this, index);
}

double CircularCarousel::askItemSpacingAtOffset(double offset)
{
    auto *d = delegate();
    return d ? d->carouselItemSpacingAtOffset(*this, offset) : 1.0;
}

// Indices.

qint64 CircularCarousel::currentItemIndex() const
{
    return indexing().currentItemIndex(m_scrollOffset);
}

qint64 CircularCarousel::clampedIndex(qint64 index) const
{
    return indexing().clampedIndex(index);
}

double CircularCarousel::clampedOffset(double offset) const
{
    return indexing().clampedOffset(offset);
}

void CircularCarousel::setScrollOffset(double offset)
{
    // The flags drop even when the offset is unchanged, so passing the current value simply stops
    // a scroll or fling; sorting and didScroll run only on a real change.
    m_scrolling = false;
    m_decelerating = false;
    m_startOffset = m_scrollOffset;
    m_endOffset = m_scrollOffset;
    if (m_scrollOffset - offset != 0) {
        m_scrollOffset = offset;
        depthSortViews();
        didScroll();
    }
}

// Item views and reuse.

CircularCarouselItemContainer *CircularCarousel::containerOf(const QWidget *itemView) const
{
    if (!itemView)
        return nullptr;
    // The cast gives null for a view whose parent is not a container, such as one not yet wrapped.
    return qobject_cast<CircularCarouselItemContainer *>(itemView->parentWidget());
}

void CircularCarousel::detachContainer(CircularCarouselItemContainer *container)
{
    // Only a container on screen is moved; one already detached stays where it is.
    if (!container || container->parentWidget() != m_contentView)
        return;
    container->setParent(m_detachedContainers);
}

void CircularCarousel::releaseView(QWidget *view)
{
    if (!view)
        return;
    // Deleting the container takes its child view along. A bare view is deleted only while it sits
    // under one of the carousel's own widgets; one that has been given another parent is left
    // alone. deleteLater postpones the deletion, so code still running with the view can finish.
    if (auto *container = containerOf(view))
        container->deleteLater();
    else if (view->parentWidget() == m_contentView || view->parentWidget() == m_detachedContainers)
        view->deleteLater();
}

void CircularCarousel::reloadData()
{
    for (const auto &[index, view] : m_itemViews)
        detachContainer(containerOf(view));
    if (!dataSource())
        return;
    m_numberOfVisibleItems = 0;
    // A negative count from the data source is treated as no items.
    m_numberOfItems = std::max<qint64>(dataSource()->carouselNumberOfItems(*this), 0);
    // Dropped views are released, not reused.
    const std::map<qint64, QWidget *> dropped = std::exchange(m_itemViews, {});
    // Map and pool are both emptied before anything is released, so no lookup can return a view
    // that is due for deletion.
    const std::vector<QWidget *> pooled = std::exchange(m_itemViewPool, {});
    for (const auto &[index, view] : dropped)
        releaseView(view);
    for (QWidget *view : pooled)
        releaseView(view);
    setNeedsLayout();
    // An empty carousel has no starting item, so the data source is not asked for one.
    if (m_numberOfItems > 0)
        scrollToItem(dataSource()->carouselStartingItemIndex(*this), 0.0);
}

QWidget *CircularCarousel::loadItemView(qint64 index)
{
    CircularCarouselDataSource *source = dataSource();
    if (!source)
        return nullptr;
    QWidget *reusable = nullptr;
    if (!m_itemViewPool.empty()) {
        // The view that has waited longest is offered first, and it leaves the pool before the
        // data source is called, so it cannot be offered twice.
        reusable = m_itemViewPool.front();
        m_itemViewPool.erase(m_itemViewPool.begin());
    }
    QWidget *view = source->carouselViewForItem(*this, index, reusable);
    // A pooled view the data source passed over is no longer needed.
    if (reusable && reusable != view && !indexOfItemView(reusable))
        releaseView(reusable);
    // Nothing is recorded for a null view, so the index stays unloaded and a later load pass asks
    // for it again.
    if (!view)
        return nullptr;
    m_itemViews[index] = view;
    // Read before containerViewForItemView, since wrapping the view can change its parent and the
    // old container could no longer be found through it.
    CircularCarouselItemContainer *old = containerOf(view);
    CircularCarouselItemContainer *container = containerViewForItemView(view);
    // A reused view leaves its old, detached container behind.
    if (old && old != container)
        old->deleteLater();
    container->setParent(m_contentView);
    container->raise();
    transformItemView(view, index);
    return view;
}

void CircularCarousel::loadUnloadItemViews()
{
    updateItemWidth();
    // The count must be current before the window below is built from it.
    updateNumberOfVisibleItems();
    std::vector<qint64> visible;
    for (const auto &item : indexing().visibleWindow(m_scrollOffset, m_numberOfVisibleItems)) {
        // Fully transparent items are not loaded. With wrapping, a window of 5 over 3 items
        // repeats indices, and the search keeps each one once.
        if (alphaForItem(item.offset) != 0 &&
            std::find(visible.begin(), visible.end(), item.index) == visible.end())
            visible.push_back(item.index);
    }
    std::map<qint64, QWidget *> kept;
    std::vector<QWidget *> dropped;
    for (const auto &[index, view] : m_itemViews) {
        if (std::find(visible.begin(), visible.end(), index) != visible.end())
            kept.emplace(index, view);
        else
            dropped.push_back(view);
    }
    m_itemViews = std::move(kept);
    // Dropped views are queued before the loading loop, so they can be reused in the same pass.
    // With items 0 to 4 loaded and 1 to 5 visible, view 0 goes to the pool and can be offered for
    // item 5.
    for (QWidget *view : dropped) {
        queueWithItemView(view);
        detachContainer(containerOf(view));
    }
    for (qint64 index : visible) {
        if (!m_itemViews.count(index))
            loadItemView(index);
    }
}

QWidget *CircularCarousel::itemViewAtIndex(qint64 index) const
{
    const auto it = m_itemViews.find(index);
    return it == m_itemViews.end() ? nullptr : it->second;
}

// Compares pointers one by one, as the map is keyed by index; a view in the pool is not found.
std::optional<qint64> CircularCarousel::indexOfItemView(const QWidget *view) const
{
    for (const auto &[index, item] : m_itemViews) {
        if (item == view)
            return index;
    }
    return std::nullopt;
}

void CircularCarousel::setItemView(QWidget *view, qint64 index)
{
    if (view)
        m_itemViews[index] = view;
    else
        m_itemViews.erase(index);
}

void CircularCarousel::removeViewAtIndex(qint64 index)
{
    // Only the map changes: with 1, 2 and 3 loaded, removing 2 leaves 1 and the former 3 as 2. The
    // removed view is neither queued nor deleted, so a caller that needs it must fetch it first.
    m_itemViews = mapRemovingIndex(m_itemViews, index);
}

void CircularCarousel::insertView(QWidget *view, qint64 index)
{
    // The gap is opened first; storing the view directly would overwrite the one already at this
    // index. A null view leaves the gap empty.
    m_itemViews = mapOpeningIndex(m_itemViews, index);
    setItemView(view, index);
}

void CircularCarousel::queueWithItemView(QWidget *view)
{
    // A view enters the pool at most once; a duplicate entry could hand the same widget to two
    // items.
    if (view && std::find(m_itemViewPool.begin(), m_itemViewPool.end(), view) == m_itemViewPool.end())
        m_itemViewPool.push_back(view);
}

bool CircularCarousel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A posted layout request runs the pending pass here, and the event still goes on to
        // QWidget afterwards.
        layoutIfNeeded();
        break;
    case QEvent::ParentChange:
        didMoveToSuperview();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

}  // namespace components
