#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/PersistentStore.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace store {

// What one save changed, as other contexts merge it: value snapshots taken on the saving thread, so
// that merging contexts never read the saving context's objects.
struct SaveChanges {
    struct Entry {
        ObjectID id;
        RowValues row;
        PersistentStore *assignedStore = nullptr;
        QStringList changedKeys;
    };
    std::vector<Entry> inserted;
    std::vector<Entry> updated;
    std::vector<ObjectID> deleted;
    QHash<ObjectID, ObjectID> permanentIDs;  // temporary → permanent, for saves that reached the stores
    // True when the saving context's objects changed (a save into a context or into the stores); false
    // for a save whose only news for the children is the permanent IDs.
    bool changesValues = true;
};

}  // namespace store
