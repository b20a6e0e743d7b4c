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
void performOnRecordQueueBy(const store::ManagedObject &object, const std::function<void()> &block);
// The same, handing the block on by reference: a block that captures more than a couple of values would
// otherwise be copied to the heap on every call, and layers read their records this way all the time.
template <typename Block>
void performOnRecordQueue(const store::ManagedObject &object, const Block &block)
{
    performOnRecordQueueBy(object, std::function<void()>(std::cref(block)));
}

// The annotation with that ID in the context (fetched from the store when the context does not hold it
// yet); null when there is none or it is not an annotation. Call on the context's queue.
std::shared_ptr<persistence::Annotation> lookUpAnnotation(store::ManagedObjectContext &context,
                                                          const store::ObjectID &id);

}  // namespace annotations
