#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class CoreObject;
class FolderGroup;
class PersistenceManager;

// Moves between the user's own store ("Cloud") and the shared store ("Shared"). A move never
// reassigns an object: it copies the folder or note with everything below it into the target store
// (StoreCopies.h), tombstones the source tree and deletes it, all in the source's context. Callers pass
// ("Shared", "@S") or ("Cloud", "@P"); any configuration other than "Cloud" means "Shared".

// Returns the copy, filed into `group` when one is given (else into a new top-level folder group of the
// target store). An object already in the target store (no store counts as "Cloud"), or one that is
// neither a folder nor a note, is returned unchanged. Runs on the object's context queue; never saves.
std::shared_ptr<CoreObject> moveToStore(PersistenceManager &manager,
                                        const std::shared_ptr<CoreObject> &object,
                                        const QString &configuration, const QString &suffix,
                                        const std::shared_ptr<FolderGroup> &group = nullptr);

// Moves a folder or note found again in `context` by its object ID, keeps the folder it was filed in
// as the copy's ParentTagMap row, saves the context through the common save and calls `completion` on
// the context's queue with the copy looked up again. When the object cannot be found in the context,
// or is neither a folder nor a note, nothing is moved or saved and the completion is never called; a
// failed save calls it with null.
void moveToOtherStore(PersistenceManager &manager, const std::shared_ptr<CoreObject> &object,
                      const std::shared_ptr<store::ManagedObjectContext> &context,
                      const QString &configuration, const QString &suffix,
                      std::function<void(std::shared_ptr<CoreObject>)> completion);

}  // namespace persistence
