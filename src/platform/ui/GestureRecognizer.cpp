/*
 * Holds the state machine that concrete recognisers share. handleTouch filters and tracks touches,
 * then calls the subclass hooks, which report through setState. That applies the delegate,
 * coordinator and failure rules and either calls applyState, fails the gesture or parks the result
 * in m_pending. applyState runs the actions, then tells the coordinator and the dependents, whose
 * own parked results may be delivered or dropped in turn. The m_requiredToFail and m_dependents
 * lists mirror each other across recognisers and must change together.
 */
#include "platform/ui/GestureRecognizer.h"

#include "platform/ui/GestureCoordinator.h"

#include <algorithm>

namespace ui {

bool isFinished(GestureState state)
{
    return state == GestureState::Ended || state == GestureState::Cancelled || state == GestureState::Failed;
}

TouchType touchTypeFor(PointerType type)
{
    switch (type) {
    case PointerType::Pen:
    case PointerType::Eraser:
        return TouchType::Pencil;
    case PointerType::Touch:
        return TouchType::Direct;
    case PointerType::Mouse:
        break;
    }
    return TouchType::IndirectPointer;
}

TouchInput touchInputFor(const PointerSample &sample)
{
    TouchInput input;
    switch (sample.phase) {
    case PointerPhase::Began:
        input.phase = TouchInput::Phase::Began;
        break;
    case PointerPhase::Moved:
        input.phase = TouchInput::Phase::Moved;
        break;
    case PointerPhase::Ended:
        input.phase = TouchInput::Phase::Ended;
        break;
    case PointerPhase::Cancelled:
        input.phase = TouchInput::Phase::Cancelled;
        break;
    }
    input.id = sample.id;
    input.position = sample.position;
    // Sample times are in microseconds: 2500000 becomes 2.5 s.
    input.timestamp = double(sample.timestamp) / 1e6;
    input.type = touchTypeFor(sample.type);
    input.sample = sample;
    return input;
}

namespace {

// Ended counts as well, so a tap that has been recognised keeps blocking its dependents until it
// is reset.
bool isRecognizing(GestureState state)
{
    return state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended;
}

void removeFrom(std::vector<GestureRecognizer *> &list, const GestureRecognizer *item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::~GestureRecognizer()
{
    detachAll();
}

void GestureRecognizer::detachAll()
{
    if (m_coordinator)
        m_coordinator->remove(this);
    for (GestureRecognizer *required : m_requiredToFail)
        removeFrom(required->m_dependents, this);
    m_requiredToFail.clear();
    // Each dependent drops its link to this recogniser before it reevaluates; otherwise it could
    // go on waiting for one that is being destroyed.
    const auto dependents = m_dependents;
    m_dependents.clear();
    for (GestureRecognizer *dependent : dependents) {
        removeFrom(dependent->m_requiredToFail, this);
        dependent->reevaluatePending();
    }
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    if (!enabled) {
        cancel();
        // Forgetting the touches makes their later moves and ends be ignored, and lets
        // resetIfFinished succeed on enabling even if a finger was down.
        m_touches.clear();
        m_enabled = false;
        return;
    }
    m_enabled = true;
    resetIfFinished();
}

void GestureRecognizer::requireToFail(GestureRecognizer *other)
{
    // A repeated requirement is ignored, so each pair has one entry in either list.
    if (!other || other == this ||
        std::find(m_requiredToFail.begin(), m_requiredToFail.end(), other) != m_requiredToFail.end())
        return;
    m_requiredToFail.push_back(other);
    other->m_dependents.push_back(this);
}

void GestureRecognizer::handleTouch(const TouchInput &input)
{
    if (!m_enabled)
        return;
    if (input.phase == TouchInput::Phase::Began) {
        // Comes before the filters, so even a refused touch returns a finished recogniser to
        // possible, provided no earlier touch is still down.
        resetIfFinished();
        if (!m_allowedTouchTypes.testFlag(input.type))
            return;
        if (m_delegate.shouldReceiveTouch && !m_delegate.shouldReceiveTouch(*this, input))
            return;
    } else if (!m_touches.contains(input.id)) {
        return;  // a touch this recogniser never took
    }

    // Time rules due before this touch run first, such as a long press whose time is up. This may
    // finish the gesture, so `decided` is worked out afterwards.
    advanceTime(input.timestamp);
    // A discrete gesture that waits for another one to fail has already decided.
    const bool decided = isFinished(m_state) || m_pending == GestureState::Ended;

    switch (input.phase) {
    case TouchInput::Phase::Began:
        // Touches are tracked even after the decision, because the reset has to wait until the
        // last one is lifted.
        m_touches.insert(input.id, input.position);
        m_location = centroid();
        if (!decided)
            touchBegan(input);
        break;
    case TouchInput::Phase::Moved:
        m_touches.insert(input.id, input.position);
        m_location = centroid();
        if (!decided)
            touchMoved(input);
        break;
    case TouchInput::Phase::Ended:
        m_touches.insert(input.id, input.position);
        m_location = centroid();
        // Removed after the centroid is taken, so the location still includes the lifted finger:
        // with touches at x 10 and 30, lifting either leaves 20. touchEnded then sees only the
        // remaining touches.
        m_touches.remove(input.id);
        if (!decided)
            touchEnded(input);
        break;
    case TouchInput::Phase::Cancelled:
        m_touches.remove(input.id);
        if (!decided)
            touchCancelled(input);
        break;
    }
}

void GestureRecognizer::advanceTime(double now)
{
    if (m_enabled && !isFinished(m_state))
        timeAdvanced(now);
}

void GestureRecognizer::touchCancelled(const TouchInput &)
{
    cancel();
}

bool GestureRecognizer::isAwaitingDecision() const
{
    return !m_touches.isEmpty();
}

bool GestureRecognizer::canRecognizeSimultaneouslyWith(const GestureRecognizer &other) const
{
    // One consenting delegate is enough; each is asked with its own recogniser as the first
    // argument.
    if (m_delegate.shouldRecognizeSimultaneously && m_delegate.shouldRecognizeSimultaneously(*this, other))
        return true;
    return other.m_delegate.shouldRecognizeSimultaneously &&
           other.m_delegate.shouldRecognizeSimultaneously(other, *this);
}

void GestureRecognizer::cancel()
{
    // A parked result must not be delivered after a cancel. Its recogniser is still in possible,
    // so it fails below.
    m_pending.reset();
    if (m_state == GestureState::Began || m_state == GestureState::Changed)
        applyState(GestureState::Cancelled);
    else if (m_state == GestureState::Possible)
        applyState(GestureState::Failed);
}

void GestureRecognizer::setState(GestureState next)
{
    // A repeated Changed goes through, so that each step of a continuous gesture runs the actions.
    if (next == m_state && next != GestureState::Changed)
        return;
    const bool leavingPossible =
        m_state == GestureState::Possible && (next == GestureState::Began || next == GestureState::Ended);
    if (leavingPossible) {
        if (m_delegate.shouldBegin && !m_delegate.shouldBegin(*this)) {
            applyState(GestureState::Failed);
            return;
        }
        if (m_coordinator && !m_coordinator->mayBegin(*this)) {
            applyState(GestureState::Failed);
            return;
        }
        for (const GestureRecognizer *required : m_requiredToFail) {
            if (isRecognizing(required->m_state)) {
                applyState(GestureState::Failed);
                return;
            }
        }
        // An idle requirement, with no touches and nothing to decide, does not hold the result
        // back, nor does a disabled one.
        const bool waiting = std::any_of(m_requiredToFail.begin(), m_requiredToFail.end(), [](auto *r) {
            return r->m_state == GestureState::Possible && r->m_enabled && r->isAwaitingDecision();
        });
        if (waiting) {
            // The state stays possible meanwhile; reevaluatePending delivers or drops the result
            // when a required recogniser changes or goes away.
            m_pending = next;
            return;
        }
    }
    if (next == GestureState::Failed || next == GestureState::Cancelled)
        m_pending.reset();
    applyState(next);
}

void GestureRecognizer::applyState(GestureState next)
{
    const GestureState previous = m_state;
    // Set before the actions run, as they read state() to see what happened.
    m_state = next;
    if (next != GestureState::Failed && next != GestureState::Possible) {
        // Copied because an action may add another one, which could reallocate the vector during
        // the loop.
        const auto actions = m_actions;
        for (const auto &action : actions)
            action(*this);
    }
    // Only the step out of possible fails the rivals; a continuous gesture's later end does not
    // repeat it.
    if (previous == GestureState::Possible && (next == GestureState::Began || next == GestureState::Ended) &&
        m_coordinator)
        m_coordinator->recognizerDidBegin(*this);
    const auto dependents = m_dependents;
    for (GestureRecognizer *dependent : dependents)
        dependent->requiredRecognizerChanged(*this);
}

void GestureRecognizer::requiredRecognizerChanged(GestureRecognizer &required)
{
    // Changed is left out because Began has already failed the dependents that were still
    // possible. One that is already running carries on.
    const bool requiredRecognized =
        required.m_state == GestureState::Began || required.m_state == GestureState::Ended;
    if (requiredRecognized && m_state == GestureState::Possible) {
        m_pending.reset();
        applyState(GestureState::Failed);
        return;
    }
    reevaluatePending();
}

void GestureRecognizer::reevaluatePending()
{
    if (!m_pending)
        return;
    for (const GestureRecognizer *required : m_requiredToFail) {
        if (isRecognizing(required->m_state)) {
            m_pending.reset();
            applyState(GestureState::Failed);
            return;
        }
        // One undecided requirement is enough to keep the result parked; its next change brings
        // control back here.
        if (required->m_state == GestureState::Possible && required->m_enabled &&
            required->isAwaitingDecision())
            return;
    }
    const GestureState next = *m_pending;
    m_pending.reset();
    // Another gesture may have begun during the wait, so the coordinator is asked again. The
    // delegate's shouldBegin is not.
    if (m_coordinator && !m_coordinator->mayBegin(*this))
        applyState(GestureState::Failed);
    else
        applyState(next);
}

void GestureRecognizer::resetIfFinished()
{
    // With a finger still down the old sequence goes on, so a finished gesture cannot restart
    // halfway through it. The state is set directly, without telling actions or dependents.
    if (isFinished(m_state) && m_touches.isEmpty()) {
        m_state = GestureState::Possible;
        m_pending.reset();
        resetTracking();
    }
}

QPointF GestureRecognizer::centroid() const
{
    // Keeps the last location once no touches are left, which also avoids dividing by zero.
    if (m_touches.isEmpty())
        return m_location;
    QPointF sum;
    for (const QPointF &p : m_touches)
        sum += p;
    return sum / m_touches.size();
}

}  // namespace ui
