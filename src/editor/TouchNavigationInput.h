#pragma once

#include "editor/TouchGestures.h"
#include "editor/TouchNavigation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QPointF>

#include <functional>
#include <optional>

namespace canvas {
class NoteCanvasView;
}

namespace editor {

class CanvasSurfaces;

// A touch screen's fingers on the canvas: TouchNavigation's pans and pinches applied to the view. It
// watches the viewport ahead of the pen input. While the pen input takes fingers (the drawing modes) it
// only follows them (the pen cancels its stroke when a second finger lands); in the other modes the
// fingers are its own: they pan and pinch, a finger tap is given on as a click (the second of a row as a
// double click) and a long press as a right click followed by a context menu request, so the canvas's
// menu opens. In every mode a two-finger tap and a three-finger swipe to the left undo, a three-finger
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void perform(const QList<TouchGestures::Gesture> &gestures, Qt::KeyboardModifiers modifiers);
    void click(const QPointF &at, Qt::MouseButton button, bool doubleClick, Qt::KeyboardModifiers modifiers);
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
};

}  // namespace editor
