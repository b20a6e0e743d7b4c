/*
 * Computes where a popover's bubble and arrow go, with plain geometry and no widgets.
 * placePopover() first pulls the anchor into the bounds, then tries the permitted sides in order
 * with roomFor(), and falls back to the side that can show the largest part of the content. It
 * then sizes the bubble, slides it along the chosen side and sets the arrow tip.
 * PopoverPlacement::frame() later adds the arrow's length back to the bubble on the side where the
 * arrow sits.
 */
#include "platform/ui/PopoverPlacement.h"

#include <algorithm>
#include <array>
#include <optional>

namespace ui {
namespace {

bool isVertical(PopoverArrowDirection direction)
{
    return direction == PopoverArrowDirection::Up || direction == PopoverArrowDirection::Down;
}

// Room for the bubble on the side that the direction puts it, as (width, height).
QSizeF roomFor(PopoverArrowDirection direction, const QRectF &anchor, const QRectF &bounds,
               const PopoverGeometry &g)
{
    // With default geometry, bounds of 800 by 600 at the origin and an anchor at (100, 100) sized
    // 50 by 20, the height below is 600 - 10 - (120 + 13) = 457 and above it 100 - 13 - 10 = 77.
    // Close to an edge the result turns negative, which callers have to allow for.
    const double fullWidth = bounds.width() - 2 * g.margin;
    const double fullHeight = bounds.height() - 2 * g.margin;
    switch (direction) {
    case PopoverArrowDirection::Up:
        return {fullWidth, bounds.bottom() - g.margin - (anchor.bottom() + g.arrowLength)};
    case PopoverArrowDirection::Down:
        return {fullWidth, anchor.top() - g.arrowLength - (bounds.top() + g.margin)};
    case PopoverArrowDirection::Left:
        return {bounds.right() - g.margin - (anchor.right() + g.arrowLength), fullHeight};
    case PopoverArrowDirection::Right:
        return {anchor.left() - g.arrowLength - (bounds.left() + g.margin), fullHeight};
    }
    return {};
}

// Used in place of std::clamp, which is undefined when low exceeds high; that happens here when
// something is larger than the space it must stay in.
double clampTo(double value, double low, double high)
{
    // When the limits cross, the lower one wins.
    return std::max(low, std::min(value, high));
}

}  // namespace

QRectF PopoverPlacement::frame(const PopoverGeometry &geometry) const
{
    const double a = geometry.arrowLength;
    switch (arrowDirection) {
    case PopoverArrowDirection::Up:
        return contentFrame.adjusted(0, -a, 0, 0);
    case PopoverArrowDirection::Down:
        return contentFrame.adjusted(0, 0, 0, a);
    case PopoverArrowDirection::Left:
        return contentFrame.adjusted(-a, 0, 0, 0);
    case PopoverArrowDirection::Right:
        return contentFrame.adjusted(0, 0, a, 0);
    }
    return contentFrame;
}

PopoverPlacement placePopover(const QRectF &anchorIn, const QSizeF &contentSize, const QRectF &bounds,
                              PopoverArrowDirections permitted, const PopoverGeometry &g)
{
    if (permitted == PopoverArrowDirections())
        permitted = kAnyPopoverArrowDirection;

    // An anchor outside the bounds is pulled to their nearest edge.
    QRectF anchor = anchorIn.normalized();
    // An anchor larger than the bounds lines up with their left or top edge: 900 wide in 0 to 800
    // gives limits 0 and -100, so left becomes 0.
    anchor.moveLeft(clampTo(anchor.left(), bounds.left(), bounds.right() - anchor.width()));
    anchor.moveTop(clampTo(anchor.top(), bounds.top(), bounds.bottom() - anchor.height()));

    static constexpr std::array kOrder = {PopoverArrowDirection::Up, PopoverArrowDirection::Down,
                                          PopoverArrowDirection::Left, PopoverArrowDirection::Right};
    // Raises negative sides to 0, such as the (-1, -1) of an unset size.
    const QSizeF wanted = contentSize.expandedTo(QSizeF(0, 0));

    std::optional<PopoverArrowDirection> chosen;
    for (const auto direction : kOrder) {
        if (!permitted.testFlag(direction))
            continue;
        const QSizeF room = roomFor(direction, anchor, bounds, g);
        if (wanted.width() <= room.width() && wanted.height() <= room.height()) {
            chosen = direction;
            break;
        }
    }
    if (!chosen) {
        // Starting below 0 lets a side with no room at all be chosen, so that a permitted
        // direction is found even then. The strict comparison below keeps the earlier direction on
        // a tie.
        double bestArea = -1;
        for (const auto direction : kOrder) {
            if (!permitted.testFlag(direction))
                continue;
            const QSizeF room = roomFor(direction, anchor, bounds, g);
            // Counts just the room the content can use. For 300 by 400 wanted, a side with 780 by
            // 200 scores 300 · 200 = 60000 and one with 250 by 580 scores 250 · 400 = 100000, so
            // the second wins.
            const double area = std::max(0.0, std::min(room.width(), wanted.width())) *
                                std::max(0.0, std::min(room.height(), wanted.height()));
            if (area > bestArea) {
                bestArea = area;
                chosen = direction;
            }
        }
    }

    PopoverPlacement placement;
    placement.arrowDirection = *chosen;
    const QSizeF room = roomFor(*chosen, anchor, bounds, g);
    // Negative room becomes 0 first, as std::clamp needs ordered limits; the bubble then has no
    // extent in that dimension.
    const QSizeF size(std::clamp(wanted.width(), 0.0, std::max(0.0, room.width())),
                      std::clamp(wanted.height(), 0.0, std::max(0.0, room.height())));
    placement.shrunk = size != wanted;

    // Half the arrow's base plus the corner radius, 26 by default: nearer to a corner, the arrow
    // would meet the curve instead of the straight edge.
    const double arrowInset = g.cornerRadius + g.arrowBase / 2;
    QRectF content(QPointF(), size);
    if (isVertical(*chosen)) {
        // Centres the bubble on the anchor, then slides it inside the margins. With an anchor
        // centred at 125 in bounds from 0 to 800, a width of 300 asks for x = -25 and gets 10; the
        // tip stays at 125, within 36 to 284.
        const double x = clampTo(anchor.center().x() - size.width() / 2, bounds.left() + g.margin,
                                 bounds.right() - g.margin - size.width());
        if (*chosen == PopoverArrowDirection::Up) {
            content.moveTopLeft({x, anchor.bottom() + g.arrowLength});
            placement.arrowTip = {anchor.center().x(), anchor.bottom()};
        } else {
            content.moveBottomLeft({x, anchor.top() - g.arrowLength});
            placement.arrowTip = {anchor.center().x(), anchor.top()};
        }
        placement.arrowTip.setX(
            clampTo(placement.arrowTip.x(), content.left() + arrowInset, content.right() - arrowInset));
        // Below twice the inset (52 by default) the limits cross and the clamp would put the tip
        // off centre, so the middle is used.
        if (content.width() < 2 * arrowInset)
            placement.arrowTip.setX(content.center().x());
    } else {
        const double y = clampTo(anchor.center().y() - size.height() / 2, bounds.top() + g.margin,
                                 bounds.bottom() - g.margin - size.height());
        if (*chosen == PopoverArrowDirection::Left) {
            content.moveTopLeft({anchor.right() + g.arrowLength, y});
            placement.arrowTip = {anchor.right(), anchor.center().y()};
        } else {
            content.moveTopRight({anchor.left() - g.arrowLength, y});
            placement.arrowTip = {anchor.left(), anchor.center().y()};
        }
        placement.arrowTip.setY(
            clampTo(placement.arrowTip.y(), content.top() + arrowInset, content.bottom() - arrowInset));
        // The same rule as for narrow bubbles, applied to the height.
        if (content.height() < 2 * arrowInset)
            placement.arrowTip.setY(content.center().y());
    }
    placement.contentFrame = content;
    return placement;
}

}  // namespace ui
