#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QPointF>
#include <QString>

#include <optional>

namespace canvas {
class NoteViewport;
}

namespace pdfview {

// Where a go-to link leads: a page of the note and, when the link names one, a point on that page in
// its PDF user space (y upwards).
struct LinkTarget {
    int page = 0;
    std::optional<QPointF> point;
    bool operator==(const LinkTarget &) const = default;
};

// The target a link record stores: `linkPage`, an index of the note's pages, and `linkPoint`, the
// one-point list "{x, y}" in that page's user space (as the import of a PDF's go-to writes it). None
// without a page, for a page outside the `pageCount` pages, or for a point that does not read as exactly
// one brace pair of two finite numbers. No point (absent or empty) leads to the page's top, and so does
// a point of height 0: the import writes 0 for a destination that names no top ("/Fit", a null top),
// and the bottom edge of a page is nowhere a link means to go.
std::optional<LinkTarget> linkTargetOf(const std::optional<int> &linkPage, const std::optional<QString> &linkPoint,
                                       int pageCount);

// The content offset that shows a target at the top of the view, below the top inset: the point's height
// (kept on its page), or the page's top; the point's x at the left edge, else the offset's x unchanged.
// The viewport clamps it into the content when it is set. None for a page outside the layout.
std::optional<QPointF> linkTargetOffset(const pdf::NoteLayout &layout, const canvas::NoteViewport &viewport,
                                        const LinkTarget &target);

}  // namespace pdfview
