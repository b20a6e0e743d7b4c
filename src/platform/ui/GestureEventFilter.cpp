#include "platform/ui/GestureEventFilter.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

TouchType touchTypeForDevice(const QInputDevice *device)
{
    if (!device)
        return TouchType::IndirectPointer;
    switch (device->type()) {
    case QInputDevice::DeviceType::TouchScreen:
        return TouchType::Direct;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
    case QInputDevice::DeviceType::Puck:
        return TouchType::Pencil;
    default:
        return TouchType::IndirectPointer;
    }
}

GestureEventFilter::GestureEventFilter(QWidget *view) : QObject(view)
{
    m_clock.start();
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        m_coordinator.advanceTime(now());
        scheduleDeadline();
    });
    view->installEventFilter(this);
}

GestureEventFilter::~GestureEventFilter()
{
    // Recognisers leave the coordinator as they are destroyed.
    m_recognizers.clear();
}

QWidget *GestureEventFilter::view() const
{
    return static_cast<QWidget *>(parent());
}

void GestureEventFilter::adopt(std::unique_ptr<GestureRecognizer> recognizer)
{
    m_coordinator.add(recognizer.get());
    m_recognizers.push_back(std::move(recognizer));
}

void GestureEventFilter::removeRecognizer(GestureRecognizer *recognizer)
{
    const auto it = std::find_if(m_recognizers.begin(), m_recognizers.end(),
                                 [&](const auto &owned) { return owned.get() == recognizer; });
    if (it == m_recognizers.end())
        return;
    // Keep the recogniser alive until it has left the list, in case its destructor notifies others.
    std::unique_ptr<GestureRecognizer> removed = std::move(*it);
    m_recognizers.erase(it);
}

double GestureEventFilter::now() const
{
    return m_clock.nsecsElapsed() / 1e9;
}

void GestureEventFilter::feed(TouchInput::Phase phase, const QPointF &position, TouchType type)
{
    TouchInput input;
    input.phase = phase;
    input.id = 0;
    input.position = position;
    input.timestamp = now();
    input.type = type;
    m_coordinator.handleTouch(input);
    scheduleDeadline();
}

void GestureEventFilter::scheduleDeadline()
{
    const auto deadline = m_coordinator.nextDeadline();
    if (!deadline) {
        m_deadlineTimer.stop();
        return;
    }
    const double wait = std::max(0.0, *deadline - now());
    // One millisecond late so that the deadline has surely passed when the timer fires.
    m_deadlineTimer.start(static_cast<int>(std::ceil(wait * 1000.0)) + 1);
}

bool GestureEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: {
        const auto *tablet = static_cast<QTabletEvent *>(event);
        handlePointer(event->type() == QEvent::TabletPress     ? TouchInput::Phase::Began
                      : event->type() == QEvent::TabletRelease ? TouchInput::Phase::Ended
                                                               : TouchInput::Phase::Moved,
                      tablet->position(), TouchType::Pencil, tablet->button());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const TouchType type = touchTypeForDevice(mouse->device());
        // A pen's mouse events repeat the tablet events already fed.
        if (type == TouchType::Pencil)
            break;
        handlePointer(event->type() == QEvent::MouseButtonPress     ? TouchInput::Phase::Began
                      : event->type() == QEvent::MouseButtonRelease ? TouchInput::Phase::Ended
                                                                    : TouchInput::Phase::Moved,
                      mouse->position(), type, mouse->button());
        break;
    }
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
        if (m_pressed) {
            m_pressed = false;
            feed(TouchInput::Phase::Cancelled, m_lastPosition, m_pressType);
        }
        break;
    default:
        break;
    }
    return false;
}

void GestureEventFilter::handlePointer(TouchInput::Phase phase, const QPointF &position, TouchType type,
                                       Qt::MouseButton button)
{
    switch (phase) {
    case TouchInput::Phase::Began:
        if (m_pressed || (type == TouchType::IndirectPointer && button != Qt::LeftButton))
            return;
        m_pressed = true;
        m_pressType = type;
        break;
    case TouchInput::Phase::Moved:
        if (!m_pressed || type != m_pressType)
            return;
        break;
    case TouchInput::Phase::Ended:
        if (!m_pressed || type != m_pressType ||
            (type == TouchType::IndirectPointer && button != Qt::LeftButton))
            return;
        m_pressed = false;
        break;
    case TouchInput::Phase::Cancelled:
        break;
    }
    m_lastPosition = position;
    feed(phase, position, type);
}

}  // namespace ui
