#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>

class QInputMethod;

namespace components {

// What a keyboard notification tells about the keyboard; every entry may be missing.
struct KeyboardUserInfo {
    std::optional<QRectF> endFrame;
    std::optional<double> animationDuration;  // seconds
    std::optional<int> animationCurve;
};

// Whether the on-screen keyboard is shown, and its frame at the end of its last show (kept when it
// hides). Process-wide; written by the one Keyboard tracker, read by screens that place views above the
// keyboard.
bool keyboardIsVisible();
QRectF keyboardEndFrame();

// Follows the on-screen keyboard and keeps keyboardIsVisible and keyboardEndFrame current. On the
// desktop the keyboard is the input method's virtual keyboard, if the platform has one; without one
// the keyboard never shows.
class Keyboard : public QObject {
    Q_OBJECT
public:
    // `source` defaults to the application's input method.
    explicit Keyboard(QInputMethod *source = nullptr, QObject *parent = nullptr);

    // The keyboard has shown; the frame is kept only when the notification carries one.
    void handleKeyboardShow(const std::optional<KeyboardUserInfo> &info);
    void handleKeyboardHide(const std::optional<KeyboardUserInfo> &info = std::nullopt);

private:
    void inputMethodChanged();

    QPointer<QInputMethod> m_source;
};

// Makes the platform load its text input early, so that the first real text entry opens without delay:
// a throwaway text field in the first window takes and gives up the focus, then goes away.
void preloadKeyboard();

}  // namespace components
