/*
 * Finds the persistent store an object belongs to and that store's configuration name, from the
 * object's ID first and, for placement, from its context second.
 */
#include "persistence/entities/StorePlacement.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"

namespace persistence {

store::PersistentStore *reportedStore(const store::ManagedObject &object)
{
    return object.objectID().persistentStore();
}

QString reportedConfiguration(const store::ManagedObject &object)
{
    const store::PersistentStore *store = reportedStore(object);
    return store ? store->configurationName() : QString();
}

store::PersistentStore *placedStore(const store::ManagedObject &object)
{
    if (store::PersistentStore *store = reportedStore(object))
        return store;
    store::ManagedObjectContext *context = object.managedObjectContext();
    if (!context)
        return nullptr;
    // The const overload of shared_from_this would yield a pointer to const, hence the cast; the
    // object must already be owned by a shared_ptr.
    return context->storeForObject(const_cast<store::ManagedObject &>(object).shared_from_this());
}

QString placedConfiguration(const store::ManagedObject &object)
{
    const store::PersistentStore *store = placedStore(object);
    return store ? store->configurationName() : QString();
}

}  // namespace persistence
