/*
 * Decides what a long press, a single tap, a drag near the view's edge and a scroll or zoom should
 * lead to. The four functions are independent of each other and change nothing: the caller passes
 * in the mode, the tool, the session state or the tap's result, and acts on the answer. Refusals
 * come first as early returns, so the order of the tests decides which rule wins.
 */
#include "editor/GestureRules.h"

#include "overlay/SelectionGate.h"
#include "overlay/SelectionGeometry.h"
#include "transform/SelectionTransformSession.h"

namespace editor {

using toolbars::AnnotationTool;

LongPressAction longPressAction(const LongPressQuery &query)
{
    // Tested ahead of the notebook rule, so the form builder's mode refuses even in a notebook.
    if (query.mode == CASENAME::FORMBUILD)
        return LongPressAction::Nothing;
    // Returning before the switch lets a notebook open the menu in modes the switch would refuse,
    // the drawing modes among them.
    if (query.notebook)
        return LongPressAction::CanvasMenu;
    switch (query.mode) {
    case CASENAME::ANNOTATIONSELECTED:
    case CASENAME::ANNOTATIONSELECTEDBYSELECTOR:
    case CASENAME::WAITING:
    case CASENAME::PDFTEXTSELECTED:
        break;
    default:
        return LongPressAction::Nothing;
    }
    if (query.tool == AnnotationTool::FormBuild)
        return LongPressAction::Nothing;
    return LongPressAction::ObjectElseWordElsePaste;
}

bool singleTapShowsPasteMenu(const SingleTapOutcome &tap)
{
    // Both modes must be WAITING: a tap that ends a selection goes from ANNOTATIONSELECTED to
    // WAITING and must not open a menu as well.
    return !tap.notebook && tap.modeBefore == CASENAME::WAITING && tap.modeAfter == CASENAME::WAITING &&
           !tap.objectsSelected && !tap.textEditing && !tap.menuOpened && tap.canPaste &&
           !tap.formFieldTook;
}

bool dragAutoScrolls(CASENAME mode, transform::SelectionEditState state)
{
    // The mode outranks the state, so these two refuse even while the session reports Moving.
    if (mode == CASENAME::CREATESELECTOR || mode == CASENAME::FORMBUILDSELECTOR)
        return false;
    // A pointer's drag of the selection itself runs as the session's snapshot transform.
    using State = transform::SelectionEditState;
    return state == State::Transforming || state == State::Moving || state == State::Rotating;
}

bool selectionScrolledOut(CASENAME mode, transform::SelectionEditState state,
                          const QList<overlay::IndexedRecord> &selection, const QList<QPointF> &lassoPath,
                          const QRectF &shown)
{
    if (!isSelectionMode(mode) || state != transform::SelectionEditState::None)
        return false;
    // With neither records nor a path there is nothing that could leave the view, so the geometry
    // is not asked.
    if (selection.isEmpty() && lassoPath.isEmpty())
        return false;
    // Break markers separate parts of the path and are not positions; left in, they would be
    // tested against the view as if they were points.
    QList<QPointF> lasso;
    for (const QPointF &point : lassoPath) {
        if (!overlay::isLassoBreak(point))
            lasso.append(point);
    }
    return !overlay::selectionIntersects(selection, lasso, overlay::EditState::None, shown);
}

}  // namespace editor
