#pragma once

#include "editor/CanvasContextMenu.h"
#include "editor/InteractionMode.h"

#include <QObject>
#include <QPointF>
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

// The editor's answers to a touch screen's finger gestures that a mouse has no counterpart for: a long
// press (longPressAction: nothing, the canvas's menu, or on a PDF page an object's menu, else the word
// selected, else the paste commands), a
// single tap that nothing took on a PDF document while waiting (singleTapShowsPasteMenu: the paste
// commands there), and where one finger drags the selection instead of the view. Main thread; the parts
// outlive it.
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
    // After a single tap at a view point was handled as a click; `modeBefore` is the mode it came down in.
    // The paste menu opens just after, from the event loop.
    void tapped(const QPointF &viewPoint, CASENAME modeBefore);
    // A finger's tap at a view point while a stylus draws: a flash card's flip button there turns the card
    // over, else what lies there is selected (a miss deselects).
    void tapWhileStylusDraws(const QPointF &viewPoint);
    // Whether a finger coming down at a view point takes the selection or one of its handles.
    bool grabsSelection(const QPointF &viewPoint) const;

private:
    Parts m_parts;
};

}  // namespace editor
