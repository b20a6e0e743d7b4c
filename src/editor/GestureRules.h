#pragma once

#include "editor/InteractionMode.h"
#include "overlay/IndexedRecord.h"
#include "toolbars/toolbar/AnnotationTool.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace transform {
enum class SelectionEditState;
}

namespace editor {

// What a finger held still on the canvas does.
enum class LongPressAction {
    Nothing,
    // The canvas's context menu, as for a right click: an object's commands (it is selected first), a
    // notebook paragraph's own menu, else the paste commands.
    CanvasMenu,
    // On a PDF document: an object there opens its menu as for a right click (a touch screen has no
    // other way to it); else the page's word there is selected; where there is none, the paste commands.
    ObjectElseWordElsePaste,
};

struct LongPressQuery {
    CASENAME mode = CASENAME::WAITING;
    bool notebook = false;
    toolbars::AnnotationTool tool = toolbars::AnnotationTool::None;
};

// The form builder's mode takes no long press. A notebook opens the canvas's menu (its paragraph's menu,
// else the paste commands). A PDF document acts only while waiting or with objects or page text selected,
// and not with the form builder tool.
LongPressAction longPressAction(const LongPressQuery &query);

// Where a single finger tap ended, seen right after the editor handled it as a click.
struct SingleTapOutcome {
    CASENAME modeBefore = CASENAME::WAITING;  // the mode when the finger came down
    CASENAME modeAfter = CASENAME::WAITING;
    bool notebook = false;
    bool objectsSelected = false;  // after the tap
    bool textEditing = false;      // a paragraph or a text box takes typing after the tap
    bool menuOpened = false;       // the tap opened a menu or a dialog (a link's menu)
    bool canPaste = false;         // the clipboard holds something the paste menu offers
    bool formFieldTook = false;    // a form field had the tap, or the tap only ended typing in one
};

// A tap on a PDF document while waiting that nothing took (no object, link, text or field) opens the paste
// menu at the tap when there is something to paste; notebooks and the other modes show nothing.
bool singleTapShowsPasteMenu(const SingleTapOutcome &tap);

// Whether a pointer's drag of the selection (the mouse, or one finger) scrolls the note when held near
// the view's edge, by the session's state: a move (the session runs it as its snapshot transform) and a
// turn by the rotate handle do; a handle resize and the lasso modes do not. Two fingers' pinches and
// turns never come this way.
bool dragAutoScrolls(CASENAME mode, transform::SelectionEditState state);

// Whether a scroll or zoom has taken the selection out of sight, which ends it: a selection mode, no move,
// resize or turn of it running, and neither a selected record's box nor the lasso path (each grown a
// little) touches `shown`, the part of the note in view. The path's breaks are no points of it.
bool selectionScrolledOut(CASENAME mode, transform::SelectionEditState state,
                          const QList<overlay::IndexedRecord> &selection, const QList<QPointF> &lassoPath,
                          const QRectF &shown);

}  // namespace editor
