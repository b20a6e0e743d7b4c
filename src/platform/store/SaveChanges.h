#pragma once

#include "platform/store/ContextNotifications.h"
#include "platform/store/ObjectID.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoredValueWrites.h"

#include <QHash>
#include <QStringList>

#include <memory>
#include <vector>

namespace store {

// What one save changed, as other contexts merge it: value snapshots taken on the saving thread, so
// that merging contexts never read the saving context's objects.
struct SaveChanges {
    // The rows' slot layouts belong to the model: a merge still queued for a context that is going
    // away may be dropped after the coordinator, so the changes keep the model alive (declared
    // first, so it goes last).
    std::shared_ptr<const Model> model;
    struct Entry {
        ObjectID id;
        RowValues row;
        PersistentStore *assignedStore = nullptr;
        QStringList changedKeys;
    };
    std::vector<Entry> inserted;
    std::vector<Entry> updated;
    std::vector<ObjectID> deleted;
    // Values a root save wrote straight into rows, with each row's new version.
    std::vector<StoredValueWrites> written;
    ChangeAuthors authors;  // of each entry
};

}  // namespace store
