/*
 * Hit tests that decide which flash card a tap turns over, either by the card's flip button or by
 * the current selection. They keep no state, and the pointers they return point into the caller's
 * records.
 */
#include "overlay/FlashCardFlip.h"

#include "overlay/RecordIndex.h"

namespace overlay {

QRectF flipButtonHitArea(const QRectF &buttonFrame, const QRectF &cardBounds)
{
    // A button at (5, 5) sized 20 by 20 on a card at (100, 200) gives the area (95, 195) sized 40
    // by 40.
    return buttonFrame.translated(cardBounds.topLeft())
        .adjusted(-kFlipButtonSlack, -kFlipButtonSlack, kFlipButtonSlack, kFlipButtonSlack);
}

const IndexedRecord *flashCardButtonAt(const QList<const IndexedRecord *> &cards, const QPointF &point,
                                       const FlipButtonFrame &buttonFrame)
{
    for (const IndexedRecord *card : cards) {
        if (!card || !card->isGroup || !card->isFlashCard)
            continue;
        // An empty function counts as no button, so no card matches.
        const std::optional<QRectF> frame = buttonFrame ? buttonFrame(*card) : std::nullopt;
        if (frame && flipButtonHitArea(*frame, card->bounds).contains(point))
            return card;
    }
    return nullptr;
}

const IndexedRecord *selectedFlashCardAt(const QStringList &selection, const RecordIndex &index, const QPointF &point)
{
    for (const QString &name : selection) {
        const IndexedRecord *record = index.find(name);
        if (record && record->isGroup && record->isFlashCard && record->bounds.contains(point))
            return record;
    }
    return nullptr;
}

}  // namespace overlay
