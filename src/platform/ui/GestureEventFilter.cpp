/*
 * Turns a widget's tablet, mouse and touch events into pointer samples and feeds them to the
 * recognisers. eventFilter picks the events, handleSample drops samples of pointers that are not
 * being followed, and feed passes the rest to the coordinator and rearms the deadline timer. The
 * map of active pointers decides what is followed: a press enters it, and a release or cancel
 * leaves it. The timer covers rules that must act while no event arrives, such as a long press.
 */
#include "platform/ui/GestureEventFilter.h"

#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>
#include <QTouchEvent>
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
    // Single shot, because each firing works out afresh whether another deadline remains.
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
    // The cast holds because the constructor makes the view the parent; the filter must not be
    // reparented to anything but a widget.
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
    // The erased slot is already empty; the recogniser itself is destroyed when `removed` goes out
    // of scope.
    m_recognizers.erase(it);
}

// Reads the same clock that eventFilter passes to the sample functions, in seconds as
// touchInputFor gives them, so deadlines and touch times can be compared.
double GestureEventFilter::now()
{
    return double(monotonicMicroseconds()) / 1e6;
}

void GestureEventFilter::feed(const PointerSample &sample)
{
    m_coordinator.handleTouch(touchInputFor(sample));
    // Any sample may set, move or clear a deadline, so the timer is rearmed after each one.
    scheduleDeadline();
}

void GestureEventFilter::scheduleDeadline()
{
    const auto deadline = m_coordinator.nextDeadline();
    if (!deadline) {
        m_deadlineTimer.stop();
        return;
    }
    // A deadline already past counts as a wait of 0. One 0.2503 s away gives 250.3 ms, rounded up
    // to 251, plus 1: the timer runs for 252 ms.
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
        handleSample(sampleFromTabletEvent(*tablet, monotonicMicroseconds()), tablet->button());
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const TouchType type = touchTypeForDevice(mouse->device());
        // A pen's mouse events repeat the tablet events already fed, and a finger's the touch events
        // when the widget takes those.
        if (type == TouchType::Pencil ||
            (type == TouchType::Direct && view()->testAttribute(Qt::WA_AcceptTouchEvents)))
            break;
        handleSample(sampleFromMouseEvent(*mouse, monotonicMicroseconds()), mouse->button());
        break;
    }
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        const auto *touch = static_cast<QTouchEvent *>(event);
        for (const PointerSample &sample : samplesFromTouchEvent(*touch, monotonicMicroseconds()))
            handleSample(sample, Qt::NoButton);
        break;
    }
    // After these the widget may never see the release, which would leave a gesture running and
    // block the next press.
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
        cancelActive();
        break;
    default:
        break;
    }
    return false;
}

void GestureEventFilter::cancelActive()
{
    // The map is emptied before feeding, so an action that hides the widget and gets here again
    // finds nothing left to cancel. The samples go straight to feed, since handleSample would now
    // drop them as unknown.
    const QHash<int, PointerSample> active = std::exchange(m_active, {});
    for (PointerSample sample : active) {
        sample.phase = PointerPhase::Cancelled;
        sample.timestamp = monotonicMicroseconds();
        feed(sample);
    }
}

void GestureEventFilter::handleSample(const PointerSample &sample, Qt::MouseButton button)
{
    const bool mouse = sample.type == PointerType::Mouse;
    const auto followed = m_active.constFind(sample.id);
    // The ID alone is not enough, as devices may reuse numbers. Comparing touch types still lets a
    // pen's tip and eraser count as one pointer.
    const bool known =
        followed != m_active.constEnd() && touchTypeFor(followed->type) == touchTypeFor(sample.type);
    switch (sample.phase) {
    case PointerPhase::Began: {
        // Another finger may join the fingers already down; any other pointer waits for the first to end.
        const bool joins = !m_active.isEmpty() && sample.type == PointerType::Touch &&
                           m_active.cbegin()->type == PointerType::Touch && !m_active.contains(sample.id);
        // Only fingers join others, so one entry's type speaks for the whole map. A second press
        // with an ID already down is dropped too.
        if ((!m_active.isEmpty() && !joins) || (mouse && button != Qt::LeftButton))
            return;
        m_active.insert(sample.id, sample);
        break;
    }
    case PointerPhase::Moved:
        // Hovering, and moves of a pointer whose press was refused, end here.
        if (!known)
            return;
        m_active.insert(sample.id, sample);
        break;
    case PointerPhase::Ended:
    case PointerPhase::Cancelled:
        // Letting go of the right button while the left is held does not end the drag; a cancel
        // counts whatever the button.
        if (!known || (mouse && sample.phase == PointerPhase::Ended && button != Qt::LeftButton))
            return;
        // Removed before feeding, so a cancelActive called from an action does not end this
        // pointer twice.
        m_active.remove(sample.id);
        break;
    }
    feed(sample);
}

}  // namespace ui
