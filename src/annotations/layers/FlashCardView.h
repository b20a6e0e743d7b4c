#pragma once

#include <QPointF>

#include <QColor>
#include <QRectF>

#include <optional>

class QGraphicsItem;

namespace annotations {

// The view of a flash card, made by the overlay for a flash-card group (bound to it when made) and kept
// by the group's layer object.
class FlashCardView {
public:
    virtual ~FlashCardView() = default;
    // The item that shows the card; owned by this view.
    virtual QGraphicsItem *item() = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
    // Lays the card and its parts out in the frame; `animated` moves them there over 0.2 s.
    virtual void layoutCard(const QRectF &frame, bool animated) = 0;
    // The frame of a side's flip button in the card's coordinates; none while that side shows no button.
    virtual std::optional<QRectF> flipButtonFrame(bool front) const
    {
        (void)front;
        return std::nullopt;
    }
    // Turns the card over to a side (animated, unless that side shows already).
    virtual void flipToSide(bool front) { (void)front; }
    // The page curl that peels the card off (points in the card item's coordinates): it begins when the
    // press lies in the card's corner strip at `zoom` while the card shows a side, folds the card as the
    // pointer moves, and peels the card off at its end when it went far enough.
    virtual bool beginCurl(const QPointF &point, double zoom)
    {
        (void)point;
        (void)zoom;
        return false;
    }
    virtual void moveCurl(const QPointF &point) { (void)point; }
    virtual void endCurl() {}
    virtual bool isCurling() const { return false; }
};

}  // namespace annotations
