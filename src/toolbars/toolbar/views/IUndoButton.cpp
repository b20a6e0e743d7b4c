/*
 * Turns left-button and key input into calls on a press object, and supplies the QTimer-backed
 * timer that object repeats with. A left press starts a press, and the matching release ends it as
 * inside or outside the button. Space and Return send both halves at once. Other input goes to
 * QToolButton.
 */
#include "toolbars/toolbar/views/IUndoButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace toolbars {

namespace {

class EventLoopRepeatTimer final : public RepeatTimer {
public:
    // The connection captures this; the QTimer member makes the object uncopyable, so the pointer
    // stays good.
    EventLoopRepeatTimer() { QObject::connect(&m_timer, &QTimer::timeout, [this] { if (m_tick) m_tick(); }); }
    void start(int intervalMs, std::function<void()> tick) override
    {
        m_tick = std::move(tick);
        m_timer.start(intervalMs);
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
};

}  // namespace

std::unique_ptr<RepeatTimer> makeEventLoopRepeatTimer()
{
    return std::make_unique<EventLoopRepeatTimer>();
}

IUndoButton::IUndoButton(QWidget *parent) : IUndoButton(makeEventLoopRepeatTimer(), parent) {}

IUndoButton::IUndoButton(std::unique_ptr<RepeatTimer> timer, QWidget *parent)
    : QToolButton(parent), m_press(std::move(timer))
{
    setAutoRaise(true);
}

void IUndoButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QToolButton::mousePressEvent(event);
        return;
    }
    // The base handler is bypassed for a left press, so the sunken look is set by hand here and
    // undone on release.
    setDown(true);
    m_press.pressed();
    event->accept();
}

void IUndoButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_press.isTapped()) {
        QToolButton::mouseReleaseEvent(event);
        return;
    }
    setDown(false);
    if (rect().contains(event->position().toPoint()))
        m_press.releasedInside();
    else
        m_press.releasedOutside();
    event->accept();
}

void IUndoButton::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) {
        // Press and release come together, so a key press is never held.
        m_press.pressed();
        m_press.releasedInside();
        event->accept();
        return;
    }
    QToolButton::keyPressEvent(event);
}

}  // namespace toolbars
