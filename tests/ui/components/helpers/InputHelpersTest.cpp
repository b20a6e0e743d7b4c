/*
 * Checks the helpers that turn key presses into form actions and track text focus. keyActionFor
 * maps a key and its modifiers to an action, and sendKeyAction carries an action up the parent
 * chain to a responder. The remaining tests cover which widgets count as text input and which
 * widget has the focus.
 */
#include "ui/components/helpers/InputHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace components {

namespace {

TEST(KeyActionFor, MapsTabAndReturnWithOrWithoutShift)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<KeyAction> expected;
    };
    // Qt reports Shift+Tab as Key_Backtab, so both forms must map to ShiftTab. The keypad modifier
    // is ignored for Enter, but Control gives no action even when Shift is held too.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::NoModifier, KeyAction::Tab},
        {Qt::Key_Tab, Qt::ShiftModifier, KeyAction::ShiftTab},
        {Qt::Key_Backtab, Qt::ShiftModifier, KeyAction::ShiftTab},
        {Qt::Key_Return, Qt::NoModifier, KeyAction::Return},
        {Qt::Key_Enter, Qt::KeypadModifier, KeyAction::Return},
        {Qt::Key_Return, Qt::ShiftModifier, KeyAction::ShiftReturn},
        {Qt::Key_Return, Qt::ControlModifier, std::nullopt},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
        {Qt::Key_A, Qt::NoModifier, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keyActionFor(c.key, c.modifiers), c.expected) << c.key << " " << int(c.modifiers);
}

// Overrides only the Tab handler, so the other actions run the interface's default handlers.
class FormField : public QWidget, public KeyActionResponder {
public:
    using QWidget::QWidget;
    void tabClicked(QObject *sender) override
    {
        ++tabs;
        lastSender = sender;
    }
    int tabs = 0;
    QObject *lastSender = nullptr;
};

TEST(SendKeyAction, GoesToTheNearestResponderUpTheParents)
{
    FormField field;
    auto *inner = new QWidget(&field);
    QObject sender;
    // The inner widget is no responder, so the action climbs to its parent, and the sender arrives
    // unchanged.
    EXPECT_TRUE(sendKeyAction(inner, KeyAction::Tab, &sender));
    EXPECT_EQ(field.tabs, 1);
    EXPECT_EQ(field.lastSender, &sender);

    EXPECT_TRUE(sendKeyAction(inner, KeyAction::ShiftReturn))
        << "unanswered actions do nothing, but are taken";
    EXPECT_EQ(field.tabs, 1);

    QWidget plain;
    // False means that no responder was found, which lets a caller tell this from an action that
    // was taken but had no effect.
    EXPECT_FALSE(sendKeyAction(&plain, KeyAction::Tab));
    EXPECT_FALSE(sendKeyAction(nullptr, KeyAction::Tab));
}

TEST(IsTextInput, OnlyWidgetsThatTakeTypedText)
{
    QLineEdit line;
    QTextEdit text;
    QTextEdit readOnly;
    readOnly.setReadOnly(true);
    QPlainTextEdit plain;
    QPushButton button;
    EXPECT_TRUE(isTextInput(&line));
    EXPECT_TRUE(isTextInput(&text));
    // A read-only editor is the same class as the one above, so the type alone cannot decide.
    EXPECT_FALSE(isTextInput(&readOnly));
    EXPECT_TRUE(isTextInput(&plain));
    EXPECT_FALSE(isTextInput(&button));
    EXPECT_FALSE(isTextInput(nullptr));
}

TEST(CurrentFirstResponder, IsTheFocusedWidgetAndNothingOnceFocusIsGone)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new QLineEdit(&window);
    layout->addWidget(edit);
    window.show();
    // Qt gives keyboard focus only within the active window, so activation comes before setFocus,
    // and the pending events are handled before the result is read.
    QApplication::setActiveWindow(&window);
    edit->setFocus();
    QApplication::processEvents();
    if (!edit->hasFocus())
        GTEST_SKIP() << "the platform gives no keyboard focus";
    EXPECT_EQ(currentFirstResponder(), edit);

    resignFirstResponder(edit);
    EXPECT_EQ(currentFirstResponder(), nullptr);
}

}  // namespace

}  // namespace components
