#pragma once

#include "transform/EditBoxDrag.h"
#include "transform/SelectionFrame.h"

namespace transform {

// The frame of the content-edit box, laid out like a selected object's (its one entry is named
// `editBoxFrameName`): an outline round the box (a text view's frame grown by `editBoxInset`, else the
// box's `bound`) turned by the box's angle. While typing: grey, 1 / zoom wide, handles 0 and 1 only, no
// edge squares. Otherwise blue, 2 / zoom wide, edge squares on the right edge and (not for a text view)
// the bottom edge, handles 0, 1 and 2, and the rotate handle 3 for an image; the bottom-left handle
// rectangle is recorded even without that handle. No open edit: an empty layout with zero rectangles.
// A zoom of 0 or less counts as 1.
SelectionFrameLayout layoutEditBoxFrame(const PDFEditVariables &box, bool typing, double zoom);

inline const QString editBoxFrameName = QStringLiteral("PDFEditVariables.box");

}  // namespace transform
