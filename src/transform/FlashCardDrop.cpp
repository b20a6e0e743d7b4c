/*
 * Finds the flash card under a dragged object and decides whether the object changes its
 * container; both functions only return an answer and move nothing.
 */
#include "transform/FlashCardDrop.h"

namespace transform {

std::optional<int> dropTargetAt(const QList<FlashCardTarget> &cards, const QPointF &point)
{
    for (int i = 0; i < cards.size(); ++i) {
        const QRectF &r = cards[i].bound;
        // All four edges count as inside, so a point on an edge shared by two cards goes to the
        // earlier one.
        if (point.x() >= r.left() && point.x() <= r.right() && point.y() >= r.top() && point.y() <= r.bottom())
            return i;
    }
    return std::nullopt;
}

DropAction dropDecision(const DropSubject &subject, const FlashCardTarget *target)
{
    const std::optional<QString> q = target ? std::optional<QString>(target->recordName) : std::nullopt;
    // Two empty optionals compare equal, so an object without a container over no card also ends
    // here.
    if (subject.parentRecordName == q)
        return DropAction::None;
    if (!target)
        return subject.parentIsGroup && subject.parentIsFlashCard ? DropAction::PullOff : DropAction::None;
    if (subject.parentIsGroup && !subject.parentIsFlashCard)
        return DropAction::None;
    if (target->isCovering && target->coveringObjectID == subject.recordName)
        return DropAction::None;
    return DropAction::DropInto;
}

}  // namespace transform
