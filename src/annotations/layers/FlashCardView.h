#pragma once

#include <QColor>
#include <QRectF>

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
};

}  // namespace annotations
