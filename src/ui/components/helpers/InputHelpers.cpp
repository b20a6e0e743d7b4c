/*
 * Translates key presses into Tab and Return actions, delivers them to widgets, and answers
 * questions about keyboard focus. A key handler would pass its key to keyActionFor and, if that
 * yields an action, pass it on with sendKeyAction. Nothing is stored here: the focus is read from
 * QApplication at each call.
 */
#include "ui/components/helpers/InputHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace components {

std::optional<KeyAction> keyActionFor(int key, Qt::KeyboardModifiers modifiers)
{
    // Enter on the keypad arrives with the keypad modifier set, which would otherwise make it fail
    // the test for no modifiers.
    const Qt::KeyboardModifiers held = modifiers & ~Qt::KeypadModifier;
    // An exact comparison, so Ctrl+Shift is not taken for Shift and is turned away below.
    const bool shift = held == Qt::ShiftModifier;
    if (held != Qt::NoModifier && !shift)
        return std::nullopt;
    switch (key) {
    case Qt::Key_Tab:
        return shift ? KeyAction::ShiftTab : KeyAction::Tab;
    // Qt commonly reports Shift+Tab as Backtab, with Shift still held, so both forms must be
    // handled.
    case Qt::Key_Backtab:
        return KeyAction::ShiftTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return shift ? KeyAction::ShiftReturn : KeyAction::Return;
    default:
        return std::nullopt;
    }
}

bool sendKeyAction(QWidget *widget, KeyAction action, QObject *sender)
{
    for (QWidget *candidate = widget; candidate; candidate = candidate->parentWidget()) {
        auto *responder = dynamic_cast<KeyActionResponder *>(candidate);
        if (!responder)
            continue;
        switch (action) {
        case KeyAction::Tab:
            responder->tabClicked(sender);
            break;
        case KeyAction::ShiftTab:
            responder->shiftTabClicked(sender);
            break;
        case KeyAction::Return:
            responder->returnClicked(sender);
            break;
        case KeyAction::ShiftReturn:
            responder->shiftReturnClicked(sender);
            break;
        }
        // The search ends at the first responder even if its handler does nothing, so responders
        // further up do not hear of the action.
        return true;
    }
    return false;
}

QWidget *currentFirstResponder()
{
    return QApplication::focusWidget();
}

bool isTextInput(const QWidget *widget)
{
    if (qobject_cast<const QLineEdit *>(widget))
        return true;
    if (auto *edit = qobject_cast<const QTextEdit *>(widget))
        return !edit->isReadOnly();
    if (auto *edit = qobject_cast<const QPlainTextEdit *>(widget))
        return !edit->isReadOnly();
    return false;
}

void resignFirstResponder(QWidget *widget)
{
    if (widget)
        widget->clearFocus();
}

}  // namespace components
