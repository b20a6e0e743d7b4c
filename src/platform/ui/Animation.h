#pragma once

#include "platform/ui/AnimationCurve.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

class QVariantAnimation;
class QSequentialAnimationGroup;

namespace ui {

// One running animation of a value, with a delay, a curve or spring, and a completion callback that
// says whether it ran to its end. It belongs to its context object and deletes itself when done; when
// the context is destroyed first, the animation stops silently.
class Animation : public QObject {
    Q_OBJECT
public:
    using Update = std::function<void(const QVariant &value)>;
    using Completion = std::function<void(bool finished)>;

    // Calls `update` with each frame's value from `from` to `to`. With no duration and no delay the end
    // value is applied at once and the completion follows from the event loop, as with any animation.
    static QPointer<Animation> animate(QObject *context, const QVariant &from, const QVariant &to,
                                       const AnimationOptions &options, Update update,
                                       Completion completion = {});
    // Animates a Qt property of `target` from its current value.
    static QPointer<Animation> animateProperty(QObject *target, const QByteArray &property,
                                               const QVariant &to, const AnimationOptions &options,
                                               Completion completion = {});

    // Stops where it is; the completion is told the animation did not finish.
    void stop();
    // Jumps to the end value; the completion is told the animation finished.
    void finish();

private:
    Animation(QObject *context, const QVariant &from, const QVariant &to, const AnimationOptions &options,
              Update update, Completion completion);
    void start();
    void complete(bool finished);

    QVariant m_from;
    QVariant m_to;
    AnimationOptions m_options;
    Update m_update;
    Completion m_completion;
    QSequentialAnimationGroup *m_group = nullptr;
    QVariantAnimation *m_driver = nullptr;
    bool m_done = false;
};

}  // namespace ui
