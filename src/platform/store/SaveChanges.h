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
};

}  // namespace store
