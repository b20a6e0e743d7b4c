#pragma once

#include "editor/TouchGestures.h"
#include "editor/TouchNavigation.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QPointF>

#include <functional>
#include <optional>

class QTouchEvent;

namespace canvas {
class NoteCanvasView;
}

namespace editor {

class CanvasSurfaces;

// A touch screen's fingers on the canvas: TouchNavigation's pans and pinches applied to the view. The
// input dispatcher hands it every touch before the pen input. While the pen input takes fingers (the
// drawing modes) it only follows them (the pen cancels its stroke when a second finger lands); in the other modes the
// fingers are its own: they pan and pinch, a finger tap is given on as a click (the second of a row as a
// double click; each at the touch's own time), a long press goes to the editor's rule and, where that
// leaves it, becomes a right click followed by a context menu request, so the canvas's menu opens; one
// finger that comes down on the selection and moves drags it as the left button does. In every mode a
// two-finger tap and a three-finger swipe to the left undo, a three-finger
// swipe to the right redoes (TouchGestures decides). A touchpad's gestures arrive as native gestures and
// are not handled here. Main thread.
class TouchNavigationInput final : public QObject {
public:
    TouchNavigationInput(canvas::NoteCanvasView &canvas, const CanvasSurfaces &surfaces,
                         std::function<CASENAME()> mode, QObject *parent = nullptr);

    // What the undo and redo gestures run.
    void setUndoRedo(std::function<void()> undo, std::function<void()> redo);
    // Where two fingers go first outside the drawing modes: `fingers` gets their positions (viewport
    // coordinates) and answers whether the selection took them, to be turned and zoomed instead of the
    // view; `lifted` ends that gesture when they no longer are two.
    void setSelectionFingers(std::function<bool(const QPointF &, const QPointF &)> fingers,
                             std::function<void()> lifted);
    // Outside the drawing modes, one finger that comes down where `grabs` answers true (the selection or
    // one of its handles, a PDF page's text) and then moves drags as the left button would, instead of
    // panning the view.
    void setSelectionDrag(std::function<bool(const QPointF &viewPoint)> grabs);
    // What a long press does where the fingers are the navigation's: `handled` answers false to leave it
    // to the canvas's context menu (a right click, then a menu request).
    void setLongPress(std::function<bool(const QPointF &viewPoint, Qt::KeyboardModifiers)> handled);
    // Told when fingers come down (a tap's click is told on by the canvas's mouse input, which it reaches).
    void setFingersDown(std::function<void()> down) { m_fingersDown = std::move(down); }
    // A single finger tap while a stylus draws (DRAWING_PENCILEXIST), where the fingers neither draw nor
    // click.
    void setStylusModeTap(std::function<void(const QPointF &viewPoint)> tap) { m_stylusModeTap = std::move(tap); }

    // A touch screen's event on the canvas's viewport (the input dispatcher hands it over first): true
    // when the fingers were the navigation's.
    bool touchEvent(QTouchEvent &event);

private:
    // Hands the fingers down to the tap and long-press recogniser and carries out what it found.
    void feedGestures(const QList<TouchNavigation::Finger> &down, bool cancelled, Qt::KeyboardModifiers modifiers);
    void perform(const QList<TouchGestures::Gesture> &gestures, Qt::KeyboardModifiers modifiers);
    void click(const QPointF &at, Qt::MouseButton button, bool doubleClick, Qt::KeyboardModifiers modifiers);
    void sendMouse(QEvent::Type type, const QPointF &at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers);
    void openCanvasMenu(const QPointF &at, Qt::KeyboardModifiers modifiers);
    // A finger dragging the selection: true when the event was the drag's.
    bool dragSelection(const QList<TouchNavigation::Finger> &down, bool ended, Qt::KeyboardModifiers modifiers);
    // The time of synthetic pointer events: the touch's own clock, moved on while no touch arrives.
    quint64 eventTime() const;
    void scheduleTick();

    canvas::NoteCanvasView &m_canvas;
    const CanvasSurfaces &m_surfaces;
    std::function<CASENAME()> m_mode;
    TouchNavigation m_navigation;
    TouchGestures m_gestures;
    QElapsedTimer m_clock;
    QTimer m_longPress;
    bool m_fingersNavigate = false;  // the last touch's fingers were the navigation's, not the pen's
    std::function<void()> m_undo, m_redo;
    std::function<bool(const QPointF &, const QPointF &)> m_selectionFingers;
    std::function<void()> m_selectionLifted;
    bool m_selectionTookFingers = false;
    std::function<bool(const QPointF &)> m_selectionGrabs;
    std::function<bool(const QPointF &, Qt::KeyboardModifiers)> m_longPressHandled;
    std::function<void()> m_fingersDown;
    std::function<void(const QPointF &)> m_stylusModeTap;
    // The one finger that came down on the selection: where, and whether it moved far enough to drag.
    struct DragFinger {
        int id = 0;
        QPointF start;
        QPointF last;
        bool dragging = false;
    };
    std::optional<DragFinger> m_dragFinger;
    quint64 m_touchTime = 0;     // the last touch event's timestamp (ms)
    qint64 m_touchTimeAt = 0;    // m_clock's reading then
};

}  // namespace editor
