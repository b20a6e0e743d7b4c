#include "editor/TouchNavigationInput.h"

#include "editor/CanvasSurfaces.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLineF>
#include <QMouseEvent>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace editor {

TouchNavigationInput::TouchNavigationInput(canvas::NoteCanvasView &canvas, const CanvasSurfaces &surfaces,
                                           std::function<CASENAME()> mode, QObject *parent)
    : QObject(parent), m_canvas(canvas), m_surfaces(surfaces), m_mode(std::move(mode))
{
    m_clock.start();
    m_longPress.setSingleShot(true);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        perform(m_gestures.tick(m_clock.elapsed() / 1000.0), Qt::NoModifier);
        scheduleTick();
    });
}

void TouchNavigationInput::setUndoRedo(std::function<void()> undo, std::function<void()> redo)
{
    m_undo = std::move(undo);
    m_redo = std::move(redo);
}

void TouchNavigationInput::setSelectionFingers(std::function<bool(const QPointF &, const QPointF &)> fingers,
                                               std::function<void()> lifted)
{
    m_selectionFingers = std::move(fingers);
    m_selectionLifted = std::move(lifted);
}

void TouchNavigationInput::setSelectionDrag(std::function<bool(const QPointF &)> grabs)
{
    m_selectionGrabs = std::move(grabs);
}

void TouchNavigationInput::setLongPress(std::function<bool(const QPointF &, Qt::KeyboardModifiers)> handled)
{
    m_longPressHandled = std::move(handled);
}

quint64 TouchNavigationInput::eventTime() const
{
    return m_touchTime + quint64(std::max<qint64>(0, m_clock.elapsed() - m_touchTimeAt));
}

void TouchNavigationInput::scheduleTick()
{
    const std::optional<double> due = m_gestures.nextDeadline();
    if (!due) {
        m_longPress.stop();
        return;
    }
    const double wait = *due - m_clock.elapsed() / 1000.0;
    m_longPress.start(std::max(0, int(std::ceil(wait * 1000))));
}

void TouchNavigationInput::sendMouse(QEvent::Type type, const QPointF &at, Qt::MouseButton button,
                                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, at, m_canvas.viewport()->mapToGlobal(at), button, buttons, modifiers);
    // The touch's time: a later tap at the same place is a new click, not the next of a row.
    event.setTimestamp(eventTime());
    QCoreApplication::sendEvent(m_canvas.viewport(), &event);
}

void TouchNavigationInput::click(const QPointF &at, Qt::MouseButton button, bool doubleClick,
                                 Qt::KeyboardModifiers modifiers)
{
    sendMouse(doubleClick ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress, at, button, button, modifiers);
    sendMouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
}

void TouchNavigationInput::openCanvasMenu(const QPointF &position, Qt::KeyboardModifiers modifiers)
{
    click(position, Qt::RightButton, false, modifiers);
    // A window system turns a real right click into a context menu request; a synthetic one is not, so
    // the request follows here.
    const QPoint at = position.toPoint();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, m_canvas.viewport()->mapToGlobal(at), modifiers);
    QCoreApplication::sendEvent(m_canvas.viewport(), &menu);
}

bool TouchNavigationInput::dragSelection(const QList<TouchNavigation::Finger> &down, bool ended,
                                         Qt::KeyboardModifiers modifiers)
{
    if (!m_dragFinger)
        return false;
    DragFinger &finger = *m_dragFinger;
    const bool same = down.size() == 1 && down.first().id == finger.id;
    if (!ended && !same) {
        // Another finger landed: the drag ends where it was, and the fingers navigate from now on.
        if (finger.dragging)
            sendMouse(QEvent::MouseButtonRelease, finger.last, Qt::LeftButton, Qt::NoButton, modifiers);
        m_dragFinger.reset();
        return false;
    }
    if (same)
        finger.last = down.first().position;
    if (!finger.dragging && same && QLineF(finger.start, finger.last).length() > TouchGestures::kTapSlop) {
        finger.dragging = true;
        sendMouse(QEvent::MouseButtonPress, finger.start, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    if (finger.dragging)
        sendMouse(ended ? QEvent::MouseButtonRelease : QEvent::MouseMove, finger.last, Qt::LeftButton,
                  ended ? Qt::NoButton : Qt::LeftButton, modifiers);
    if (ended)
        m_dragFinger.reset();
    return true;
}

void TouchNavigationInput::feedGestures(const QList<TouchNavigation::Finger> &down, bool cancelled,
                                        Qt::KeyboardModifiers modifiers)
{
    QList<TouchGestures::Finger> fingers;
    for (const TouchNavigation::Finger &f : down)
        fingers.append({f.id, f.position});
    perform(m_gestures.update(fingers, m_clock.elapsed() / 1000.0, cancelled), modifiers);
    scheduleTick();
}

void TouchNavigationInput::perform(const QList<TouchGestures::Gesture> &gestures, Qt::KeyboardModifiers modifiers)
{
    for (const TouchGestures::Gesture &g : gestures) {
        switch (g.kind) {
        case TouchGestures::Kind::TwoFingerTap:
        case TouchGestures::Kind::SwipeLeft:
        case TouchGestures::Kind::SwipeRight: {
            // After the event: the pen input behind this filter sees the fingers lift first, so a stroke
            // they began has ended when the step asks for pending strokes.
            const bool undo = g.kind != TouchGestures::Kind::SwipeRight;
            QMetaObject::invokeMethod(
                this,
                [this, undo] {
                    if (const auto &step = undo ? m_undo : m_redo)
                        step();
                },
                Qt::QueuedConnection);
            break;
        }
        case TouchGestures::Kind::Tap:
            // Where the pen takes fingers, its stroke was the tap.
            if (m_fingersNavigate) {
                click(g.position, Qt::LeftButton, g.taps == 2, modifiers);
            } else if (g.taps == 1 && m_mode() == CASENAME::DRAWING_PENCILEXIST && m_stylusModeTap) {
                m_stylusModeTap(g.position);
            }
            break;
        case TouchGestures::Kind::LongPress:
            if (m_fingersNavigate) {
                // A finger held on the selection opens a menu; it no longer drags when it moves on.
                m_dragFinger.reset();
                if (!m_longPressHandled || !m_longPressHandled(g.position, modifiers))
                    openCanvasMenu(g.position, modifiers);
            }
            break;
        }
    }
}

bool TouchNavigationInput::touchEvent(QTouchEvent &event)
{
    const QEvent::Type type = event.type();
    QTouchEvent *touch = &event;
    QList<TouchNavigation::Finger> down;
    if (type != QEvent::TouchEnd && type != QEvent::TouchCancel)
        for (const QEventPoint &point : touch->points())
            if (point.state() != QEventPoint::State::Released)
                // From the global position: it is set however the event was made.
                down.append({point.id(), m_canvas.viewport()->mapFromGlobal(point.globalPosition())});
    m_touchTime = touch->timestamp();
    m_touchTimeAt = m_clock.elapsed();
    if (type == QEvent::TouchBegin && m_fingersDown)
        m_fingersDown();
    const CASENAME mode = m_mode();
    const bool penTakesFingers = isDrawingMode(mode);
    const bool ended = type == QEvent::TouchEnd || type == QEvent::TouchCancel;
    // One finger on the selection drags it once it moves; until then it may still tap or press long.
    if (type == QEvent::TouchBegin && !penTakesFingers && down.size() == 1 && m_selectionGrabs &&
        m_selectionGrabs(down.first().position))
        m_dragFinger = DragFinger{down.first().id, down.first().position, down.first().position, false};
    if (m_dragFinger && dragSelection(down, ended, touch->modifiers())) {
        m_fingersNavigate = true;
        m_navigation.reset();
        feedGestures(down, type == QEvent::TouchCancel, touch->modifiers());
        touch->accept();
        return true;
    }
    // Two fingers on a selection turn and zoom it, not the view, until they are no longer two.
    if (!penTakesFingers && m_selectionFingers && down.size() == 2 &&
        m_selectionFingers(down[0].position, down[1].position)) {
        m_selectionTookFingers = true;
        m_navigation.reset();
        touch->accept();
        return true;
    }
    if (m_selectionTookFingers) {
        m_selectionTookFingers = false;
        if (m_selectionLifted)
            m_selectionLifted();
        // What the fingers do next starts afresh, without a jump.
        m_navigation.reset();
        if (ended) {
            touch->accept();
            return true;
        }
    }
    // One finger pans only where it neither draws nor selects: a drawing mode once a stylus was seen.
    const bool singleFingerPans = mode == CASENAME::DRAWING_PENCILEXIST || !penTakesFingers;
    if (const auto step = m_navigation.update(down, m_surfaces.scrolling(),
                                              m_surfaces.recogniserEnabled(Recogniser::Pinch), singleFingerPans)) {
        if (step->scale != 1)
            m_canvas.zoomAround(step->centre, m_canvas.noteViewport().zoomScale() * step->scale);
        if (!step->pan.isNull())
            m_canvas.setContentOffset(m_canvas.noteViewport().contentOffset() - step->pan);
    }
    if (type == QEvent::TouchBegin)
        m_fingersNavigate = !penTakesFingers;
    feedGestures(down, type == QEvent::TouchCancel, touch->modifiers());
    if (ended)
        m_navigation.reset();
    if (penTakesFingers)
        return false;
    touch->accept();
    return true;
}

}  // namespace editor
