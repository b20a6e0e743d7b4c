#include "editor/CanvasInputDispatcher.h"

#include "editor/TouchNavigationInput.h"
#include "peninput/NotePenInput.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

namespace editor {

CanvasInputDispatcher::CanvasInputDispatcher(Parts parts, QObject *parent) : QObject(parent), m_parts(std::move(parts))
{
    m_parts.canvas->viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    m_parts.canvas->viewport()->installEventFilter(this);
    m_parts.canvas->installEventFilter(this);
}

CanvasInputDispatcher::~CanvasInputDispatcher()
{
    m_parts.canvas->viewport()->removeEventFilter(this);
    m_parts.canvas->removeEventFilter(this);
}

PointerRoute CanvasInputDispatcher::routeNow(PointerKind kind, bool doubleClick) const
{
    PointerSituation situation;
    situation.kind = kind;
    situation.mode = m_parts.mode();
    situation.penTool = m_parts.pen->tool();
    situation.tool = m_parts.tool();
    situation.stylusOnly = m_parts.pen->shouldDrawWithPencil();
    situation.doubleClick = doubleClick;
    return routePointer(situation);
}

bool CanvasInputDispatcher::tablet(QTabletEvent &event)
{
    const bool eraserEnd = event.pointerType() == QPointingDevice::PointerType::Eraser;
    const bool mayBegin = event.type() == QEvent::TabletPress &&
                          routeNow(eraserEnd ? PointerKind::StylusEraser : PointerKind::StylusTip).receiver ==
                              CanvasReceiver::PenInput;
    // Not taken: Qt turns the stylus into mouse events, which reach the editor's pointer.
    return m_parts.pen->tabletEvent(event, mayBegin);
}

bool CanvasInputDispatcher::mouse(QObject *watched, QMouseEvent &event)
{
    const bool mayBegin = event.type() == QEvent::MouseButtonPress &&
                          routeNow(PointerKind::Mouse).receiver == CanvasReceiver::PenInput;
    if (m_parts.pen->mouseEvent(event, mayBegin))
        return true;
    return m_parts.editor(watched, &event);
}

bool CanvasInputDispatcher::touch(QObject *watched, QTouchEvent &event)
{
    // A touchpad speaks through native gestures: only a touch screen's fingers are pointers here.
    if (!event.device() || event.device()->type() != QInputDevice::DeviceType::TouchScreen)
        return m_parts.editor(watched, &event);
    if (m_parts.navigation->touchEvent(event))
        return true;
    // The navigation leaves the fingers only in the drawing modes: the pen input draws with them, or
    // (only the stylus drawing) follows them to know when a second finger lands.
    if (isDrawingMode(m_parts.mode()) && penToolDraws(m_parts.pen->tool()) && m_parts.pen->touchEvent(event))
        return true;
    return m_parts.editor(watched, &event);
}

bool CanvasInputDispatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_parts.canvas->viewport())
        return m_parts.editor(watched, event);  // the view's keys and shortcuts
    switch (event->type()) {
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return tablet(*static_cast<QTabletEvent *>(event)) || m_parts.editor(watched, event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        return mouse(watched, *static_cast<QMouseEvent *>(event));
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return touch(watched, *static_cast<QTouchEvent *>(event));
    default:
        return m_parts.editor(watched, event);
    }
}

}  // namespace editor
