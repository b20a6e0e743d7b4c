#pragma once

#include <QPalette>

namespace components {

// The palette an indicator's or a field's edge is drawn with, so that the edge shows on the window
// around it. The platform style draws the frame of a check box, a radio button and a text field in the
// window colour darkened; on a light window that is a clear grey line, on a dark window it is darker
// still and all but invisible. On a dark palette each colour group's window colour becomes the grey
// halfway between the window and its text, so the darkened frame comes out a mid grey that stands out;
// every other role is kept (the mark, the fill and the focus colour). A light palette comes back as
// it is.
QPalette withVisibleEdges(const QPalette &palette);

}  // namespace components
