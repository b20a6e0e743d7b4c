#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>

namespace transform {

// A flash card that may receive an object dragged during a pan.
struct FlashCardTarget {
    QString recordName;
    QRectF bound;  // the card's rotation is not considered
    bool isCovering = false;
    std::optional<QString> coveringObjectID;
};

// The first card (in list order) whose rectangle holds the point; none when no card does.
std::optional<int> dropTargetAt(const QList<FlashCardTarget> &cards, const QPointF &point);

// The dragged annotation and the container it sits in.
struct DropSubject {
    QString recordName;
    std::optional<QString> parentRecordName;
    bool parentIsGroup = false;
    bool parentIsFlashCard = false;
};

enum class DropAction {
    None,
    PullOff,   // leaves its flash card for the note's available container
    DropInto,  // goes into the target card, on its showing side
};

// What a drag over `target` (none: no card under the finger) does to the subject: nothing when it is
// already in that container (or in none and over none); pulled off a flash card over empty page; dropped
// into a card unless it belongs to a plain group or the card is its own cover.
DropAction dropDecision(const DropSubject &subject, const FlashCardTarget *target);

}  // namespace transform
