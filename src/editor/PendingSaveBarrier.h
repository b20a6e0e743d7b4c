#pragma once

#include <functional>

namespace persistence {
class PersistenceManager;
}
namespace store {
class ManagedObjectContext;
}

namespace editor {

// Orders a change behind the saves already waiting for its context. A save records its undo step from
// everything its context holds when it runs, so a change made while an earlier save is still queued would
// be written by that save, inside its step or (a save without history) in none. `afterPendingSaves` runs
// `work` at once when the context holds nothing unsaved; otherwise it queues a save without history behind
// the saves already waiting (it writes what they leave, and only that) and runs `work` once that save has
// finished, so the next save with history holds only what `work` changes. A save that fails still runs
// `work`. Main thread; `work` runs on the main queue and must check that what it needs still exists.
void afterPendingSaves(persistence::PersistenceManager &manager, store::ManagedObjectContext &context,
                       std::function<void()> work);

}  // namespace editor
