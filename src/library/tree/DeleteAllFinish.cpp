/*
 * Decides whether a tick keeps waiting; one false flag ends it.
 */
#include "library/tree/DeleteAllFinish.h"

namespace librarytree {

bool DeleteAllFinish::keepsWaiting(const SyncState &sync)
{
    return sync.queueHasOperations && sync.cloudAccessible && sync.syncEnabled;
}

}  // namespace librarytree
