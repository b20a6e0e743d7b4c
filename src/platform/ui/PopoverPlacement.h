#pragma once

#include <QFlags>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace ui {

// The direction the popover's arrow points: `up` puts the popover below its anchor, `down` above it,
// `left` to its right and `right` to its left.
enum class PopoverArrowDirection { Up = 0x1, Down = 0x2, Left = 0x4, Right = 0x8 };
Q_DECLARE_FLAGS(PopoverArrowDirections, PopoverArrowDirection)
Q_DECLARE_OPERATORS_FOR_FLAGS(PopoverArrowDirections)

inline constexpr PopoverArrowDirections kAnyPopoverArrowDirection =
    PopoverArrowDirections(0x1 | 0x2 | 0x4 | 0x8);

struct PopoverGeometry {
    double arrowLength = 13.0;  // from the bubble's edge to the arrow's tip
    double arrowBase = 26.0;    // width of the arrow where it meets the bubble
    double cornerRadius = 13.0;
    double margin = 10.0;  // smallest distance between the bubble and the edge of the bounds
};

// Where a popover goes: the bubble holding the content, and the arrow from its edge to the anchor.
struct PopoverPlacement {
    PopoverArrowDirection arrowDirection = PopoverArrowDirection::Up;
    QRectF contentFrame;  // the bubble; its size is the content size, shrunk where the bounds are smaller
    QPointF arrowTip;     // on the anchor's edge
    // Whether the content had to be made smaller than asked to fit into the bounds.
    bool shrunk = false;

    // The bubble together with its arrow.
    QRectF frame(const PopoverGeometry &geometry) const;
};

// Places a popover of `contentSize` next to `anchor` inside `bounds` (all in one coordinate space).
// The first permitted direction in the order up, down, left, right whose side has room for the whole
// content wins; when none has, the permitted side with the most room is taken and the content shrinks
// to fit. A popover always stays a popover next to its anchor: it never grows into a full-window sheet.
// The bubble slides along its side to stay inside the bounds; the arrow follows the anchor's centre but
// keeps clear of the rounded corners. An empty set of directions counts as any direction.
PopoverPlacement placePopover(const QRectF &anchor, const QSizeF &contentSize, const QRectF &bounds,
                              PopoverArrowDirections permitted, const PopoverGeometry &geometry = {});

}  // namespace ui
