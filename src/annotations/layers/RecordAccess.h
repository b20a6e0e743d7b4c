#pragma once

#include "platform/store/ObjectID.h"

#include <functional>
#include <memory>

namespace persistence {
class Annotation;
}

namespace store {
class ManagedObject;
class ManagedObjectContext;
}  // namespace store

namespace annotations {

// Runs the block on the queue of the object's context (on the calling thread, under the context's lock),
// or directly for an object that is in no context.
void performOnRecordQueue(const store::ManagedObject &object, const std::function<void()> &block);

// The annotation with that ID in the context (fetched from the store when the context does not hold it
// yet); null when there is none or it is not an annotation. Call on the context's queue.
std::shared_ptr<persistence::Annotation> lookUpAnnotation(store::ManagedObjectContext &context,
                                                          const store::ObjectID &id);

}  // namespace annotations
