#pragma once

#include "editor/InteractionMode.h"
#include "editor/SelectionStyle.h"
#include "peninput/DrawingTool.h"
#include "toolbars/toolbar/AnnotationTool.h"

#include <QColor>
#include <QObject>

#include <memory>

namespace textboxes {
class FontBase;
}

namespace editor {

class EditingFlush;
class ModeMachine;
class ShapePropertyActions;
class UndoRedoController;

// What the pen input does while a drawing tool is chosen.
using DrawingTool = peninput::DrawingTool;

// The editor's one tool value: the toolbar's tool and the pen input's drawing tool. The toolbar, the pen
// input (its tool source reads penTool) and the mode machine read it; EditorActions is the one place that
// writes the tool, whichever control chose it, and the mode applied says whether the pen may draw.
struct ToolState {
    toolbars::AnnotationTool tool = toolbars::AnnotationTool::None;
    DrawingTool drawing = DrawingTool::None;
    // The drawing tool chosen before the eraser: an eraser that puts itself down goes back to it.
    DrawingTool beforeEraser = DrawingTool::Pen;
    bool formSelectorSelected = false;
    // Only the stylus draws; fingers (and the mouse) scroll and select.
    bool drawWithPencil = false;
    // The mode applied lets the pen input take the pointers (the drawing modes).
    bool penTakesPointers = false;

    // What the pen input draws with now: the drawing tool while the mode lets it draw (the highlighter
    // draws in its own mode as well), else nothing.
    DrawingTool penTool() const
    {
        return penTakesPointers || drawing == DrawingTool::Highlighter ? drawing : DrawingTool::None;
    }
};

// The editor's side of the toolbar: the calls a toolbar (or a key, or a menu command) makes on the note
// editor, and the signals it follows back. Choosing a tool enters the tool's mode; the eraser is a brush
// of the brush tool; undo and redo finish every pending edit first; shape picks change the current shape
// style and the selected shapes. The state it reports (tool, mode, undo and redo) is the editor's own,
// so a toolbar made later shows the right state at once. Main thread.
class EditorActions final : public QObject {
    Q_OBJECT
public:
    EditorActions(ModeMachine &modes, UndoRedoController &undoRedo, ShapePropertyActions &shapes,
                  EditingFlush &flush, ToolState &state, QObject *parent = nullptr);

    toolbars::AnnotationTool currentTool() const { return m_state.tool; }
    DrawingTool drawingTool() const { return m_state.drawing; }
    CASENAME currentMode() const;
    bool shouldDrawWithPencil() const { return m_state.drawWithPencil; }
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }

    // A tool chosen on the toolbar: ends text editing and enters the tool's mode. The brush tool draws with
    // the pen, the highlight tool with the highlighter; stamp keeps the mode.
    void chooseTool(toolbars::AnnotationTool tool);
    // The eraser chosen in the brush strip: pending edits are written, then the brush tool erases.
    void chooseEraser();
    // A drawing tool chosen by the notes flavour's pen buttons or the brush strip: None is the selector
    // (its lasso), the pen and the connector are the brush tool, the highlighter its own tool.
    void chooseDrawingTool(DrawingTool drawing);
    // The eraser erased and its options put it down (auto-deselect): the drawing tool chosen before it
    // comes back (the pen when there was none), or the selector when that was it.
    void leaveEraser();
    // The stylus-only setting of the toolbar; switches between the two drawing modes while drawing.
    void setShouldDrawWithPencil(bool pencil);
    // The form builder's selector toggle.
    void setFormSelectorSelected(bool selected);

    bool undo();
    bool redo();

    // The current shape style and its picks, applied to the selected shapes in one undoable step.
    int setShapeBorderSize(double size);
    int setShapeBorderColor(const QColor &color);
    int setShapeFillColor(const QColor &color);
    int setShapeKind(int kind);
    ShapePropertyActions &shapes() { return m_shapes; }

    // Called by the editor: the undo and redo state changed, the mode changed.
    void reportUndoRedo(bool canUndo, bool canRedo);
    void reportMode(CASENAME mode);
    // Called by the editor when the overlay's selection changed: a selection of shapes becomes the current
    // shape style (new shapes take it), and the toolbar is told the selection's style.
    void followSelection(const ToolbarSelectionStyle &style);
    // "Style" on a selection: as followSelection, and the toolbar also shows the row of the tool the style
    // belongs to (without entering its mode: the selection stays).
    void showSelectionStyle(const ToolbarSelectionStyle &style);
    // Called by the editor when the text being edited or selected shows another style (the caret moved, a
    // text box was selected): the toolbar's text strip marks the preset that matches it.
    void showTextStyle(const std::shared_ptr<textboxes::FontBase> &style);

signals:
    void toolChanged(toolbars::AnnotationTool tool);
    void drawingToolChanged(editor::DrawingTool drawing);
    void modeChanged(editor::CASENAME mode);
    void undoRedoChanged(bool canUndo, bool canRedo);
    // The idle mode was entered: the toolbar drops the style it showed for a selection.
    void selectionStyleCleared();
    // The selection changed: the style its objects share (Cleared for none or a mix).
    void selectionStyleChanged(const editor::ToolbarSelectionStyle &style);
    // The style of the text at the caret or of a selected text box (custom name "", paragraph type Body).
    void textStyleShown(const std::shared_ptr<textboxes::FontBase> &style);
    // The open note's title for the toolbar changed or was asked for again (NoteEditorController::documentTitle).
    void documentTitleChanged(const QString &title);
    // The toolbar shows the tool's row for a selection's style; the editor's tool and mode stay.
    void selectionToolShown(toolbars::AnnotationTool tool);

private:
    void setTool(toolbars::AnnotationTool tool, DrawingTool drawing);

    ModeMachine &m_modes;
    UndoRedoController &m_undoRedo;
    ShapePropertyActions &m_shapes;
    EditingFlush &m_flush;
    ToolState &m_state;
    bool m_canUndo = false;
    bool m_canRedo = false;
};

}  // namespace editor
