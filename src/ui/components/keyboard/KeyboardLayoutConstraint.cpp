/*
 * Turns keyboard show and hide notifications into a layout distance. A notification updates the
 * stored keyboard height, recomputes the target m_constant through the virtual updateConstant, and
 * then present moves m_presented towards it, at once or by animation. Listeners are told of
 * m_presented, not of m_constant.
 */
#include "ui/components/keyboard/KeyboardLayoutConstraint.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>

namespace components {

namespace {

constexpr double kHiddenKeyboardHeight = 10.0;

}  // namespace

double keyboardConstraintConstant(double offset, double keyboardVisibleHeight, double heightOfTextField,
                                  double screenHeight)
{
    if (keyboardVisibleHeight < kHiddenKeyboardHeight)
        return offset;
    // The spare height is halved, so the field gets equal gaps above and below. With a screen of
    // 800, a keyboard of 300 and a field of 40 the gap is 230 and the result 530.
    if (heightOfTextField > 1)
        return (screenHeight - keyboardVisibleHeight - heightOfTextField) * 0.5 + keyboardVisibleHeight;
    return keyboardVisibleHeight;
}

KeyboardLayoutConstraint::KeyboardLayoutConstraint(double constant, QInputMethod *source, QObject *parent)
    : QObject(parent), m_offset(constant), m_constant(constant), m_presented(constant)
{
    if (!source && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        source = QGuiApplication::inputMethod();
    if (!source)
        return;
    // The desktop's virtual keyboard tells only its frame, not how it moves: no animation.
    connect(source, &QInputMethod::visibleChanged, this, [this, source] {
        if (!source->isVisible()) {
            keyboardWillHideNotification(std::nullopt);
            return;
        }
        KeyboardUserInfo info;
        // An empty rectangle leaves endFrame unset, so the height already stored stays in use;
        // after a hide that is 0, which gives the offset.
        if (!source->keyboardRectangle().isEmpty())
            info.endFrame = source->keyboardRectangle();
        keyboardWillShowNotification(info);
    });
}

double KeyboardLayoutConstraint::mainScreenHeight()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 0;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

void KeyboardLayoutConstraint::setConstant(double constant)
{
    m_constant = constant;
    // A running animation must stop first, or its next step would replace the value set here.
    if (m_animation)
        m_animation->stop();
    setPresented(constant);
}

void KeyboardLayoutConstraint::updateConstant()
{
    m_constant = keyboardConstraintConstant(m_offset, m_keyboardVisibleHeight, m_heightOfTextField,
                                            mainScreenHeight());
}

void KeyboardLayoutConstraint::keyboardWillShowNotification(const std::optional<KeyboardUserInfo> &info)
{
    if (!info)
        return;
    if (info->endFrame)
        m_keyboardVisibleHeight = info->endFrame->height();
    updateConstant();
    present(info);
}

void KeyboardLayoutConstraint::keyboardWillHideNotification(const std::optional<KeyboardUserInfo> &info)
{
    m_keyboardVisibleHeight = 0;
    updateConstant();
    present(info);
}

void KeyboardLayoutConstraint::present(const std::optional<KeyboardUserInfo> &info)
{
    // The old movement ends here, and the new one below starts from m_presented, so a notification
    // in mid-animation causes no jump.
    if (m_animation)
        m_animation->stop();
    if (!info || !info->animationDuration || !info->animationCurve) {
        setPresented(m_constant);
        return;
    }
    // The curve number is handed over as animation options rather than as a curve, so the movement
    // always uses the default ease in and out.
    ui::AnimationOptions options;
    options.duration = *info->animationDuration;
    options.curve = ui::AnimationCurve::EaseInOut;
    m_animation = ui::Animation::animate(this, m_presented, m_constant, options,
                                         [this](const QVariant &value) { setPresented(value.toDouble()); });
}

void KeyboardLayoutConstraint::setPresented(double value)
{
    // Exact comparison is enough here: it suppresses the signal for a repeated value.
    if (value == m_presented)
        return;
    m_presented = value;
    emit presentedConstantChanged(value);
}

}  // namespace components
