#pragma once

#include <QLoggingCategory>

#include <chrono>

namespace recordservice {

// The service's marks on a change's way between machines, in the clients' form ("STEP NANOSECONDS" on
// the steady clock, category "inkwarden.sync.timeline", off unless turned on for debug messages).
Q_DECLARE_LOGGING_CATEGORY(lcServiceTimeline)

inline void markServiceStep(const char *step)
{
    if (!lcServiceTimeline().isDebugEnabled())
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    qCDebug(lcServiceTimeline, "%s %lld", step, static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace recordservice
