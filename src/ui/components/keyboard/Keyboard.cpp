/*
 * Records whether the on-screen keyboard is visible and the last frame it reported. A Keyboard
 * listens to an input method and writes both values to file-level variables, which the free
 * functions read. preloadKeyboard() stands apart: it briefly focuses a temporary text field and
 * then restores the focus.
 */
#include "ui/components/keyboard/Keyboard.h"

#include "ui/components/picker/ApplicationWindow.h"

#include <QApplication>
#include <QInputMethod>
#include <QLineEdit>
#include <QPointer>

namespace components {

namespace {

// Shared by all Keyboard objects, so the latest event wins and the values outlive the object that
// wrote them.
bool g_keyboardIsVisible = false;
QRectF g_keyboardEndFrame;

std::optional<KeyboardUserInfo> infoFrom(const QInputMethod *source)
{
    KeyboardUserInfo info;
    const QRectF frame = source->keyboardRectangle();
    // An empty rectangle is left out, so handleKeyboardShow() keeps the frame known before.
    if (!frame.isEmpty())
        info.endFrame = frame;
    return info;
}

}  // namespace

bool keyboardIsVisible()
{
    return g_keyboardIsVisible;
}

QRectF keyboardEndFrame()
{
    return g_keyboardEndFrame;
}

Keyboard::Keyboard(QInputMethod *source, QObject *parent) : QObject(parent)
{
    // A source passed in wins; without one and without a GUI application nothing is connected.
    if (!source && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        source = QGuiApplication::inputMethod();
    m_source = source;
    if (!m_source)
        return;
    connect(m_source, &QInputMethod::visibleChanged, this, &Keyboard::inputMethodChanged);
    connect(m_source, &QInputMethod::keyboardRectangleChanged, this, [this] {
        // Rectangle changes while the keyboard is hidden are ignored, as handling them would mark
        // it visible.
        if (m_source->isVisible())
            handleKeyboardShow(infoFrom(m_source));
    });
}

void Keyboard::inputMethodChanged()
{
    if (m_source->isVisible())
        handleKeyboardShow(infoFrom(m_source));
    else
        handleKeyboardHide();
}

void Keyboard::handleKeyboardShow(const std::optional<KeyboardUserInfo> &info)
{
    g_keyboardIsVisible = true;
    if (info && info->endFrame)
        g_keyboardEndFrame = *info->endFrame;
}

void Keyboard::handleKeyboardHide(const std::optional<KeyboardUserInfo> &)
{
    // The end frame is kept, so it must be read together with the visible flag.
    g_keyboardIsVisible = false;
}

void preloadKeyboard()
{
    const QPointer<QWidget> previousFocus = QApplication::focusWidget();
    auto *field = new QLineEdit(firstApplicationWindow());
    field->setGeometry(-100, -100, 1, 1);
    // Without a parent the field would open as a window of its own.
    if (field->parentWidget())
        field->show();
    field->setFocus(Qt::OtherFocusReason);
    field->clearFocus();
    delete field;
    if (previousFocus)
        previousFocus->setFocus(Qt::OtherFocusReason);
}

}  // namespace components
