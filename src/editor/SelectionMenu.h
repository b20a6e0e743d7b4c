#pragma once

#include "overlay/OverlayActions.h"

#include <QPointF>
#include <QRectF>

namespace editor {

// Whether the editor carries the overlay command out from its menu: cut, copy, paste (objects and
// pictures), delete, duplicate, "Select All Radios", "Hyperlink", "Style", editing a text box's text,
// covers, the inline and floating conversions and the line styles. Commands it has no work for stay out of its menu rather than showing and doing nothing.
bool editorPerformsMenuAction(overlay::OverlayAction action);

// The items of the editor's context menu, in menu order: with a selection, the overlay's selection menu
// (`notesFlavour`: its cover and inline items; the inline ones only with `inlineMoves`, in a notebook
// whose text can take objects) limited to what the editor performs; without one, the paste menu
// ("Paste Image", "Paste") as the pasteboard allows. Empty when nothing applies.
QList<overlay::MenuItem> editorMenuItems(const QList<overlay::IndexedRecord> &selection,
                                         const overlay::PasteboardState &pasteboard, bool notesFlavour,
                                         bool inlineMoves = true);

// Where the selection's menu opens over a target (a lasso's bounds), both in view coordinates: just
// under the target's bottom edge, in the middle of it, kept inside the view so that a target reaching
// past the view's edge still shows its menu in sight.
QPointF selectionMenuAnchor(const QRectF &target, const QRectF &view);

}  // namespace editor
