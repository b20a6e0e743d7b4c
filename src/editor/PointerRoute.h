#pragma once

#include "editor/InteractionMode.h"
#include "peninput/DrawingTool.h"
#include "toolbars/toolbar/AnnotationTool.h"

namespace editor {

// Who takes a pointer that comes down on the canvas of an open note, decided in one place. The order
// of precedence, first rule that applies wins:
//
//  1. The kind of pointer.
//     - A stylus's eraser end erases, whatever the mode and the tool (the pen input, as its eraser).
//     - A finger on a touch screen: the finger navigation looks at every touch first (undo and redo
//       gestures, pans and pinches, a finger dragging the selection). Only in the two drawing modes
//       does it leave the touch to the pen input; there one finger draws, except while only the stylus
//       draws (DRAWING_PENCILEXIST, or the stylus-only setting), where one finger pans and taps.
//     - A stylus's tip and the mouse go to the pen input while its tool draws (the next rule); the
//       mouse only when not only the stylus draws.
//  2. The mode and the tool. The pen input's tool draws in the drawing modes (pen, highlighter,
//     eraser, connector brushes) and in CREATEHIGHLIGHT (the highlighter); in every other mode the
//     stylus and the mouse are the editor's pointer.
//  3. The editor's pointer, by the tool: a press in a flash card's right edge strip starts the page curl
//     that peels it off (FlashCardGestures::beginCurl; a handle of the selection there wins); the
//     selector draws its lasso (LassoTool; a press on a form field or on the selection takes it first); otherwise a press selects (form fields, paragraphs,
//     page text, objects), and with the text tool a double click while waiting places a text box
//     (TextTool). In the PDF-edit modes (PDFEITTEXTSHOULD, PDFEITTEXTING) the PDF content editor takes
//     the press (PdfContentEditHook). CanvasMouseInput::press asks editorPointer in that order.
//  4. The gesture: what took the press keeps the moves and the release of that pointer; a second finger
//     during a finger stroke cancels the stroke and the fingers navigate.
//
// Keys, drops, context menus and touchpad gestures are always the editor's.
// CanvasInputDispatcher applies this table to every event of the canvas's viewport.

enum class PointerKind { StylusTip, StylusEraser, Mouse, Finger };

// The part of the editor that takes the pointer.
enum class CanvasReceiver { Navigation, PenInput, EditorPointer };

// What the pointer does once taken.
enum class CanvasTool { Navigate, Pen, Highlighter, Eraser, Connector, Lasso, Select, TextBox, PdfContentEdit };

struct PointerSituation {
    PointerKind kind = PointerKind::Mouse;
    CASENAME mode = CASENAME::WAITING;
    // The pen input's tool (None when it draws nothing).
    peninput::DrawingTool penTool = peninput::DrawingTool::None;
    // The toolbar's tool (the selector and text tools act on the editor's pointer).
    toolbars::AnnotationTool tool = toolbars::AnnotationTool::None;
    // Only the stylus draws.
    bool stylusOnly = false;
    // A second click of a row (text boxes are placed with a double click).
    bool doubleClick = false;
};

struct PointerRoute {
    CanvasReceiver receiver = CanvasReceiver::EditorPointer;
    CanvasTool tool = CanvasTool::Select;
    bool operator==(const PointerRoute &) const = default;
};

PointerRoute routePointer(const PointerSituation &situation);

// Rule 3 alone: the tool of the editor's pointer (a pointer the pen input did not take), by the
// toolbar's tool. CanvasMouseInput asks it as a press reaches the lasso and again at a double click.
PointerRoute editorPointer(const PointerSituation &situation);

// Whether the pen input's tool turns a stylus or a mouse into ink (rule 2).
bool penToolDraws(peninput::DrawingTool tool);

}  // namespace editor
