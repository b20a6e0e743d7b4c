#pragma once

#include <QString>

namespace librarytree {

// How a Delete All ends. It runs from the sidebar's loading overlay appearing to its removal (a second
// one meanwhile is refused). With nothing to change it ends at once, silently; after its save it waits,
// looking every 0.2 s, until the sync has sent the deletions, and then says it finished.
struct DeleteAllFinish {
    static constexpr int kTickMilliseconds = 200;
    static constexpr const char *kTitle = "OK";
    static constexpr const char *kMessage = "Delete All finished";
    static constexpr const char *kButton = "OK";

    // What a tick reads of the sync.
    struct SyncState {
        bool queueHasOperations = false;
        bool cloudAccessible = false;
        bool syncEnabled = false;
    };

    // Whether a tick goes on waiting: only while the sync's queue still holds operations that can run.
    static bool keepsWaiting(const SyncState &sync);
};

}  // namespace librarytree
