#pragma once

#include "platform/ui/AnimationCurve.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace components {

// The timed work of the carousel's item insertion and removal: view animations and delayed calls.
// The carousel uses the Qt event loop by default; tests put their own in to run each step on demand.
class CarouselAnimator {
public:
    virtual ~CarouselAnimator() = default;

    // Runs `animations` at once. Item containers changed by it show the change moving over `duration`
    // seconds after `delay` along `curve` (the carousel arranges that while `animations` runs, see
    // CircularCarousel::setTransitionOptions); `completion` runs once that time has passed.
    virtual void animate(double duration, double delay, ui::AnimationCurve curve,
                         std::function<void()> animations, std::function<void()> completion) = 0;
    // Runs `action` after `delay` seconds.
    virtual void performAfter(double delay, std::function<void()> action) = 0;
};

// The event-loop animator: completions and delayed calls are timers owned by `context`, so none runs
// once the context is gone. `beginTransition` and `endTransition` bracket the animations block.
class EventLoopCarouselAnimator : public CarouselAnimator {
public:
    using TransitionHook = std::function<void(const ui::AnimationOptions *options)>;

    EventLoopCarouselAnimator(QObject *context, TransitionHook hook);

    void animate(double duration, double delay, ui::AnimationCurve curve, std::function<void()> animations,
                 std::function<void()> completion) override;
    void performAfter(double delay, std::function<void()> action) override;

private:
    QPointer<QObject> m_context;
    TransitionHook m_hook;
};

}  // namespace components
