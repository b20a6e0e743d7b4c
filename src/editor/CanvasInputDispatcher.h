#pragma once

#include "editor/PointerRoute.h"

#include <QObject>

#include <functional>

class QEvent;
class QMouseEvent;
class QTabletEvent;
class QTouchEvent;

namespace canvas {
class NoteCanvasView;
}
namespace peninput {
class NotePenInput;
}

namespace editor {

class TouchNavigationInput;

// The one event filter of a note's canvas: every event of its viewport and of the view itself comes
// here and is handed on in the order PointerRoute.h writes down. A pointer that comes down is routed by
// routePointer: the pen input may begin a stroke only where the route gives it the pointer; what took a
// press keeps the rest of that pointer's events (the pen input, by its own touch state). Touch-screen
// fingers are the navigation's first; in the drawing modes the pen input follows them as well. All that
// nobody took, and everything that is no pointer (keys, drops, context menus, touchpad gestures), is the
// editor's. Main thread.
class CanvasInputDispatcher final : public QObject {
public:
    struct Parts {
        canvas::NoteCanvasView *canvas = nullptr;
        peninput::NotePenInput *pen = nullptr;
        TouchNavigationInput *navigation = nullptr;
        // The editor's own handling of an event (keys, the mouse's selection and lasso, drops, menus).
        std::function<bool(QObject *watched, QEvent *event)> editor;
        // The editor's current mode and tool, read as a pointer comes down.
        std::function<CASENAME()> mode;
        std::function<toolbars::AnnotationTool()> tool;
    };

    explicit CanvasInputDispatcher(Parts parts, QObject *parent = nullptr);
    ~CanvasInputDispatcher() override;

    // The route a pointer of this kind would take now.
    PointerRoute routeNow(PointerKind kind, bool doubleClick = false) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool tablet(QTabletEvent &event);
    bool mouse(QObject *watched, QMouseEvent &event);
    bool touch(QObject *watched, QTouchEvent &event);

    Parts m_parts;
};

}  // namespace editor
