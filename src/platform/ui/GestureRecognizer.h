#pragma once

#include "platform/ui/PointerSample.h"

#include <QFlags>
#include <QHash>
#include <QPointF>

#include <functional>
#include <optional>
#include <vector>

namespace ui {

class GestureCoordinator;

// The states of a recogniser. A discrete gesture (tap, swipe) goes from possible straight to ended,
// which is also called recognized; a continuous one (long press, pan) goes through began and changed.
enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr GestureState kGestureRecognized = GestureState::Ended;

// What made a touch: a finger, a pen, or an indirect pointer such as the mouse or a touchpad.
enum class TouchType { Direct = 0x1, Pencil = 0x2, IndirectPointer = 0x4 };
Q_DECLARE_FLAGS(TouchTypes, TouchType)
Q_DECLARE_OPERATORS_FOR_FLAGS(TouchTypes)
inline constexpr TouchTypes kAllTouchTypes = TouchTypes(0x1 | 0x2 | 0x4);

// One step of one touch. Times are in seconds on any clock that only goes forward.
struct TouchInput {
    enum class Phase { Began, Moved, Ended, Cancelled };
    Phase phase = Phase::Began;
    int id = 0;
    QPointF position;
    double timestamp = 0;
    TouchType type = TouchType::Direct;
    // The whole sample the step was made from (pressure, tilt, modifiers, ...), for recognisers and
    // tools that want more than the fields above; a default sample for scripted touches.
    PointerSample sample;
};

// Fingers are direct touches, the pen's tip and eraser end the pencil, the mouse an indirect pointer.
TouchType touchTypeFor(PointerType type);
// The step of a sample: its phase, ID, position and type, its timestamp in seconds, and the sample.
TouchInput touchInputFor(const PointerSample &sample);

// A gesture recogniser fed with touches. Subclasses say how touches move the state; this class keeps
// the rules they share: allowed touch types, the delegate's say, failure requirements, actions, and
// the reset to possible when a new touch sequence starts after an end.
class GestureRecognizer {
public:
    using Action = std::function<void(GestureRecognizer &)>;

    struct Delegate {
        // Asked when the recogniser is about to leave possible; no means it fails instead.
        std::function<bool(const GestureRecognizer &)> shouldBegin;
        // Asked when a touch begins; no means the recogniser never sees that touch.
        std::function<bool(const GestureRecognizer &, const TouchInput &)> shouldReceiveTouch;
        // Whether this recogniser may run together with another one on the same view.
        std::function<bool(const GestureRecognizer &, const GestureRecognizer &)>
            shouldRecognizeSimultaneously;
    };

    GestureRecognizer();
    virtual ~GestureRecognizer();
    GestureRecognizer(const GestureRecognizer &) = delete;
    GestureRecognizer &operator=(const GestureRecognizer &) = delete;

    GestureState state() const { return m_state; }

    bool isEnabled() const { return m_enabled; }
    // Disabling a recogniser cancels a gesture in progress.
    void setEnabled(bool enabled);

    TouchTypes allowedTouchTypes() const { return m_allowedTouchTypes; }
    void setAllowedTouchTypes(TouchTypes types) { m_allowedTouchTypes = types; }

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    const Delegate &delegate() const { return m_delegate; }

    // Called on every change to began, changed, ended (recognized) or cancelled.
    void addAction(Action action) { m_actions.push_back(std::move(action)); }

    // This recogniser recognises only after `other` has failed, and fails when `other` recognises.
    // Either may be destroyed first; the requirement then ends.
    void requireToFail(GestureRecognizer *other);

    // Feeds one touch. Touches of types that are not allowed, or refused by the delegate, are ignored.
    void handleTouch(const TouchInput &input);
    // Lets time-based rules run (long press duration, time between taps) without a new touch.
    void advanceTime(double now);
    // When advanceTime should next be called, if a rule is waiting for time to pass.
    virtual std::optional<double> nextDeadline() const { return std::nullopt; }

    // Centre of the touches being tracked, or of the last ones once they have ended.
    QPointF location() const { return m_location; }
    int numberOfTouches() const { return static_cast<int>(m_touches.size()); }

    bool canRecognizeSimultaneouslyWith(const GestureRecognizer &other) const;
    // Ends the gesture from outside: a running one is cancelled, an undecided one fails.
    void cancel();

protected:
    virtual void touchBegan(const TouchInput &) {}
    virtual void touchMoved(const TouchInput &) {}
    virtual void touchEnded(const TouchInput &) {}
    virtual void touchCancelled(const TouchInput &);
    virtual void timeAdvanced(double) {}
    // Clears the subclass's own tracking when a new touch sequence starts.
    virtual void resetTracking() {}
    // Whether this recogniser is still deciding (tracking touches or waiting for another tap); a
    // recogniser that waits on this one to fail holds its own result back only while this is true.
    virtual bool isAwaitingDecision() const;

    // Moves to a new state under the shared rules. Leaving possible asks the delegate, waits for the
    // recognisers this one requires to fail, and asks the coordinator whether another gesture already
    // holds the view.
    void setState(GestureState next);

    const QHash<int, QPointF> &touches() const { return m_touches; }
    QPointF centroid() const;
    bool isPendingFailureRequirement() const { return m_pending.has_value(); }

private:
    friend class GestureCoordinator;
    void resetIfFinished();
    void applyState(GestureState next);
    void requiredRecognizerChanged(GestureRecognizer &required);
    void reevaluatePending();
    void detachAll();

    GestureState m_state = GestureState::Possible;
    bool m_enabled = true;
    TouchTypes m_allowedTouchTypes = kAllTouchTypes;
    Delegate m_delegate;
    std::vector<Action> m_actions;
    std::vector<GestureRecognizer *> m_requiredToFail;
    std::vector<GestureRecognizer *> m_dependents;
    std::optional<GestureState> m_pending;
    QHash<int, QPointF> m_touches;
    QPointF m_location;
    GestureCoordinator *m_coordinator = nullptr;
};

bool isFinished(GestureState state);

}  // namespace ui
