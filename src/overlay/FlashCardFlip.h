#pragma once

#include "overlay/IndexedRecord.h"

#include <QPointF>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <optional>

namespace overlay {

class RecordIndex;

// How far beyond its flip button a tap still turns a card over, on every side.
inline constexpr double kFlipButtonSlack = 10;

// The area a tap flips a card in: the visible side's button frame (card coordinates) moved onto the
// card's rectangle, grown by the slack on every side.
QRectF flipButtonHitArea(const QRectF &buttonFrame, const QRectF &cardBounds);

// The first card, in the order given, whose visible side's flip button area holds the point. A card
// whose view gives no button (no view yet, or the button hidden) is skipped.
using FlipButtonFrame = std::function<std::optional<QRectF>(const IndexedRecord &card)>;
const IndexedRecord *flashCardButtonAt(const QList<const IndexedRecord *> &cards, const QPointF &point,
                                       const FlipButtonFrame &buttonFrame);

// The first selected record, in selection order, that is a flash card whose rectangle holds the point.
const IndexedRecord *selectedFlashCardAt(const QStringList &selection, const RecordIndex &index, const QPointF &point);

}  // namespace overlay
