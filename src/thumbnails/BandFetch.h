#pragma once

#include "persistence/entities/AnnotationEntities.h"

#include <QList>

#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {
class Note;
}

namespace thumbnails {

// The annotations of the note whose top (`boundy1`, compared in single precision) is at least low and
// below high, sorted by `order` ascending (equal orders in the store's order). Only the note's store is
// searched when the note reports one. Unsaved changes of the context and its ancestors are included. A
// note without a record name yields nothing; a failed fetch prints the fetch-error line and yields
// nothing. Runs on the context's queue.
QList<std::shared_ptr<persistence::Annotation>> annotationsInBand(const persistence::Note &note,
                                                                  store::ManagedObjectContext &context,
                                                                  double low, double high);

}  // namespace thumbnails
