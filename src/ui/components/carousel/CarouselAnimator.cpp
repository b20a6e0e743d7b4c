/*
 * Runs an animation block at once and leaves the waiting to single-shot timers. The hook gets the
 * options before the block and null after it, so changes made in between can be tied to them.
 */
#include "ui/components/carousel/CarouselAnimator.h"

#include <QTimer>

#include <cmath>

namespace components {

namespace {

int milliseconds(double seconds)
{
    // 0.25 gives 250; zero, negative and NaN give 0.
    return seconds > 0 ? int(std::lround(seconds * 1000.0)) : 0;
}

}  // namespace

EventLoopCarouselAnimator::EventLoopCarouselAnimator(QObject *context, TransitionHook hook)
    : m_context(context), m_hook(std::move(hook))
{
}

void EventLoopCarouselAnimator::animate(double duration, double delay, ui::AnimationCurve curve,
                                        std::function<void()> animations, std::function<void()> completion)
{
    ui::AnimationOptions options;
    options.duration = std::max(duration, 0.0);
    options.delay = std::max(delay, 0.0);
    options.curve = curve;
    if (m_hook)
        m_hook(&options);
    if (animations)
        animations();
    if (m_hook)
        m_hook(nullptr);
    // Even at 0 ms the completion comes from the event loop, after animate has returned.
    if (completion && m_context)
        QTimer::singleShot(milliseconds(duration + delay), m_context.data(), std::move(completion));
}

void EventLoopCarouselAnimator::performAfter(double delay, std::function<void()> action)
{
    if (action && m_context)
        QTimer::singleShot(milliseconds(delay), m_context.data(), std::move(action));
}

}  // namespace components
