#pragma once

#include "platform/ui/Animation.h"
#include "ui/components/keyboard/Keyboard.h"

#include <QObject>
#include <QPointer>

class QInputMethod;

namespace components {

// The constant of a keyboard-following constraint: `offset` while the keyboard is hidden (a keyboard
// less than 10 points high counts as hidden), else the keyboard's height, or, with a field taller than
// 1 point to keep in view, the value that centres that field in the screen area above the keyboard.
double keyboardConstraintConstant(double offset, double keyboardVisibleHeight, double heightOfTextField,
                                  double screenHeight);

// A layout distance (for example a field's distance from the bottom edge) that follows the on-screen
// keyboard. Owners apply presentedConstant, which animates when the keyboard says how it moves.
class KeyboardLayoutConstraint : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal heightOfTextField READ heightOfTextField WRITE setHeightOfTextField)
public:
    // `constant` is the designed value, kept as the offset. `source` defaults to the application's input
    // method.
    explicit KeyboardLayoutConstraint(double constant = 0, QInputMethod *source = nullptr,
                                      QObject *parent = nullptr);

    double offset() const { return m_offset; }
    double keyboardVisibleHeight() const { return m_keyboardVisibleHeight; }
    double heightOfTextField() const { return m_heightOfTextField; }
    void setHeightOfTextField(double height) { m_heightOfTextField = height; }

    double constant() const { return m_constant; }
    // Others may change the constant; the next keyboard notification overwrites it.
    void setConstant(double constant);
    // The constant as shown now: equal to constant() except while an animated change runs.
    double presentedConstant() const { return m_presented; }

    virtual void keyboardWillShowNotification(const std::optional<KeyboardUserInfo> &info);
    virtual void keyboardWillHideNotification(const std::optional<KeyboardUserInfo> &info);
    virtual void updateConstant();

    // Height of the main screen's bounds; 0 without a screen.
    static double mainScreenHeight();

signals:
    void presentedConstantChanged(double value);

private:
    void present(const std::optional<KeyboardUserInfo> &info);
    void setPresented(double value);

    double m_offset = 0;
    double m_keyboardVisibleHeight = 0;
    double m_heightOfTextField = 0;
    double m_constant = 0;
    double m_presented = 0;
    QPointer<ui::Animation> m_animation;
};

}  // namespace components
