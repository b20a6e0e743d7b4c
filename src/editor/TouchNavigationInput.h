#pragma once

#include "editor/TouchNavigation.h"

#include <QObject>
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
// fingers are its own: they pan and pinch, and a finger tap that did not move is given on as a click.
// A touchpad's gestures arrive as native gestures and are not handled here. Main thread.
class TouchNavigationInput final : public QObject {
public:
    TouchNavigationInput(canvas::NoteCanvasView &canvas, const CanvasSurfaces &surfaces,
                         std::function<CASENAME()> mode, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    canvas::NoteCanvasView &m_canvas;
    const CanvasSurfaces &m_surfaces;
    std::function<CASENAME()> m_mode;
    TouchNavigation m_navigation;
    // A single finger that may still be a tap: where it came down; none once it moved or had company.
    std::optional<QPointF> m_tapAt;
};

}  // namespace editor
