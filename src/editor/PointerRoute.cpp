/*
 * Turns a description of a pointer into the part that receives it and the tool it acts as, keeping
 * no state, so equal situations give equal routes. routePointer decides by the kind of pointer,
 * taking the ink tool from inkTool when the pen input gets it and falling back on editorPointer
 * for a stylus tip or a mouse.
 */
#include "editor/PointerRoute.h"

namespace editor {

namespace {

using PenTool = peninput::DrawingTool;

CanvasTool inkTool(PenTool tool)
{
    switch (tool) {
    case PenTool::Pen:
        return CanvasTool::Pen;
    case PenTool::Highlighter:
        return CanvasTool::Highlighter;
    case PenTool::Eraser:
        return CanvasTool::Eraser;
    case PenTool::Connector:
        return CanvasTool::Connector;
    case PenTool::None:
        break;
    }
    return CanvasTool::Select;
}

}  // namespace

PointerRoute editorPointer(const PointerSituation &s)
{
    // Tested before the toolbar's tool, so a selector chosen in these modes still gives
    // PdfContentEdit and not the lasso.
    if (s.mode == CASENAME::PDFEITTEXTSHOULD || s.mode == CASENAME::PDFEITTEXTING)
        return {CanvasReceiver::EditorPointer, CanvasTool::PdfContentEdit};
    if (s.tool == toolbars::AnnotationTool::Selector)
        return {CanvasReceiver::EditorPointer, CanvasTool::Lasso};
    if (s.tool == toolbars::AnnotationTool::Text && s.doubleClick && s.mode == CASENAME::WAITING)
        return {CanvasReceiver::EditorPointer, CanvasTool::TextBox};
    return {CanvasReceiver::EditorPointer, CanvasTool::Select};
}

bool penToolDraws(PenTool tool)
{
    return tool != PenTool::None;
}

PointerRoute routePointer(const PointerSituation &s)
{
    switch (s.kind) {
    case PointerKind::StylusEraser:
        return {CanvasReceiver::PenInput, CanvasTool::Eraser};
    case PointerKind::Finger: {
        // With the pen in a drawing mode and stylusOnly set, this is false and the finger
        // navigates.
        const bool fingerDraws = isDrawingMode(s.mode) && s.mode != CASENAME::DRAWING_PENCILEXIST &&
                                 !s.stylusOnly && penToolDraws(s.penTool);
        if (fingerDraws)
            return {CanvasReceiver::PenInput, inkTool(s.penTool)};
        return {CanvasReceiver::Navigation, CanvasTool::Navigate};
    }
    case PointerKind::StylusTip:
        // Unlike the mouse below, the tip ignores stylusOnly.
        if (penToolDraws(s.penTool))
            return {CanvasReceiver::PenInput, inkTool(s.penTool)};
        return editorPointer(s);
    case PointerKind::Mouse:
        if (penToolDraws(s.penTool) && !s.stylusOnly)
            return {CanvasReceiver::PenInput, inkTool(s.penTool)};
        return editorPointer(s);
    }
    return editorPointer(s);
}

}  // namespace editor
