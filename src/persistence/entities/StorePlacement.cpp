#include "persistence/entities/StorePlacement.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"

namespace persistence {

store::PersistentStore *reportedStore(const store::ManagedObject &object)
{
    if (!object.objectID().isTemporaryID())
        return object.objectID().persistentStore();
    store::ManagedObjectContext *context = object.managedObjectContext();
    if (!context)
        return nullptr;
    // reported store: until the store answers "none" for unsaved, unassigned objects, an unsaved object
    // reports the store its save would place it in (its assignment, its parent's store, or the first
    // configuration holding its entity).
    return context->storeForObject(const_cast<store::ManagedObject &>(object).shared_from_this());
}

QString reportedConfiguration(const store::ManagedObject &object)
{
    const store::PersistentStore *store = reportedStore(object);
    return store ? store->configurationName() : QString();
}

}  // namespace persistence
