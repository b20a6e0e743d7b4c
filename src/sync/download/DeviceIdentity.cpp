/*
 * Reads the device ID from the shared store's save metadata and, when there is none, makes a UUID,
 * saves it there and returns it. The caller gets an ID only once the store holds it.
 */
#include "sync/download/DeviceIdentity.h"

#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/SaveAuthors.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/download/SyncMetadataKeys.h"

namespace cloudsync {

persistence::Result<QString> storeDeviceID(persistence::PersistenceManager &manager)
{
    const QString key = QLatin1String(kStoreDeviceIDKey);
    auto stored = store::readSaveMetadata(manager.coordinator(), manager.sharedPersistentStore(), key);
    // A failed read ends the call instead of making an ID, since the store may hold one that just
    // could not be read.
    if (!stored)
        return persistence::PersistenceError{persistence::PersistenceError::Code::FetchFailed, stored.error().message};
    // An empty stored value counts as none and is replaced below.
    if (stored.value() && !stored.value()->isEmpty())
        return *stored.value();

    const QString made = foundation::newUuidString();
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       manager.coordinator().shared_from_this());
    context->setTransactionAuthor(persistence::syncSaveAuthor());
    store::Result<void> saved;
    context->performAndWait([&] {
        store::SaveMetadata metadata;
        metadata.store = manager.sharedPersistentStore();
        metadata.values.insert(key, made);
        saved = context->addSaveMetadata(metadata);
        if (saved)
            saved = context->save();
    });
    // An ID that was not saved is not handed out: the next call would make a different one.
    if (!saved)
        return persistence::PersistenceError{persistence::PersistenceError::Code::SaveFailed, saved.error().message};
    return made;
}

}  // namespace cloudsync
