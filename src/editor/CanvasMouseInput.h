#pragma once

#include "editor/DragAutoScroll.h"
#include "editor/InteractionMode.h"
#include "editor/PointerRoute.h"

#include <QPointF>
#include <QRectF>
#include <QTimer>
#include <Qt>

#include <functional>
#include <optional>

class QEvent;
class QMouseEvent;

namespace canvas {
class NoteCanvasView;
}
namespace overlay {
class FloatingView;
}
namespace pdfview {
class PageTextLayer;
}
namespace textnotes {
class TextListLayer;
}
namespace transform {
class PinchRotateGesture;
class SelectionTransformSession;
}  // namespace transform

namespace editor {

class CanvasSurfaces;
class FormFieldFocus;
class LassoTool;
class ModeMachine;
class SelectionPressDrag;
class TextTool;
struct ToolState;

// What the second, third or fourth click of a row does, by mode: while waiting or with page text
// selected, the page text's word, line and paragraph; the second click of a row in a selection mode
// leaves the selection unless it lies on it (the row's first click acted on the selection: a selected
// flash card turned over stays so); nothing in the other modes.
enum class RepeatedClick { Ignore, SelectPageText, LeaveSelection };
RepeatedClick repeatedClickAction(CASENAME mode, int clicks);

// The left button and the touchpad's gestures on the canvas of an open note. A press goes first to the
// note's form fields (formFieldPress: while waiting a field takes its press; while one is typed in, a
// press elsewhere only ends the typing), then in turn to the lasso (LassoTool: the selector tool, off
// the selection), a notebook's paragraph (nothing selected), a new text box (TextTool: a double click
// with the text tool), the page text's word, line and paragraph selection (double,
// triple and quadruple clicks), the page text selection or its handles, a flash card's flip button, a drag
// of the selection or its handles, a tap selection of an object (which can then be dragged at once), and
// last a text drag from a word or a tap on the page text (its links). A touchpad's pinch and rotation
// turn and zoom the selection, else the canvas zooms. While a drag moves or turns the selection with the
// pointer near the view's top or bottom edge, the note scrolls and the drag follows (DragAutoScroll);
// not while a handle resizes it nor while a lasso is drawn (dragAutoScrolls). A finger dragging the
// selection arrives here as the left button. A single click that stays in place and that no object,
// selection or link took is told on as a tap (`tapped`; a finger's tap arrives here as a click too), and a
// press on nothing held still for the long-press time is a long press (`longPress`); the rest of that
// press does nothing. Main thread; the parts outlive it.
class CanvasMouseInput {
public:
    struct Parts {
        canvas::NoteCanvasView *canvas = nullptr;
        const ToolState *toolState = nullptr;
        transform::SelectionTransformSession *transform = nullptr;
        transform::PinchRotateGesture *pinchRotate = nullptr;
        SelectionPressDrag *selectionPress = nullptr;
        LassoTool *lasso = nullptr;
        TextTool *text = nullptr;
        // The PDF content editor's tool, when one is installed (the PDF-edit modes).
        std::function<peninput::PointerTool *()> pdfContentEdit;
        CanvasSurfaces *surfaces = nullptr;
        ModeMachine *modes = nullptr;
        overlay::FloatingView *overlay = nullptr;
        textnotes::TextListLayer *textLayer = nullptr;
        pdfview::PageTextLayer *pageText = nullptr;
        FormFieldFocus *formFields = nullptr;
        // Whether the open note is a notebook.
        std::function<bool()> isNotebook;
        // Opens the selection's menu under a target (note coordinates), after the event in hand.
        std::function<void(const QRectF &target)> openSelectionMenu;
        // Any press on the canvas (it may be the next click of a row).
        std::function<void()> pressed;
        // A single click nothing took, at its view point, with the mode it came down in.
        std::function<void(const QPointF &viewPoint, CASENAME modeBefore)> tapped;
        // A press on nothing held still at a view point.
        std::function<void(const QPointF &viewPoint)> longPress;
    };
    explicit CanvasMouseInput(Parts parts);

    // A mouse press, double click, move or release on the canvas's viewport; true when it was taken.
    bool mouseEvent(QEvent *event);
    // A touchpad's native gesture on the viewport; true when it was taken (the canvas zooms otherwise).
    bool nativeGesture(QEvent *event);
    // A tap selection at a view point: true when it hit an object; a miss without Shift or Ctrl deselects.
    bool tapAt(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers);
    // A click or tap on the overlay's objects: as tapAt, and it also opens what the tap asks for: the
    // selection's menu (a top handle of a selection made by tapping, a second tap, a line), a link's menu
    // (shown by the overlay), or the typing in a selected flash card it entered (TEXTEDITING).
    bool tap(const QPointF &viewPoint, Qt::KeyboardModifiers modifiers);
    // A press reached the canvas, ahead of the typing it may end: the tap it may be is judged by the
    // mode now (a click that ends typing is no tap while waiting).
    void pressArriving();
    // Forgets a text drag's press and stops scrolling (the note closes).
    void reset();
    // Stops the scrolling of a drag near the view's edge (the mode changed).
    void stopAutoScroll() { m_autoScroll.stop(); }
    bool isAutoScrolling() const { return m_autoScroll.isRunning(); }

private:
    bool press(QEvent *event);
    bool release(QMouseEvent &mouse);
    // The tool a press of the left button at this point of its way hands to (editorPointer's rule 3),
    // or none: the selection, page text and objects take it below.
    peninput::PointerTool *toolFor(bool doubleClick) const;
    // The press in hand may be a tap; on nothing, it may also become a long press.
    void mayTap(const QPointF &viewPoint, CASENAME modeBefore, bool mayPressLong);
    void forgetTap();

    Parts m_parts;
    peninput::PointerTool *m_pdfEditPress = nullptr;  // took the press in hand
    std::optional<QPointF> m_textPressAt;  // view point of the press that began a text drag
    bool m_keepRatio = false;              // Shift held at the drag's last move
    DragAutoScroll m_autoScroll;
    struct TapPress {
        QPointF at;  // view point
        CASENAME modeBefore = CASENAME::WAITING;
    };
    std::optional<TapPress> m_tapPress;
    std::optional<CASENAME> m_pressMode;  // the mode when the press in hand reached the canvas
    QTimer m_longPress;
    bool m_longPressed = false;  // the press in hand was a long press: its moves and release do nothing
};

}  // namespace editor
