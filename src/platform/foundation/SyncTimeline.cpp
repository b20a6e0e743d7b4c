/*
 * Logs a step name with the steady clock's reading in nanoseconds.
 */
#include "platform/foundation/SyncTimeline.h"

#include <chrono>

namespace foundation {

Q_LOGGING_CATEGORY(lcSyncTimeline, "inkwarden.sync.timeline", QtInfoMsg)

void markSyncStep(const char *step)
{
    // Checked before the clock is read, so a disabled category skips that work too.
    if (!lcSyncTimeline().isDebugEnabled())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    qCDebug(lcSyncTimeline, "%s %lld", step, static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace foundation
