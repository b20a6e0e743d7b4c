// Internal to platform/store: what every save checks before it changes anything.
#pragma once

#include "platform/store/ManagedObjectContext_p.h"

#include <vector>

namespace store {

class Placement;

// Checks that every inserted and updated object of the context has a store, that its to-one
// relationships stay inside that store (CrossStoreRelationship), that they lead to objects that exist
// (ObjectNotFound), and that no deletion breaks a deny rule (DeleteDenied). With `insertedStores`, also
// gives the store of each inserted object, by its position in the inserted list. Changes nothing.
// Callers hold the context's lock.
Result<void> validateForSave(ManagedObjectContext::Private &context, Placement &placement,
                             std::vector<PersistentStore *> *insertedStores = nullptr);

}  // namespace store
