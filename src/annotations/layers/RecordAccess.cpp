/*
 * Runs blocks on a record's context queue and finds annotations by ID.
 */
#include "annotations/layers/RecordAccess.h"

#include "persistence/entities/AnnotationEntities.h"
#include "platform/store/ManagedObjectContext.h"

namespace annotations {

void performOnRecordQueueBy(const store::ManagedObject &object, const std::function<void()> &block)
{
    // Either branch returns only after the block has run, so callers may capture locals by
    // reference.
    if (auto *context = object.managedObjectContext())
        context->performAndWait(block);
    else
        block();
}

std::shared_ptr<persistence::Annotation> lookUpAnnotation(store::ManagedObjectContext &context,
                                                          const store::ObjectID &id)
{
    auto found = context.existingObjectWithID(id);
    if (!found)
        return nullptr;
    // The cast yields null for an object of another entity, so callers need one null check for
    // both cases.
    return std::dynamic_pointer_cast<persistence::Annotation>(found.value());
}

}  // namespace annotations
