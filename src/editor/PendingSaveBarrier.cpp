#include "editor/PendingSaveBarrier.h"

#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

namespace editor {

void afterPendingSaves(persistence::PersistenceManager &manager, store::ManagedObjectContext &context,
                       std::function<void()> work)
{
    if (!context.hasChanges()) {
        work();
        return;
    }
    // Without history: a save queued earlier records its own changes in its step before this one runs.
    manager.saveBackgroundManagedObjectContext(
        context.shared_from_this(), false, {}, {},
        [work = std::move(work)](const persistence::Result<void> &) { work(); });
}

}  // namespace editor
