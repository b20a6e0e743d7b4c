/*
 * Builds the editor's context menu by filtering what the overlay offers down to the actions the
 * editor carries out, and finds the point where the menu opens.
 */
#include "editor/SelectionMenu.h"

#include <algorithm>

namespace editor {

using overlay::OverlayAction;

// Works as an allow list: an action not named here falls to the default and stays out of the menu
// until it is added.
bool editorPerformsMenuAction(OverlayAction action)
{
    switch (action) {
    case OverlayAction::Cut:
    case OverlayAction::Copy:
    case OverlayAction::Paste:
    case OverlayAction::PasteImage:
    case OverlayAction::Duplicate:
    case OverlayAction::Delete:
    case OverlayAction::SelectAllRadios:
    case OverlayAction::Hyperlink:
    case OverlayAction::Style:
    case OverlayAction::EditProperties:
    case OverlayAction::EditText:
    case OverlayAction::Cover:
    case OverlayAction::Uncover:
    case OverlayAction::ConvertToInline:
    case OverlayAction::ConvertToFloating:
    case OverlayAction::LineType1:
    case OverlayAction::LineType2:
    case OverlayAction::LineType3:
    case OverlayAction::LineType4:
    case OverlayAction::LineType5:
        return true;
    default:
        return false;
    }
}

QList<overlay::MenuItem> editorMenuItems(const QList<overlay::IndexedRecord> &selection,
                                         const overlay::PasteboardState &pasteboard, bool notesFlavour,
                                         bool inlineMoves)
{
    // An empty selection can only offer pasting, and notesFlavour plays no part then.
    const QList<overlay::MenuItem> offered = selection.isEmpty()
                                                 ? overlay::pasteMenuItems(pasteboard)
                                                 : overlay::selectionMenuItems(selection, pasteboard, notesFlavour);
    QList<overlay::MenuItem> items;
    // Filtering keeps the overlay's order. Without inlineMoves both conversions are dropped,
    // although the editor performs them.
    for (const overlay::MenuItem &item : offered)
        if (editorPerformsMenuAction(item.action) &&
            (inlineMoves || (item.action != OverlayAction::ConvertToInline && item.action != OverlayAction::ConvertToFloating)))
            items.append(item);
    return items;
}

QPointF selectionMenuAnchor(const QRectF &target, const QRectF &view)
{
    // Keeps the anchor one unit inside the right and bottom edges: for a view of 800 by 600 at the
    // origin, a target ending at 900 is anchored at 599.
    const QRectF inside = view.adjusted(0, 0, -1, -1);
    // std::clamp needs its upper bound not below the lower one; the max ensures that for an empty
    // view, whose right edge would be -1.
    return QPointF(std::clamp(target.center().x(), inside.left(), std::max(inside.left(), inside.right())),
                   std::clamp(target.bottom(), inside.top(), std::max(inside.top(), inside.bottom())));
}

}  // namespace editor
