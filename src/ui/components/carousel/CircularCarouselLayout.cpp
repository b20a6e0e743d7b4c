// Geometry of the carousel: slot width, the number of indices considered, and each container's
// opacity, position, scale and stacking.

#include "ui/components/carousel/CircularCarousel.h"

#include "platform/ui/AnimationCurve.h"
#include "ui/components/carousel/CircularCarouselItemContainer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QResizeEvent>

#include <algorithm>

namespace components {

// Gathers several requests into one layout pass: while one is pending, further calls post nothing.
// Qt takes ownership of the posted event.
void CircularCarousel::setNeedsLayout()
{
    if (m_layoutPending)
        return;
    m_layoutPending = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

// Performs a pending layout now instead of waiting for the posted event.
void CircularCarousel::layoutIfNeeded()
{
    if (!m_layoutPending)
        return;
    m_layoutPending = false;
    layoutSubviews();
}

void CircularCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The content view follows at once, while the items wait for the layout pass. The check covers
    // a resize that arrives before the content view exists.
    if (m_contentView)
        m_contentView->setGeometry(rect());
    setNeedsLayout();
}

void CircularCarousel::layoutSubviews()
{
    // Cleared at the start, so a request made during this layout is posted as a new one instead of
    // being swallowed.
    m_layoutPending = false;
    m_contentView->setGeometry(rect());
    layOutItemViews();
}

// Reads the options again and places everything. The order matters: the slot width has to be known
// before the number of visible items can be derived from it.
void CircularCarousel::layOutItemViews()
{
    if (!dataSource())
        return;
    m_wrapEnabled = optionBool(CircularCarouselOption::Wrap, m_wrapEnabled);
    updateItemWidth();
    updateNumberOfVisibleItems();
    m_prevScrollOffset = m_scrollOffset;
    m_offsetMultiplier = optionReal(CircularCarouselOption::OffsetMultiplier, 1.0);
    // A motion in progress is left to finish. Otherwise the row is brought to a whole item, or
    // just into range when there is no current item (-1).
    if (!m_scrolling && !m_decelerating) {
        const qint64 current = currentItemIndex();
        if (current == -1)
            setScrollOffset(clampedOffset(m_scrollOffset));
        else
            scrollToItem(current, 0.4);
    }
    // Needed even if the offset has not changed, because the new size or options still have to
    // reach the containers.
    didScroll();
}

// The present width is the fallback when the delegate gives none. With items but no views yet, the
// first one is loaded, and containerViewForItemView() can take a missing width from it.
void CircularCarousel::updateItemWidth()
{
    m_itemWidth = optionReal(CircularCarouselOption::ItemWidth, m_itemWidth);
    if (m_numberOfItems > 0 && m_itemViews.empty())
        loadItemView(0);
}

void CircularCarousel::updateNumberOfVisibleItems()
{
    const double spacing = optionReal(CircularCarouselOption::Spacing, 1.0);
    const qint64 count = carouselVisibleItemCount(width(), spacing, m_itemWidth);
    // The delegate's answer is taken as it is, except that a negative count means none.
    m_numberOfVisibleItems = std::max<qint64>(optionInteger(CircularCarouselOption::VisibleItems, count), 0);
}

double CircularCarousel::alphaForItem(double offset)
{
    CarouselFadeOptions fade;
    // The struct's own defaults serve as fallbacks, so an option the delegate does not answer
    // keeps its default.
    fade.fadeMin = optionReal(CircularCarouselOption::FadeMin, fade.fadeMin);
    fade.fadeMax = optionReal(CircularCarouselOption::FadeMax, fade.fadeMax);
    fade.fadeRange = optionReal(CircularCarouselOption::FadeRange, fade.fadeRange);
    fade.fadeMinAlpha = optionReal(CircularCarouselOption::FadeMinAlpha, fade.fadeMinAlpha);
    return carouselAlphaForOffset(offset, fade);
}

CarouselItemTransform CircularCarousel::transformForItemView(double offset)
{
    const double spacing = askItemSpacingAtOffset(offset);
    CarouselScaleOptions scale;
    scale.scaleFalloff = optionReal(CircularCarouselOption::ScaleFalloff, 1.0);
    scale.minScale = optionReal(CircularCarouselOption::MinScale, 1.0);
    scale.maxScale = optionReal(CircularCarouselOption::MaxScale, 1.0);
    return carouselTransformForOffset(offset, spacing, m_itemWidth, scale, m_viewPointOffset);
}

// Computes the state of one container from its distance to the scroll offset and hands it over in
// a single setState() call, so that opacity, position and scale change together.
void CircularCarousel::transformItemView(QWidget *view, qint64 index)
{
    const double offset = indexing().itemOffset(index, m_scrollOffset);
    CircularCarouselItemContainer *container = containerOf(view);
    CircularCarouselItemContainer::VisualState state;
    if (container) {
        // Starts from the existing state, so fields not set here are kept.
        state = container->state();
        state.opacity = alphaForItem(offset);
        state.centre =
            QPointF(width() * 0.5 + m_contentOffset.width(), height() * 0.5 + m_contentOffset.height());
        container->setInteractive(index == currentItemIndex());
    }
    const CarouselItemTransform transform = transformForItemView(offset);
    const bool showBackfaces = optionBool(CircularCarouselOption::ShowBackfaces, true);
    if (!container)
        return;
    state.transform = transform;
    // Hidden just when the item faces away and the delegate does not want backs shown.
    state.hidden = !(transform.facesViewer() || showBackfaces);
    // With transition options present the change is animated; with a null pointer it applies
    // immediately. This is how the blocks passed to the animator get their movement.
    container->setState(state, m_transition.get());
}

void CircularCarousel::transformItemViews()
{
    // A delegate may change the map while answering; work on a copy.
    const std::map<qint64, QWidget *> views = m_itemViews;
    for (const auto &[index, view] : views)
        transformItemView(view, index);
}

CircularCarouselItemContainer *CircularCarousel::containerViewForItemView(QWidget *view)
{
    // The first view defines the slot width when no option has. Later containers then share it,
    // whatever the width of their own views.
    if (m_itemWidth == 0)
        m_itemWidth = view->width();
    auto *container =
        new CircularCarouselItemContainer(view, QSizeF(m_itemWidth, view->height()), m_contentView);
    CircularCarouselItemContainer::VisualState state;
    // Transparent and centred until transformItemView() places it, so a new item does not flash up
    // in the wrong spot.
    state.opacity = 0;
    state.centre = QPointF(width() * 0.5, height() * 0.5);
    container->setState(state);
    return container;
}

// Returns the loaded views from back to front. The sort is stable and the map is ordered by index,
// so views of equal depth keep their index order and do not flicker.
std::vector<QWidget *> CircularCarousel::depthSortedItemViews() const
{
    std::vector<QWidget *> views;
    views.reserve(m_itemViews.size());
    for (const auto &[index, view] : m_itemViews)
        views.push_back(view);
    const CircularCarouselItemContainer *currentContainer = containerOf(itemViewAtIndex(currentItemIndex()));
    // Stays empty when the current item has no container, and the comparison then gets a null
    // pointer.
    std::optional<CarouselItemTransform> current;
    if (currentContainer)
        current = currentContainer->state().transform;
    std::stable_sort(views.begin(), views.end(), [&](QWidget *a, QWidget *b) {
        const auto *ca = containerOf(a);
        const auto *cb = containerOf(b);
        if (!ca || !cb)
            return false;
        return carouselGoesBehind(ca->state().transform, cb->state().transform,
                                  current ? &*current : nullptr);
    });
    return views;
}

// Each raise() puts a container above all raised before it, so the frontmost one, raised last,
// ends on top.
void CircularCarousel::depthSortViews()
{
    for (QWidget *view : depthSortedItemViews()) {
        if (auto *container = containerOf(view))
            container->raise();
    }
}

QWidget *CircularCarousel::itemViewAtPoint(const QPointF &point) const
{
    for (QWidget *view : depthSortedItemViews()) {
        const auto *container = containerOf(view);
        // Containers no longer in the content view are passed over, so an item already detached
        // does not take a tap.
        if (container && container->parentWidget() == m_contentView && container->hitTest(point))
            return view;
    }
    return nullptr;
}

}  // namespace components
