/*
 * Translates toolbar calls into changes of the shared ToolState, the interaction mode and the
 * shape style, and reports the results as signals. A tool choice goes through setTool(), which
 * writes the state and announces it, and only then is the mode machine told, so the mode is
 * entered with the new tool in place. Undo, redo and shape picks are forwarded to their own
 * controllers. In the other direction, the editor reports mode, history and selection changes here
 * for the toolbar to follow.
 */
#include "editor/EditorActions.h"

#include "editor/EditingFlush.h"
#include "editor/ModeMachine.h"
#include "editor/ShapePropertyActions.h"
#include "editor/UndoRedoController.h"

namespace editor {

using toolbars::AnnotationTool;

EditorActions::EditorActions(ModeMachine &modes, UndoRedoController &undoRedo, ShapePropertyActions &shapes,
                             EditingFlush &flush, ToolState &state, QObject *parent)
    : QObject(parent), m_modes(modes), m_undoRedo(undoRedo), m_shapes(shapes), m_flush(flush), m_state(state)
{
}

CASENAME EditorActions::currentMode() const
{
    return m_modes.mode();
}

void EditorActions::setTool(AnnotationTool tool, DrawingTool drawing)
{
    const bool toolChangedNow = m_state.tool != tool;
    const bool drawingChanged = m_state.drawing != drawing;
    // The tool being replaced is remembered unless it is the eraser. Going from highlighter to
    // eraser stores Highlighter, and leaving the eraser again keeps that value instead of
    // overwriting it with Eraser.
    if (drawingChanged && m_state.drawing != DrawingTool::Eraser)
        m_state.beforeEraser = m_state.drawing;
    m_state.tool = tool;
    m_state.drawing = drawing;
    // Both fields are already written, so a slot on either signal reads a matching pair of tool
    // and drawing tool. Choosing the same tool again emits nothing.
    if (toolChangedNow)
        emit toolChanged(tool);
    if (drawingChanged)
        emit drawingToolChanged(drawing);
}

void EditorActions::chooseTool(AnnotationTool tool)
{
    if (tool == AnnotationTool::Stamp) {
        // Stamps keep the mode; the lasso and text editing still end.
        setTool(tool, DrawingTool::None);
        m_modes.toolSelected(tool, m_state.drawWithPencil);
        return;
    }
    // Tools other than the brush and the highlighter leave the pen input with nothing to draw.
    DrawingTool drawing = DrawingTool::None;
    if (tool == AnnotationTool::Brush)
        drawing = DrawingTool::Pen;
    else if (tool == AnnotationTool::Highlight)
        drawing = DrawingTool::Highlighter;
    setTool(tool, drawing);
    m_modes.toolSelected(tool, m_state.drawWithPencil);
}

void EditorActions::chooseEraser()
{
    // No continuation is passed, so the lines below do not wait for a flush that finishes later.
    m_flush.finishEditing();
    setTool(AnnotationTool::Brush, DrawingTool::Eraser);
    // The drawing mode is entered directly, in the variant that matches the stylus-only setting.
    m_modes.changeCase(m_state.drawWithPencil ? CASENAME::DRAWING_PENCILEXIST : CASENAME::DRAWING_PENCILNOTEXIST);
}

void EditorActions::chooseDrawingTool(DrawingTool drawing)
{
    switch (drawing) {
    case DrawingTool::None:
        chooseTool(AnnotationTool::Selector);
        break;
    case DrawingTool::Pen:
        chooseTool(AnnotationTool::Brush);
        break;
    case DrawingTool::Highlighter:
        chooseTool(AnnotationTool::Highlight);
        break;
    case DrawingTool::Eraser:
        chooseEraser();
        break;
    case DrawingTool::Connector:
        m_flush.finishEditing();
        // The connector shares the brush tool and its mode; only the drawing value tells it from
        // the pen.
        setTool(AnnotationTool::Brush, DrawingTool::Connector);
        m_modes.toolSelected(AnnotationTool::Brush, m_state.drawWithPencil);
        break;
    }
}

void EditorActions::setShouldDrawWithPencil(bool pencil)
{
    // Stored first, so that code run by the mode change already reads the new setting.
    m_state.drawWithPencil = pencil;
    m_modes.pencilReachabilityChanged(true, pencil);
}

void EditorActions::setFormSelectorSelected(bool selected)
{
    m_state.formSelectorSelected = selected;
}

bool EditorActions::undo()
{
    return m_undoRedo.undo();
}

bool EditorActions::redo()
{
    return m_undoRedo.redo();
}

int EditorActions::setShapeBorderSize(double size)
{
    return m_shapes.setShapeBorderSize(size);
}

int EditorActions::setShapeBorderColor(const QColor &color)
{
    return m_shapes.setShapeBorderColor(color);
}

int EditorActions::setShapeFillColor(const QColor &color)
{
    return m_shapes.setShapeFillColor(color);
}

int EditorActions::setShapeKind(int kind)
{
    return m_shapes.setShapeKind(kind);
}

void EditorActions::reportUndoRedo(bool canUndo, bool canRedo)
{
    // Kept as well as emitted, so canUndo() and canRedo() can answer a toolbar that connects after
    // the signal.
    m_canUndo = canUndo;
    m_canRedo = canRedo;
    emit undoRedoChanged(canUndo, canRedo);
}

void EditorActions::reportMode(CASENAME mode)
{
    emit modeChanged(mode);
}

void EditorActions::followSelection(const ToolbarSelectionStyle &style)
{
    // The shape style is taken over before the signal, so a slot that reads shapes() finds the
    // selection's values.
    if (style.kind == ToolbarSelectionStyle::Kind::Shape)
        m_shapes.followSelection(style.shapeIndex, style.shapeBorder, style.shapeFill, style.shapeBorderSize);
    emit selectionStyleChanged(style);
    if (style.kind == ToolbarSelectionStyle::Kind::TextBox && style.font)
        showTextStyle(style.font);
}

void EditorActions::showSelectionStyle(const ToolbarSelectionStyle &style)
{
    // A cleared style or one without a tool has no row to show. Otherwise the row is announced
    // before followSelection() sends the style that belongs in it.
    if (style.kind != ToolbarSelectionStyle::Kind::Cleared && style.tool != AnnotationTool::None)
        emit selectionToolShown(style.tool);
    followSelection(style);
}

void EditorActions::showTextStyle(const std::shared_ptr<textboxes::FontBase> &style)
{
    if (style)
        emit textStyleShown(style);
}

void EditorActions::leaveEraser()
{
    if (m_state.drawing != DrawingTool::Eraser)
        return;
    // A remembered Eraser would lead straight back to the eraser, so the pen replaces it. With
    // Highlighter remembered, chooseDrawingTool() selects the highlight tool and its mode.
    const DrawingTool back = m_state.beforeEraser == DrawingTool::Eraser ? DrawingTool::Pen : m_state.beforeEraser;
    // Going back to no drawing tool leaves no toolbar tool chosen, where the toolbar's own "none" picks
    // the selector; every other tool is chosen as the toolbar chooses it.
    if (back == DrawingTool::None)
        chooseTool(AnnotationTool::None);
    else
        chooseDrawingTool(back);
}

}  // namespace editor
