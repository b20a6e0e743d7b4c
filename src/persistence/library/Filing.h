#pragma once

#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

class CoreObject;
class Folder;
class PersistenceManager;

// Files a folder or note into `target` (null: the library's top level), in `context`, and returns the
// filed object: the object itself, or its copy when it had to change store (StoreMoves.h), which callers
// must continue with. A "Cloud" item filed into a shared folder moves to "Shared"; any other item whose
// store differs from the target's moves to "Cloud", except a share root, which stays in its store
// without a folder group and has its folder kept in a ParentTagMap row. `parenttag` becomes the target's
// record name (the empty text at the top level).
//
// Refused (the object is returned unchanged and nothing changes): anything but a folder or note, a
// target that is the object, and a target inside the moved folder (which would make a cycle). Never
// saves.
std::shared_ptr<CoreObject> moveToFolder(PersistenceManager &manager,
                                         const std::shared_ptr<CoreObject> &object,
                                         const std::shared_ptr<Folder> &target,
                                         store::ManagedObjectContext &context);

// Whether `folder` is `ancestor` or lies below it, by folder groups and parent tags. A stored cycle ends
// the walk.
bool isFolderInside(const CoreObject &folder, const CoreObject &ancestor);

}  // namespace persistence
