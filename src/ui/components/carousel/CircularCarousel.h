#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "ui/components/carousel/CarouselGeometry.h"
#include "ui/components/carousel/CarouselIndexing.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
struct AnimationOptions;
class DisplayLink;
class GestureEventFilter;
class GestureRecognizer;
class PanGestureRecognizer;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
enum class GestureState;
enum class SwipeDirection;
}  // namespace ui

namespace components {

class CarouselAnimator;
class CircularCarousel;
class CircularCarouselItemContainer;

// The tunable values the carousel asks its delegate for; the raw values are fixed.
enum class CircularCarouselOption {
    Wrap = 0,
    ShowBackfaces = 1,
    VisibleItems = 2,
    Reserved = 3,
    Spacing = 4,
    FadeMin = 5,
    FadeMax = 6,
    FadeRange = 7,
    FadeMinAlpha = 8,
    OffsetMultiplier = 9,
    ItemWidth = 10,
    ScaleFalloff = 11,
    MinScale = 12,
    MaxScale = 13,
};

// The option with that raw value; none outside 0...13.
std::optional<CircularCarouselOption> circularCarouselOptionFromRaw(int raw);

// Supplies the carousel's items. Item views handed to the carousel become its children; a view the
// carousel offers back for reuse may be returned again or ignored.
class CircularCarouselDataSource {
public:
    virtual ~CircularCarouselDataSource() = default;
    virtual qint64 carouselNumberOfItems(CircularCarousel &carousel) = 0;
    // The view for `item` (the section is always 0), given a view from the reuse pool or nullptr.
    virtual QWidget *carouselViewForItem(CircularCarousel &carousel, qint64 item, QWidget *reusingView) = 0;
    virtual qint64 carouselStartingItemIndex(CircularCarousel &carousel) = 0;
};

// Told of the carousel's motion and selection, and asked for its options. Every operation has a
// neutral default, so a delegate implements only what it cares about.
class CircularCarouselDelegate {
public:
    virtual ~CircularCarouselDelegate() = default;
    virtual void carouselWillBeginScrollingAnimation(CircularCarousel &) {}
    virtual void carouselDidEndScrollingAnimation(CircularCarousel &) {}
    virtual void carouselCurrentItemIndexDidChange(CircularCarousel &, qint64 index) {}
    virtual void carouselWillScrollToItem(CircularCarousel &, qint64 index) {}
    virtual void carouselReservedNotification(CircularCarousel &) {}
    virtual void carouselDidSelectItem(CircularCarousel &, qint64 index) {}
    // Answers with a value of the default's type (bool, qint64 or double); a delegate that does not
    // care about an option returns the default. An answer that does not convert counts as the default.
    virtual QVariant carouselValueForOption(CircularCarousel &, CircularCarouselOption,
                                            const QVariant &defaultValue)
    {
        return defaultValue;
    }
    virtual bool carouselShouldSelectItem(CircularCarousel &, qint64 index) { return true; }
    // Factor for the horizontal distance of an item at `offset` from the centre.
    virtual double carouselItemSpacingAtOffset(CircularCarousel &, double offset) { return 1.0; }
};

// A horizontal carousel: a row of item views centred on a current item, the others moved outwards,
// scaled and faded as the delegate's options say, optionally wrapping round. Tapping, swiping and
// (when enabled) dragging move it; it always comes to rest on a whole item. Only the item views that
// can be seen exist; the others are recycled through a pool.
//
// The class is spread over four files: this one and CircularCarousel.cpp (items, reuse, indices),
// CircularCarouselLayout.cpp (geometry), CircularCarouselAnimation.cpp (motion and the frame timer) and
// CircularCarouselGestures.cpp (input).
class CircularCarousel : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool wrapEnabled READ wrapEnabled WRITE setWrapEnabled)
    Q_PROPERTY(bool bounceEnabled READ bounceEnabled WRITE setBounceEnabled)
    Q_PROPERTY(bool tapEnabled READ tapEnabled WRITE setTapEnabled)
    Q_PROPERTY(bool swipeEnabled READ swipeEnabled WRITE setSwipeEnabled)
    Q_PROPERTY(bool panEnabled READ panEnabled WRITE setPanEnabled)
public:
    using Clock = std::function<double()>;

    explicit CircularCarousel(QWidget *parent = nullptr);
    ~CircularCarousel() override;

    // Neither is owned. When the object behind one is a QObject, the carousel forgets it once it is
    // destroyed. Set the delegate first, so that the reload triggered by the data source sees it.
    CircularCarouselDelegate *delegate() const;
    void setDelegate(CircularCarouselDelegate *delegate);
    CircularCarouselDataSource *dataSource() const;
    void setDataSource(CircularCarouselDataSource *dataSource);

    // Items and indices. The current item is the one nearest the scroll position; -1 without items.
    qint64 numberOfItems() const { return m_numberOfItems; }
    qint64 currentItemIndex() const;
    // The index brought into 0 ... numberOfItems - 1: wrapped round with wrapping, limited without.
    qint64 clampedIndex(qint64 index) const;
    // Asks the data source again for everything: the count, the starting item and, at the next layout
    // pass, the views. Views shown until now are released, not offered for reuse.
    void reloadData();
    // The loaded item views by item index: only those that can be seen exist.
    const std::map<qint64, QWidget *> &itemViews() const { return m_itemViews; }
    QWidget *itemViewAtIndex(qint64 index) const;
    std::optional<qint64> indexOfItemView(const QWidget *view) const;
    // The item view whose slot holds the point (in the carousel's coordinates); where slots overlap,
    // the item further back answers. Null where there is none.
    QWidget *itemViewAtPoint(const QPointF &point) const;

    // Settings.
    bool scrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool pagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool wrapEnabled() const { return m_wrapEnabled; }
    void setWrapEnabled(bool enabled) { m_wrapEnabled = enabled; }
    bool bounceEnabled() const { return m_bounceEnabled; }
    void setBounceEnabled(bool enabled) { m_bounceEnabled = enabled; }
    double decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(double rate) { m_decelerationRate = rate; }
    bool tapEnabled() const;
    void setTapEnabled(bool enabled);
    bool swipeEnabled() const;
    void setSwipeEnabled(bool enabled);
    bool panEnabled() const;
    void setPanEnabled(bool enabled);

    // Position and motion.
    double scrollOffset() const { return m_scrollOffset; }
    // Stops any motion; a new value moves the row at once and notifies.
    void setScrollOffset(double offset);
    bool isDragging() const { return m_dragging; }
    bool isScrolling() const { return m_scrolling; }
    bool isDecelerating() const { return m_decelerating; }
    // Results of the last layout pass: how many indices are considered for loading, and the slot width.
    qint64 numberOfVisibleItems() const { return m_numberOfVisibleItems; }
    double itemWidth() const { return m_itemWidth; }

    // Layout runs in a posted pass after changes; layoutIfNeeded runs a pending pass at once.
    void setNeedsLayout();
    void layoutIfNeeded();

    // Animated when `duration` is above 0, else at once. scrollToItem tells the delegate first and takes
    // the shorter way round with wrapping; scrollByOffset limits the target to the items without it.
    void scrollByOffset(double offset, double duration);
    void scrollToOffset(double offset, double duration);
    void scrollByNumberOfItems(qint64 count, double duration);
    void scrollToItem(qint64 index, double duration);
    void scrollToItem(qint64 index, bool animated);
    // Insert asks the data source for the new item's view and ends scrolled to item 0; remove takes
    // only an item whose view is loaded (else nothing changes) and offers the view for reuse.
    void insertItem(qint64 index, bool animated);
    void removeItem(qint64 index, bool animated);

    // The media clock by default; tests drive time themselves.
    void setClock(Clock clock);
    void setAnimator(std::unique_ptr<CarouselAnimator> animator);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lets the tests step frames, feed recogniser reports and read the motion state.
    friend struct CircularCarouselTestAccess;

    void setUp();
    double clampedOffset(double offset) const;
    QWidget *loadItemView(qint64 index);
    void loadUnloadItemViews();
    void setItemView(QWidget *view, qint64 index);
    void removeViewAtIndex(qint64 index);
    void insertView(QWidget *view, qint64 index);
    void queueWithItemView(QWidget *view);
    // The container holding a loaded item view, or nullptr.
    CircularCarouselItemContainer *containerOf(const QWidget *itemView) const;

    // Layout.
    void layoutSubviews();
    void layOutItemViews();
    void updateItemWidth();
    void updateNumberOfVisibleItems();
    double alphaForItem(double offset);
    CarouselItemTransform transformForItemView(double offset);
    void transformItemView(QWidget *view, qint64 index);
    void transformItemViews();
    CircularCarouselItemContainer *containerViewForItemView(QWidget *view);
    void depthSortViews();
    // The item views in stacking order, back to front.
    std::vector<QWidget *> depthSortedItemViews() const;

    // Motion: the frame timer and one frame of every running motion.
    void startAnimation();
    void stopAnimation();
    bool isAnimationRunning() const;
    void step();
    void startDecelerating();
    bool shouldScroll() const;
    void didScroll();

    // Input, as the recognisers report it (positions in the content view, which covers the carousel).
    void didTapWithGesture(const QPointF &location);
    void didPanWithGesture(ui::GestureState state, const QPointF &translation, const QPointF &velocity);
    void didSwipeWithGesture(ui::SwipeDirection direction);
    bool panGestureShouldBegin(const QPointF &translation) const;

    // Changes to item containers while options are set show as transitions (see CarouselAnimator).
    void setTransitionOptions(const ui::AnimationOptions *options);
    CarouselIndexing indexing() const { return {m_numberOfItems, m_wrapEnabled}; }
    double now() const;
    void detachContainer(CircularCarouselItemContainer *container);
    void releaseView(QWidget *view);
    void didMoveToSuperview();
    void settleAfterDrag();

    bool optionBool(CircularCarouselOption option, bool defaultValue);
    qint64 optionInteger(CircularCarouselOption option, qint64 defaultValue);
    double optionReal(CircularCarouselOption option, double defaultValue);

    // Delegate notifications; each does nothing without a delegate.
    void notifyWillBeginScrollingAnimation();
    void notifyDidEndScrollingAnimation();
    void notifyCurrentItemIndexDidChange(qint64 index);
    void notifyWillScrollToItem(qint64 index);
    void notifyDidSelectItem(qint64 index);
    bool askShouldSelectItem(qint64 index);
    double askItemSpacingAtOffset(double offset);

    foundation::WeakDelegate<CircularCarouselDelegate> m_delegate;
    foundation::WeakDelegate<CircularCarouselDataSource> m_dataSource;

    qint64 m_numberOfItems = 0;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_wrapEnabled = true;
    bool m_bounceEnabled = true;
    double m_scrollOffset = 0;
    QSizeF m_contentOffset{0, 0};
    QSizeF m_viewPointOffset{0, 0};
    qint64 m_numberOfVisibleItems = 0;
    double m_itemWidth = 0;
    double m_offsetMultiplier = 1;
    double m_toggle = 0;
    QWidget *m_contentView = nullptr;
    bool m_dragging = false;
    bool m_scrolling = false;
    std::map<qint64, QWidget *> m_itemViews;
    qint64 m_previousItemIndex = 0;
    std::vector<QWidget *> m_itemViewPool;
    double m_prevScrollOffset = 0;
    double m_startOffset = 0;
    double m_endOffset = 0;
    double m_scrollDuration = 0;
    double m_startTime = 0;
    double m_lastTime = 0;
    bool m_decelerating = false;
    double m_decelerationRate = 0.95;
    double m_startVelocity = 0;
    bool m_didDrag = false;
    double m_toggleTime = 0;
    double m_previousTranslation = 0;

    ui::GestureEventFilter *m_gestures = nullptr;
    ui::PanGestureRecognizer *m_panGesture = nullptr;
    ui::SwipeGestureRecognizer *m_swipeLeftGesture = nullptr;
    ui::SwipeGestureRecognizer *m_swipeRightGesture = nullptr;
    ui::TapGestureRecognizer *m_tapGesture = nullptr;

    // Containers taken off the screen wait here, hidden, with their item views.
    QWidget *m_detachedContainers = nullptr;
    ui::DisplayLink *m_timer = nullptr;
    Clock m_clock;
    std::unique_ptr<CarouselAnimator> m_animator;
    std::unique_ptr<ui::AnimationOptions> m_transition;
    bool m_layoutPending = false;
};

}  // namespace components
