/*
 * Drives a fraction from 0 to 1 with Qt's animation classes and turns each fraction into a value
 * through animationProgress and interpolateValue, which the update callback receives. The static
 * functions create the object and start it, so a caller only ever holds a QPointer, which turns
 * null once the animation has deleted itself. A natural end, stop() and finish() all lead to
 * complete(), where m_done makes sure that the completion runs at most once.
 */
#include "platform/ui/Animation.h"

#include <QPauseAnimation>
#include <QSequentialAnimationGroup>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace ui {

Animation::Animation(QObject *context, const QVariant &from, const QVariant &to,
                     const AnimationOptions &options, Update update, Completion completion)
    : QObject(context), m_from(from), m_to(to), m_options(options), m_update(std::move(update)),
      m_completion(std::move(completion))
{
}

QPointer<Animation> Animation::animate(QObject *context, const QVariant &from, const QVariant &to,
                                       const AnimationOptions &options, Update update, Completion completion)
{
    auto *animation = new Animation(context, from, to, options, std::move(update), std::move(completion));
    animation->start();
    return animation;
}

QPointer<Animation> Animation::animateProperty(QObject *target, const QByteArray &property,
                                               const QVariant &to, const AnimationOptions &options,
                                               Completion completion)
{
    // The start value is read here, before any delay, so a change of the property during the delay
    // does not move the starting point.
    QPointer<QObject> guard(target);
    return animate(
        target, target->property(property.constData()), to, options,
        [guard, property](const QVariant &value) {
            if (guard)
                guard->setProperty(property.constData(), value);
        },
        std::move(completion));
}

void Animation::start()
{
    const auto milliseconds = [](double seconds) {
        return static_cast<int>(std::lround(std::max(0.0, seconds) * 1000.0));
    };
    // Tested after rounding to milliseconds: a duration of 0.0004 s counts as none. The update
    // then runs before animate() has returned its pointer.
    if (milliseconds(m_options.duration) == 0 && milliseconds(m_options.delay) == 0) {
        if (m_update)
            m_update(m_to);
        // With this object as the timer's context, the call is dropped if the object is destroyed
        // first. If stop() comes first, m_done turns this late call into a no-op.
        QTimer::singleShot(0, this, [this] { complete(true); });
        return;
    }
    m_group = new QSequentialAnimationGroup(this);
    if (m_options.delay > 0)
        m_group->addPause(milliseconds(m_options.delay));
    m_driver = new QVariantAnimation(m_group);
    m_driver->setStartValue(0.0);
    m_driver->setEndValue(1.0);
    // A zero duration gets here only together with a delay: a delay of 0.5 s and no duration give
    // a pause of 500 ms and a driver of 1 ms.
    m_driver->setDuration(std::max(1, milliseconds(m_options.duration)));
    m_group->addAnimation(m_driver);
    connect(m_driver, &QVariantAnimation::valueChanged, this, [this](const QVariant &fraction) {
        if (m_update && !m_done)
            m_update(interpolateValue(m_from, m_to, animationProgress(m_options, fraction.toDouble())));
    });
    connect(m_group, &QAbstractAnimation::finished, this, [this] {
        // The last update passes m_to itself, since interpolation can leave a rounding error and
        // turns a Float into a Double.
        if (m_update && !m_done)
            m_update(m_to);
        complete(true);
    });
    m_group->start();
}

void Animation::stop()
{
    if (m_done)
        return;
    // Stopping the group before its end does not emit finished, so the completion hears false from
    // here and not true from the handler in start().
    if (m_group)
        m_group->stop();
    complete(false);
}

void Animation::finish()
{
    if (m_done)
        return;
    if (m_group)
        m_group->stop();
    if (m_update)
        m_update(m_to);
    complete(true);
}

void Animation::complete(bool finished)
{
    if (m_done)
        return;
    // Set before the callback runs, so that a completion which calls stop() or finish() returns at
    // once instead of completing again.
    m_done = true;
    if (m_completion)
        m_completion(finished);
    // Deletion waits for the event loop because this can run inside a signal of m_group, which is
    // a child of this object.
    deleteLater();
}

}  // namespace ui
