/*
 * Wraps a screen widget as a pane pushed at full width over another, hiding it on closing.
 */
#include "mainwindow/panes/FormEditPane.h"

#include <QWidget>

namespace mainwindow {

FormEditPane::FormEditPane(QWidget *screen) : m_screen(screen) {}

FormEditPane::~FormEditPane()
{
    // The QPointer is null if the widget was already destroyed, which makes this delete harmless.
    delete m_screen.data();
}

void FormEditPane::didClosed()
{
    if (m_screen)
        m_screen->hide();
    if (onClosed)
        onClosed();
}

PushRequest FormEditPane::pushRequest(PaneController *top, bool animated)
{
    PushRequest push;
    push.controller = this;
    push.after = top;
    push.removeRight = false;
    push.lefts = {0};
    push.widths = {1.0};
    push.animated = animated;
    return push;
}

}  // namespace mainwindow
