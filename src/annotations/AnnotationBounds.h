#pragma once

#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

#include <QRectF>

#include <memory>

namespace annotations {

// The one writer of a record's rectangle (boundx1, boundy1, boundw, boundh), for every move and resize.
// Runs on the queue of the record's context.
//
// A shape record (a shape kind) whose shape decodes keeps its shape in step: the frame
// becomes (x, y, width / scalex, height / scaley), and with moveFreeEnds a straight line's ends that
// are not attached to another object (no connector record name) move by the offset of the rectangle's
// origin; attached ends are placed by the connector logic. Curves and pen paths keep their points,
// which are fractions of the frame and follow it. The outline caches of the record and of the main
// context's copy (when mainContext is given) are emptied.
//
// A rectangle that is not storable (below) writes nothing and gives false.
bool setBounds(persistence::Annotation &annotation, bool moveFreeEnds, const QRectF &rect,
               const std::weak_ptr<store::ManagedObjectContext> &mainContext = {});

// Whether a rectangle can be a record's: every value finite and within a float's range, the height not
// negative.
bool isStorableBounds(const QRectF &rect);

}  // namespace annotations
