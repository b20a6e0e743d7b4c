#pragma once

#include "platform/canvas/NoteViewport.h"

#include <QRectF>

#include <optional>

namespace pdfcontent {

// Where the view goes when a paragraph opened for editing does not fit across it: zoomed so that the
// paragraph and 30 points beside it fill the view's width, the paragraph's left edge 30 points from the
// view's, and its middle half-way down what the keyboard leaves of the view. Nothing when the paragraph
// is already wholly across the view. `noteBox` is the paragraph's box in note coordinates.
std::optional<canvas::NoteViewport> zoomedToParagraph(canvas::NoteViewport viewport, const QRectF &noteBox,
                                                      double keyboardHeight = 0);

}  // namespace pdfcontent
