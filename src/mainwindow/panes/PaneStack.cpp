/*
 * Keeps an ordered list of overlapping panes, later ones lying above earlier ones, and works out
 * where each stands. Candidate indices are settled first and turned into points afterwards, from
 * the lowest pane up, because a left edge depends on the place of the pane before it. An animated
 * push, removal or pop stores the final positions at once, queues a completion and reports through
 * onLayoutChanged; the closing work waits for animationFinished. A pan runs from handlePan to
 * placeDraggedPane while the pointer moves, then through snapAfterPan, chooseWidths and snapPanes
 * when it ends. Indices into m_views hold only until the next insertion or erase, so delayed work
 * finds most panes by controller.
 */
#include "mainwindow/panes/PaneStack.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace mainwindow {

namespace {

// A candidate index kept inside its list: the rules never pass an index outside it, but a stored
// layout from another version might.
int bounded(int index, const QList<double> &list)
{
    return list.isEmpty() ? 0 : std::clamp(index, 0, int(list.size()) - 1);
}

// An empty list counts as fraction 0: an empty width list gives a pane no width, an empty left
// list puts it on the left edge of the pane before it.
double at(const QList<double> &list, int index)
{
    return list.isEmpty() ? 0.0 : list.at(bounded(index, list));
}

}  // namespace

// Searches from the top down, so the uppermost record wins if a controller stands twice. The
// result is stale after any insertion or erase.
int PaneStack::indexOf(const PaneController *controller) const
{
    for (int i = int(m_views.size()) - 1; i >= 0; --i) {
        if (m_views[i].controller == controller)
            return i;
    }
    return -1;
}

PaneController *PaneStack::topController() const
{
    return m_views.empty() ? nullptr : m_views.back().controller;
}

int PaneStack::notePaneIndex() const
{
    for (int i = 0; i < int(m_views.size()); ++i) {
        if (m_views[i].controller && m_views[i].controller->paneKind() == PaneKind::NoteContainer)
            return i;
    }
    return -1;
}

// Starts from the pane's own width and cuts it down to the nearest left edge above it. A pane from
// 100 to 500 with later ones at 350 and 420 has min(400, 250, 320) = 250 uncovered. A later pane
// that starts further left would give a negative number, which becomes 0.
double PaneStack::uncoveredWidth(int index) const
{
    if (index < 0 || index >= int(m_views.size()))
        return 0;
    const ViewInfo &view = m_views[size_t(index)];
    double uncovered = view.widthValue;
    // The panes after it in the stack lie above it.
    for (size_t j = size_t(index) + 1; j < m_views.size(); ++j)
        uncovered = std::min(uncovered, m_views[j].leftValue - view.leftValue);
    return std::max(0.0, uncovered);
}

// Changes only the index; the width in points follows at the next applyPosition. An empty list is
// left alone because its last index would be -1.
void PaneStack::setLastWidthIndex(ViewInfo &view)
{
    if (view.width.isEmpty())
        return;
    view.curwidth = lastIndex(view.width);
}

// Turns indices into points. Reads the previous pane's leftValue and widthValue, so several panes
// must be placed in ascending order, and moving one pane means placing all those after it again.
// Pane 0 gets only a width; its left edge and curleft stay as they are.
void PaneStack::applyPosition(int index, int leftIndex, int widthIndex)
{
    if (index < 0 || index >= int(m_views.size()))
        return;
    ViewInfo &view = m_views[index];
    const int wi = bounded(widthIndex, view.width);
    const int li = bounded(leftIndex, view.left);
    if (index == 0) {
        view.widthValue = W() * at(view.width, wi);
        view.curwidth = wi;
    } else {
        const ViewInfo &previous = m_views[index - 1];
        // With W 1000, a previous pane from 0 to 400 and left fraction 0.5, the left edge is 200;
        // width fraction 0.9 asks for 900 but only 800 remain, so the pane ends at the container's
        // edge.
        view.leftValue = previous.leftValue + previous.widthValue * at(view.left, li);
        double width = std::min(W() - view.leftValue, W() * at(view.width, wi));
        // The first candidate is the minimum when there is a choice of widths, even if the pane
        // then runs past the right edge: at left 800 of 1000, with a first candidate of 0.3, it is
        // 300 wide and not 200.
        if (view.width.size() >= 2)
            width = std::max(width, W() * view.width.first());
        view.widthValue = width;
        view.curleft = li;
        view.curwidth = wi;
    }
    // The topmost pane, from the third on, is given its last width index. The width in points was
    // set above from the index passed in, so this one counts from the next placement on.
    if (index == int(m_views.size()) - 1 && index >= 2)
        view.curwidth = lastIndex(view.width);
}

void PaneStack::applyAllPositions()
{
    for (int i = 0; i < int(m_views.size()); ++i)
        applyPosition(i, m_views[i].curleft, m_views[i].curwidth);
    // The loop walks a copy, so a controller that changes the stack in its callback can't
    // invalidate the iteration. The other loops over a copied m_views do the same.
    for (const ViewInfo &view : std::vector<ViewInfo>(m_views)) {
        if (view.controller)
            view.controller->dragAnimationAnimator();
    }
}

// Touches only panes from index 3 up to the one below the top, so nothing changes with fewer than
// five panes. Such a pane at left candidate 0 or 1 with its last width moves to its last left
// candidate. Only the index changes, so callers run this before placing panes.
void PaneStack::normalisePaneIndices()
{
    const int count = int(m_views.size());
    if (count <= 3)
        return;
    for (int i = 3; i <= count - 2; ++i) {
        ViewInfo &view = m_views[i];
        if ((view.curleft == 0 || view.curleft == 1) && view.curwidth == lastIndex(view.width))
            view.curleft = lastIndex(view.left);
    }
}

// The index must be valid; it isn't checked here. The record goes before didClosed is sent, so the
// controller finds itself already out of the stack, and all later panes have moved down by one.
void PaneStack::closePaneAt(int index, bool sendDidClosed)
{
    PaneController *controller = m_views[index].controller;
    m_views.erase(m_views.begin() + index);
    if (sendDidClosed && controller)
        controller->didClosed();
}

// Judges the stored leftValue, so positions must be applied first. With W 1000 a pane at 900
// closes and one at 899 stays. didClosed is sent in each case.
bool PaneStack::closePaneIfOffscreen(int index)
{
    if (index < 0 || index >= int(m_views.size()) || m_views[index].leftValue < kCloseFraction * W())
        return false;
    closePaneAt(index, true);
    return true;
}

void PaneStack::changed(double duration)
{
    if (onLayoutChanged)
        onLayoutChanged(duration);
}

// The completion is queued before the listener is told, because the listener may call
// animationFinished from within that call when it has nothing to animate. An empty completion
// still counts as a running animation.
void PaneStack::animate(double duration, std::function<void()> completion)
{
    m_completions.push_back(std::move(completion));
    changed(duration);
}

void PaneStack::animationFinished()
{
    // Completions may start further animations; those wait for the next call.
    std::vector<std::function<void()>> running;
    // Swapping empties the queue first, so a completion that calls animate adds to a fresh list
    // and not to the one being walked.
    running.swap(m_completions);
    for (const auto &completion : running) {
        if (completion)
            completion();
    }
    // Completions may have erased or moved panes, so the listener is told before the waiting
    // callbacks are considered.
    changed(0);
    // A completion started another animation: the waiting callbacks stay queued until a call that
    // ends with no animation left.
    if (!m_completions.empty())
        return;
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_afterAnimations);
    for (const auto &then : waiting)
        then();
}

// Two lists are searched because panes leave in two ways: a popped or dragged pane stays in
// m_views and is noted in m_closing, while a removed one has already moved to m_leaving.
bool PaneStack::isClosing(const PaneController *controller) const
{
    if (!controller)
        return false;
    return std::find(m_closing.begin(), m_closing.end(), controller) != m_closing.end() ||
           std::any_of(m_leaving.begin(), m_leaving.end(),
                       [controller](const ViewInfo &view) { return view.controller == controller; });
}

void PaneStack::whenAnimationsEnd(std::function<void()> then)
{
    if (!then)
        return;
    if (!isAnimating()) {
        then();
        return;
    }
    m_afterAnimations.push_back(std::move(then));
}

// Takes out one entry only, so a controller noted by two animations counts as closing until both
// completions have run.
void PaneStack::stopClosing(const PaneController *controller)
{
    if (const auto found = std::find(m_closing.begin(), m_closing.end(), controller); found != m_closing.end())
        m_closing.erase(found);
}

// Last step of a push or snap, to be run once positions are applied. The controllers are listed
// first and each index is looked up anew, because closing a pane shifts the others. A controller
// whose pane was just closed still gets dragAnimationEnded, so it must outlive its didClosed call.
void PaneStack::closeOffscreenPanesThenEndAnimation()
{
    std::vector<PaneController *> walked;
    for (const ViewInfo &view : m_views)
        walked.push_back(view.controller);
    for (PaneController *controller : walked) {
        const int index = indexOf(controller);
        if (index >= 0)
            closePaneIfOffscreen(index);
        if (controller)
            controller->dragAnimationEnded();
    }
}

void PaneStack::pushPane(const PushRequest &request)
{
    const int n = int(m_views.size());
    int curleft = request.curleft;
    int curwidth = request.curwidth;
    bool restored = false;
    // Entry n is used only if both lists reach it and the container has exactly the stored width;
    // otherwise the indices of the request stand.
    if (m_restored.lefts.size() > n && m_restored.widths.size() > n && m_restored.screenWidth == W()) {
        curleft = m_restored.lefts.at(n);
        curwidth = m_restored.widths.at(n);
        restored = true;
    }
    // The restored layout is dropped with the third pane or with its last entry, whichever comes
    // first. Lists of two entries serve the pushes at n = 0 and n = 1 and are cleared in the
    // second, so later pushes follow their requests.
    if (n == 2 || (restored && n == m_restored.lefts.size() - 1)) {
        m_restored.lefts.clear();
        m_restored.widths.clear();
    }
    curleft = bounded(curleft, request.lefts);
    curwidth = bounded(curwidth, request.widths);

    // Without an anchor this is -1, which makes the insertion index 0 and lets removeRight close
    // every pane.
    const int anchor = request.after ? indexOf(request.after) : -1;
    if (request.removeRight) {
        // With four panes and the anchor at 1, two are closed. Both are taken at index 2, since
        // the next one moves into the freed place.
        const int closing = n - (anchor + 1);
        for (int i = 0; i < closing; ++i) {
            m_views[anchor + 1].topValue = 0;
            closePaneAt(anchor + 1, request.sendDidClosed);
        }
    }

    ViewInfo info;
    info.controller = request.controller;
    info.left = request.lefts;
    info.width = request.widths;
    info.curleft = curleft;
    info.curwidth = curwidth;
    const int index = anchor + 1;
    // For index 1 and up the placement below replaces this left edge, so it is what whenInserted
    // finds, not where the pane ends up.
    if (request.after) {
        const bool documentListAtOne =
            index == 1 && request.controller && request.controller->paneKind() == PaneKind::DocumentList;
        info.leftValue = documentListAtOne ? 0 : W();
    }
    info.widthValue = W() * at(request.widths, curwidth);
    m_views.insert(m_views.begin() + std::min(index, int(m_views.size())), info);

    // A push without an anchor ends here: it gets no shadow, index changes or animation, and
    // whenInserted isn't called.
    if (!request.after) {
        changed(0);
        return;
    }
    m_views[index].hasShadow = true;

    // A restored layout carries the indices of the panes below as well, so the request may change
    // those only when nothing was restored. The anchor stands at index - 1 and the pane before it
    // at index - 2, hence the check for 2.
    if (!restored) {
        if (request.anchorIndices && anchor >= 0) {
            m_views[anchor].curleft = bounded(request.anchorIndices->first, m_views[anchor].left);
            m_views[anchor].curwidth = bounded(request.anchorIndices->second, m_views[anchor].width);
        }
        if (request.beforeAnchorIndices && index >= 2) {
            ViewInfo &before = m_views[index - 2];
            before.curleft = bounded(request.beforeAnchorIndices->first, before.left);
            before.curwidth = bounded(request.beforeAnchorIndices->second, before.width);
        }
    }
    normalisePaneIndices();
    // Runs when the record is in the stack and the indices are settled, but before any pane is
    // placed.
    if (request.whenInserted)
        request.whenInserted();

    if (request.animated) {
        // Controllers hear dragAnimationBegan before positions change, dragAnimationAnimator once
        // they are final, and dragAnimationEnded from the completion. The push without animation
        // sends only the last of these.
        for (const ViewInfo &view : std::vector<ViewInfo>(m_views)) {
            if (view.controller)
                view.controller->dragAnimationBegan();
        }
        applyAllPositions();
        animate(kAddDuration, [this] { closeOffscreenPanesThenEndAnimation(); });
        return;
    }
    for (int i = 0; i < int(m_views.size()); ++i)
        applyPosition(i, m_views[i].curleft, m_views[i].curwidth);
    closeOffscreenPanesThenEndAnimation();
    changed(0);
}

void PaneStack::removePane(int index, bool animated, std::optional<int> newLeft, std::optional<int> newWidth)
{
    if (index < 0 || index >= int(m_views.size()))
        return;
    // Copied because the erase destroys the record, while the slide-out still needs its widget and
    // geometry.
    ViewInfo removed = m_views[index];
    const bool wasLast = index == int(m_views.size()) - 1;
    m_views.erase(m_views.begin() + index);
    normalisePaneIndices();

    if (!animated) {
        for (int i = index; i < int(m_views.size()); ++i)
            applyPosition(i, m_views[i].curleft, m_views[i].curwidth);
        if (removed.controller)
            removed.controller->didClosed();
        changed(0);
        return;
    }
    // From here on, index means the pane that followed the removed one. Panes before it aren't
    // placed again, so they get no animation calls.
    for (int i = index; i < int(m_views.size()); ++i) {
        if (m_views[i].controller)
            m_views[i].controller->dragAnimationBegan();
    }
    // The last pane leaves to the right. A middle one slides down, and the pane that took its
    // place may get new indices; for a removed last pane there is no such successor to change.
    if (wasLast) {
        removed.leftValue = W();
    } else {
        removed.topValue = H();
        if (newLeft)
            m_views[index].curleft = bounded(*newLeft, m_views[index].left);
        if (newWidth) {
            m_views[index].curwidth = bounded(*newWidth, m_views[index].width);
        }
    }
    for (int i = index; i < int(m_views.size()); ++i)
        applyPosition(i, m_views[i].curleft, m_views[i].curwidth);
    for (int i = index; i < int(m_views.size()); ++i) {
        if (m_views[i].controller)
            m_views[i].controller->dragAnimationAnimator();
    }
    // The record lives on in m_leaving so that the pane can still be shown while it slides out.
    // didClosed waits for the completion, which first takes the record out again.
    m_leaving.push_back(removed);
    PaneController *controller = removed.controller;
    animate(kRemoveDuration, [this, controller, index] {
        std::erase_if(m_leaving, [controller](const ViewInfo &view) { return view.controller == controller; });
        if (controller)
            controller->didClosed();
        for (int i = index; i < int(m_views.size()); ++i) {
            if (m_views[i].controller)
                m_views[i].controller->dragAnimationEnded();
        }
    });
}

// The lowest pane can't be popped: with fewer than two panes only the completion runs, at once.
void PaneStack::popLastPane(bool animated, std::function<void()> completion)
{
    if (m_views.size() < 2) {
        if (completion)
            completion();
        return;
    }
    const int below = int(m_views.size()) - 2;
    // Set before normalising, because that rule looks at panes which already have their last
    // width, and this pane is the highest one it reaches.
    setLastWidthIndex(m_views[below]);
    normalisePaneIndices();
    setLastWidthIndex(m_views[below]);
    // In landscape, going from three panes to two gives the remaining upper pane its last but one
    // width: index 1 of three candidates, 2 of four, and 0 if there are fewer than three.
    if (W() > H() && m_views.size() == 3) {
        ViewInfo &b = m_views[below];
        b.curwidth = b.width.size() >= 3 ? int(b.width.size()) - 2 : 0;
    }
    m_views[below].curleft = lastIndex(m_views[below].left);
    applyPosition(below, m_views[below].curleft, m_views[below].curwidth);
    // Unlike in removePane, the pane stays in m_views while it slides out, so indexOf still finds
    // it and m_closing has to mark it.
    m_views.back().leftValue = W();
    PaneController *last = m_views.back().controller;
    auto finish = [this, last, completion] {
        stopClosing(last);
        // Looked up by controller, since the stack may have changed during the animation.
        // didClosed is sent while the record is still in the stack, the reverse of closePaneAt.
        const int index = indexOf(last);
        if (last)
            last->didClosed();
        if (index >= 0)
            m_views.erase(m_views.begin() + index);
        if (completion)
            completion();
    };
    if (animated) {
        m_closing.push_back(last);
        animate(kRemoveDuration, finish);
    } else {
        finish();
        changed(0);
    }
}

// Panes after this one hang on its left edge and width, so they are placed again with their own
// indices.
void PaneStack::setPanePosition(int index, int leftIndex, int widthIndex)
{
    if (index < 0 || index >= int(m_views.size()))
        return;
    applyPosition(index, leftIndex, widthIndex);
    for (int i = index + 1; i < int(m_views.size()); ++i)
        applyPosition(i, m_views[i].curleft, m_views[i].curwidth);
    changed(0);
}

void PaneStack::transitionToSize(const QSizeF &size)
{
    // The size must be stored first: every position below is computed from it.
    m_size = size;
    if (m_views.size() == 2)
        setLastWidthIndex(m_views[1]);
    for (int i = 0; i < int(m_views.size()); ++i)
        applyPosition(i, m_views[i].curleft, m_views[i].curwidth);
    changed(0);
}

// ---- Dragging ----

bool PaneStack::inGripArea(const ViewInfo &view, const QPointF &p) const
{
    // Reaches from the shadow strip to 50 points short of the right edge: a pane at 300 that is
    // 500 wide can be gripped from 260 to 750.
    return p.x() >= view.leftValue - kShadowWidth && p.x() <= view.leftValue + view.widthValue - 50 &&
           p.y() >= view.topValue && p.y() <= H();
}

PanInfo PaneStack::panInPane(const PanInfo &pan, const ViewInfo &view, const QPointF &p)
{
    PanInfo inPane = pan;
    inPane.locationX = p.x() - view.leftValue;
    inPane.locationY = p.y() - view.topValue;
    return inPane;
}

// Walks down from the top until a pane with a controller lies under the pointer, and lets that
// controller decide. Clears m_movingViewIdx first, so a refusal leaves no pane marked as moving.
bool PaneStack::canBeginPan(const QPointF &p, const PanInfo &pan)
{
    m_movingViewIdx = -1;
    for (int i = int(m_views.size()) - 1; i >= 0; --i) {
        const ViewInfo &view = m_views[i];
        // Tested for each pane passed on the way down, hit or not: with W 1000, a pane at least
        // 915 wide refuses any pan that goes left.
        if (view.widthValue + 2 * kShadowWidth >= W() - 5 && pan.translationX < 0)
            return false;
        if (inGripArea(view, p) && view.controller)
            return view.controller->canDraggableInStackScrollView(panInPane(pan, view, p));
    }
    return false;
}

// The limits themselves are no flick: a speed of exactly 100 gives None.
FlickDirection PaneStack::directionOf(double velocityX)
{
    if (velocityX > kFlickSpeed)
        return FlickDirection::Right;
    if (velocityX < -kFlickSpeed)
        return FlickDirection::Left;
    return FlickDirection::None;
}

void PaneStack::handlePan(PanPhase phase, const QPointF &p, const PanInfo &panMoved, double velocityX)
{
    PanInfo pan = panMoved;
    pan.justBegan = phase == PanPhase::Began;
    if (phase == PanPhase::Began) {
        m_panGestureAllowed = false;
        m_panBeginController = nullptr;
        // The pane to drag is fixed by where the pan began. It is kept as a controller, because
        // its index may have changed by the time a later move is accepted.
        for (int i = int(m_views.size()) - 1; i >= 0; --i) {
            if (inGripArea(m_views[i], p)) {
                m_panBeginController = m_views[i].controller;
                break;
            }
        }
    }
    // A pan refused at its beginning is tried again with every move, at the pointer's current
    // place.
    if (!m_panGestureAllowed && (phase == PanPhase::Began || phase == PanPhase::Changed)) {
        if (!canBeginPan(p, pan))
            return;
        m_panGestureAllowed = true;
        m_movingViewIdx = -1;
        const int begin = m_panBeginController ? indexOf(m_panBeginController) : -1;
        if (begin < 0)
            return;
        ViewInfo &view = m_views[begin];
        if (view.controller)
            view.controller->dragBegan(pan);
        // The pane is asked once more after dragBegan, which may have changed its answer; so a
        // controller can receive dragBegan without a drag following.
        m_panGestureAllowed = inGripArea(view, p) && view.controller &&
                              view.controller->canDraggableInStackScrollView(panInPane(pan, view, p));
        if (m_panGestureAllowed) {
            m_movingViewIdx = begin;
            // The distance from the pane's left edge to the pointer is kept so that the pane
            // doesn't jump. A press less than 50 points inside the edge, or on the shadow,
            // resizes: for a pane at 300, x = 340 resizes and x = 360 moves it with an offset of
            // 60.
            m_panDownPosX = p.x() - view.leftValue;
            m_isResizing = p.x() < view.leftValue + 50;
        }
        if (!m_panGestureAllowed)
            return;
        // The lowest pane never moves, though its controller has been told of the pan.
        if (m_movingViewIdx == 0) {
            m_panGestureAllowed = false;
            return;
        }
        m_panDownViewsLeft.clear();
        m_panDownViewsWidth.clear();
        for (const ViewInfo &v : m_views) {
            m_panDownViewsLeft.push_back(v.leftValue);
            m_panDownViewsWidth.push_back(v.widthValue);
        }
    }
    if (phase == PanPhase::Changed && m_panGestureAllowed && m_movingViewIdx != -1) {
        // Each move starts again from the geometry at the start of the drag. placeDraggedPane also
        // shifts neighbours, and without this reset those shifts would add up and remain when the
        // pointer goes back.
        for (size_t i = 0; i < m_views.size() && i < m_panDownViewsLeft.size(); ++i) {
            m_views[i].leftValue = m_panDownViewsLeft[i];
            m_views[i].widthValue = m_panDownViewsWidth[i];
        }
        placeDraggedPane(m_movingViewIdx, std::max(p.x(), 0.0), m_isResizing);
        for (const ViewInfo &view : std::vector<ViewInfo>(m_views)) {
            if (view.controller)
                view.controller->dragMoved(pan);
        }
        changed(0);
    }
    if ((phase == PanPhase::Ended || phase == PanPhase::Cancelled) && m_panGestureAllowed) {
        snapAfterPan(m_movingViewIdx, directionOf(velocityX), [this, pan] { snapPanes(pan); });
    }
}

// Sets points directly from the pointer, with the same width limits as applyPosition. The
// candidate indices of the dragged pane stay as they were until the snap.
void PaneStack::placeDraggedPane(int k, double x, bool resizing)
{
    if (k < 0 || k >= int(m_views.size()))
        return;
    ViewInfo &pane = m_views[k];
    pane.leftValue = resizing ? x : std::max(x - m_panDownPosX, 0.0);
    double width = std::min(W() - pane.leftValue, W() * at(pane.width, pane.curwidth));
    if (pane.width.size() >= 2)
        width = std::max(width, W() * pane.width.first());
    pane.widthValue = width;
    if (resizing && k + 1 < int(m_views.size())) {
        ViewInfo &next = m_views[k + 1];
        // Resizing would open a gap before the next pane, so that one takes its last left
        // candidate.
        if (next.leftValue > pane.leftValue + pane.widthValue) {
            next.curleft = lastIndex(next.left);
            applyPosition(k + 1, next.curleft, next.curwidth);
        }
    }
    for (int i = k + 1; i < int(m_views.size()); ++i)
        applyPosition(i, m_views[i].curleft, m_views[i].curwidth);
    // Goes from the dragged pane down to index 1, since each pane is corrected against the one
    // above it; pane 0 stays put. A pane at 300 that is 200 wide moves to 400 if the one above
    // goes to 600, which closes the gap, and to 250 if that goes to 250.
    for (int j = k; j >= 2; --j) {
        ViewInfo &a = m_views[j - 1];
        const ViewInfo &b = m_views[j];
        if (b.leftValue - a.leftValue > a.widthValue)
            a.leftValue = b.leftValue - a.widthValue;
        if (a.leftValue > b.leftValue)
            a.leftValue = b.leftValue;
    }
}

// While a document list is on top, pane 1 may take only its last left candidate; all other cases
// are free.
bool PaneStack::mayTakeLeftCandidate(int index, int leftIndex) const
{
    const PaneController *top = topController();
    const bool documentListOnTop = top && top->paneKind() == PaneKind::DocumentList;
    return !(documentListOnTop && index == 1 && m_views.size() > 1 && leftIndex < lastIndex(m_views[1].left));
}

// Picks a left candidate in two passes, first along the flick, then the nearest. With candidates
// at 0 and 400, a pane that came from 0 and is let go at 150 goes to 400 on a right flick and back
// to 0 without one.
void PaneStack::snapAfterPan(int k, FlickDirection direction, const std::function<void()> &then)
{
    int target = -1;
    const auto position = [this, k](int i) {
        if (k == 0)
            return 0.0;
        const ViewInfo &q = m_views[k - 1];
        return q.leftValue + q.widthValue * m_views[k].left.at(i);
    };
    if (k >= 1 && k < int(m_views.size()) && direction != FlickDirection::None) {
        ViewInfo &pane = m_views[k];
        // A pane less than one point from its current candidate hasn't really moved, so the flick
        // is ignored.
        if (std::abs(pane.leftValue - position(bounded(pane.curleft, pane.left))) >= 1) {
            double best = 9999;
            int choice = -1;
            for (int i = 0; i < int(pane.left.size()); ++i) {
                if (i == pane.curleft || !mayTakeLeftCandidate(k, i))
                    continue;
                const double pos = position(i);
                const bool beyond = direction == FlickDirection::Right ? pos >= pane.leftValue : pos <= pane.leftValue;
                if (beyond && std::abs(pos - pane.leftValue) < best) {
                    best = std::abs(pos - pane.leftValue);
                    choice = i;
                }
            }
            if (choice >= 0) {
                pane.curleft = choice;
                target = k;
            }
        }
    }
    if (k >= 0 && k < int(m_views.size()) && target < 0) {
        ViewInfo &pane = m_views[k];
        double best = 9999;
        int choice = -1;
        for (int i = 0; i < int(pane.left.size()); ++i) {
            if (!mayTakeLeftCandidate(k, i))
                continue;
            const double distance = std::abs(position(i) - pane.leftValue);
            if (distance < best) {
                best = distance;
                choice = i;
            }
        }
        if (choice >= 0)
            pane.curleft = choice;
        target = k;
    }
    const int note = notePaneIndex();
    // Uses the dragged position, not the candidate just chosen. From here the closing takes over
    // the rest of the snap, including the call of `then`.
    if (note >= 0 && m_views[note].leftValue >= kCloseFraction * W()) {
        closeNotePaneByDrag(note, direction, then);
        return;
    }
    if (target >= 0)
        chooseWidths(target, direction, then);
}

// Needs the dragged widths still in widthValue, because snapWidth compares against them; positions
// may be applied only in `then`.
void PaneStack::chooseWidths(int t, FlickDirection direction, const std::function<void()> &then)
{
    // A left flick leaves pane 2 at its last width if it already has it.
    if (!(direction == FlickDirection::Left && t == 2 && m_views[2].curwidth == lastIndex(m_views[2].width)))
        snapWidth(t);
    for (int i = t + 1; i < int(m_views.size()); ++i)
        snapWidth(i);
    for (int i = t - 1; i >= 0; --i)
        snapWidth(i);
    if (H() > W() && m_views.size() == 2)
        setLastWidthIndex(m_views[1]);
    if (then)
        then();
}

// Takes the candidate nearest to the current width, the earlier one on a tie. With W 1000,
// candidates 0.3, 0.5 and 0.7 and a width of 420, the distances are 120, 80 and 280, so index 1
// wins. The topmost pane, from the third on, gets its last candidate regardless.
void PaneStack::snapWidth(int j)
{
    if (j < 0 || j >= int(m_views.size()))
        return;
    ViewInfo &view = m_views[j];
    if (j == 0)
        view.curleft = 0;
    double best = 9999;
    for (int i = 0; i < int(view.width.size()); ++i) {
        const double distance = std::abs(W() * view.width.at(i) - view.widthValue);
        if (distance < best) {
            best = distance;
            view.curwidth = i;
        }
    }
    if (j >= 2 && j == int(m_views.size()) - 1)
        setLastWidthIndex(view);
}

void PaneStack::snapPanes(const PanInfo &pan)
{
    normalisePaneIndices();
    for (const ViewInfo &view : std::vector<ViewInfo>(m_views)) {
        if (view.controller)
            view.controller->dragEnded(pan);
    }
    // A second copy is taken because dragEnded may have changed the stack.
    for (const ViewInfo &view : std::vector<ViewInfo>(m_views)) {
        if (view.controller)
            view.controller->dragAnimationBegan();
    }
    applyAllPositions();
    animate(kSnapDuration, [this] { closeOffscreenPanesThenEndAnimation(); });
}

// Closes the note pane and everything above it in a short animation of its own. The remaining
// panes snap only in its completion, which usually starts a second animation through `then`.
void PaneStack::closeNotePaneByDrag(int j, FlickDirection direction, const std::function<void()> &then)
{
    std::vector<const PaneController *> dragged;
    for (int i = j; i < int(m_views.size()); ++i) {
        m_views[i].leftValue = W();
        dragged.push_back(m_views[i].controller);
    }
    m_closing.insert(m_closing.end(), dragged.begin(), dragged.end());
    // `then` is captured as a copy, since the caller's function object is gone by the time the
    // animation ends.
    animate(kNotePaneCloseDuration, [this, j, direction, then, dragged] {
        for (const PaneController *controller : dragged)
            stopClosing(controller);
        // Counted only now, so panes added above during the animation are closed too.
        const int closing = int(m_views.size()) - j;
        for (int i = 0; i < closing; ++i) {
            closePaneAt(j, true);
            if (H() > W() && j >= 1)
                setLastWidthIndex(m_views[j - 1]);
        }
        // With no pane left below there is nothing to snap, and `then` isn't called.
        if (j < 1)
            return;
        m_views[j - 1].curleft = lastIndex(m_views[j - 1].left);
        chooseWidths(j - 1, direction, then);
    });
}

}  // namespace mainwindow
