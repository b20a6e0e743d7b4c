#pragma once

#include "platform/store/ObjectID.h"

#include <functional>
#include <memory>

namespace persistence {
class Annotation;
class PersistenceManager;
}  // namespace persistence

namespace store {
class ManagedObject;
class ManagedObjectContext;
}  // namespace store

namespace annotations {

// Runs the block on the queue of the object's context (on the calling thread, under the context's lock),
// or directly for an object that is in no context.
void performOnRecordQueue(const store::ManagedObject &object, const std::function<void()> &block);

// Where one change made on the overlay is written: a new private-queue child of the persistence
// manager's private context that merges its parent's changes.
std::shared_ptr<store::ManagedObjectContext> newLayerWriteContext(persistence::PersistenceManager &manager);

// The annotation with that ID in the context (fetched from the store when the context does not hold it
// yet); null when there is none or it is not an annotation. Call on the context's queue.
std::shared_ptr<persistence::Annotation> lookUpAnnotation(store::ManagedObjectContext &context,
                                                          const store::ObjectID &id);

}  // namespace annotations
