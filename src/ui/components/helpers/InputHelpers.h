#pragma once

#include <Qt>

#include <optional>

class QObject;
class QWidget;

namespace components {

// Keyboard rules shared by the screens: which widget has the keyboard, whether it takes text, and the
// Tab and Return actions that widgets may answer.

enum class KeyAction { Tab, ShiftTab, Return, ShiftReturn };

// Tab, Shift+Tab (or Backtab), Return or Enter, Shift+Return; nothing for other keys or when other
// modifiers are held (the keypad modifier is ignored).
std::optional<KeyAction> keyActionFor(int key, Qt::KeyboardModifiers modifiers);

// Widgets that react to the key actions implement this; every action does nothing unless overridden,
// so a key action always has a target.
class KeyActionResponder {
public:
    virtual ~KeyActionResponder() = default;
    virtual void tabClicked(QObject *sender) {}
    virtual void shiftTabClicked(QObject *sender) {}
    virtual void returnClicked(QObject *sender) {}
    virtual void shiftReturnClicked(QObject *sender) {}
};

// Sends the action to the nearest responder from the widget up through its parents. Returns whether
// one was found.
bool sendKeyAction(QWidget *widget, KeyAction action, QObject *sender = nullptr);

// The widget that has the keyboard now, or null; never a widget that had it earlier.
QWidget *currentFirstResponder();

// Whether the widget takes typed text: a line edit, or a text edit that is not read-only.
bool isTextInput(const QWidget *widget);

// The widget gives up the keyboard.
void resignFirstResponder(QWidget *widget);

}  // namespace components
