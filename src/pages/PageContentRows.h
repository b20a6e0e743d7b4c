#pragma once

#include "pages/PageContent.h"

#include "platform/store/ObjectID.h"

#include <QList>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

namespace pages {

// Where content whose top is at y goes: its offset, or nothing when its page goes away.
using RelocationOffsetOf = std::function<std::optional<QPointF>(float y)>;

// What moving the ungrouped annotations by their rows did.
struct AnnotationRowMoves {
    int moved = 0;
    QList<store::ObjectID> movedIDs;
    // The annotations of the band that still need their objects: those whose page goes away, and shapes
    // whose contents hold points that move with them. Fetched whole, in no particular order.
    QList<std::shared_ptr<persistence::Annotation>> left;
};

// Moves the note's ungrouped annotations of the band (all of them without one) by writing their stored
// positions straight into their rows with the context's save (ManagedObjectContext::writeStoredValues),
// without making an object of each: the values, history entries and change-log rows are those moving
// the objects would give. Nothing, with nothing changed, when the rows cannot be written that way: a
// context of the chain holds unsaved annotations or groups (a fetch of the stored rows would not see
// them), or the note is in the store whose changes are uploaded object by object.
std::optional<AnnotationRowMoves> moveAnnotationRows(const persistence::Note &note, store::ManagedObjectContext &context,
                                                     const std::optional<PageBand> &band,
                                                     const RelocationOffsetOf &offsetOf);

}  // namespace pages
