#pragma once

#include "editor/CanvasContextMenu.h"
#include "editor/InteractionMode.h"

#include <QObject>
#include <QPointF>
#include <QTimer>
#include <Qt>

#include <functional>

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
class SelectionTransformSession;
}

namespace editor {

class FormFieldFocus;
class FreeTextEditingHost;
class ModeMachine;
struct ToolState;

// The editor's answers to the gestures a plain click has no counterpart for: a long press of a finger or
// of the mouse (longPressAction: nothing, the canvas's menu, or on a PDF page an object's menu, else the
// word selected, else the paste commands), a single tap or click that nothing took on a PDF document while
// waiting (singleTapShowsPasteMenu: the paste commands there, once no second tap can follow), and where one
// finger drags the selection or selects page text instead of panning the view. Main thread; the parts outlive it.
class FingerGestureActions : public QObject {
public:
    struct Parts {
        canvas::NoteCanvasView *canvas = nullptr;
        overlay::FloatingView *overlay = nullptr;
        transform::SelectionTransformSession *transform = nullptr;
        pdfview::PageTextLayer *pageText = nullptr;
        textnotes::TextListLayer *textLayer = nullptr;
        FreeTextEditingHost *freeText = nullptr;
        const FormFieldFocus *formFields = nullptr;
        CanvasContextMenu *menu = nullptr;
        const ModeMachine *modes = nullptr;
        const ToolState *toolState = nullptr;
        std::function<CanvasContextMenu::NoteState()> note;
        // The editor's tap selection at a view point: true when it selected an object (a miss deselects).
        std::function<bool(const QPointF &viewPoint)> tapAt;
    };
    explicit FingerGestureActions(Parts parts, QObject *parent = nullptr);

    // A long press at a view point: false leaves it to the canvas's context menu.
    bool longPress(const QPointF &viewPoint);
    // The mouse held still at a view point: as a finger's long press, and where that leaves it to the
    // canvas's context menu, the menu opens as for a right click there.
    void mouseLongPress(const QPointF &viewPoint);
    // After a single tap or click at a view point was handled as a click; `modeBefore` is the mode it came
    // down in. The paste menu it may ask for waits until a second tap of a row could no longer come
    // (the double-click time); a press before then (`cancelPendingTap`) drops it, so a double tap never shows it.
    void tapped(const QPointF &viewPoint, CASENAME modeBefore);
    // A finger or the mouse came down on the canvas, or the note closes: a paste menu still waiting is
    // not shown.
    void cancelPendingTap() { m_pasteMenuDue.stop(); }
    bool pasteMenuPending() const { return m_pasteMenuDue.isActive(); }
    // A finger's tap at a view point while a stylus draws: a flash card's flip button there turns the card
    // over, else what lies there is selected (a miss deselects).
    void tapWhileStylusDraws(const QPointF &viewPoint);
    // Whether a finger coming down at a view point takes the selection or one of its handles.
    bool grabsSelection(const QPointF &viewPoint) const;
    // Whether one finger coming down at a view point drags instead of panning the view: on the selection
    // or a handle; on a PDF document's page text while waiting and nothing is typed in (a text
    // selection), or on the text selection's handles and lines while it is shown (it is changed).
    bool takesOneFinger(const QPointF &viewPoint) const;

private:
    Parts m_parts;
    QTimer m_pasteMenuDue;
    QPointF m_pasteMenuAt;  // view point
};

}  // namespace editor
