#pragma once

#include <QLoggingCategory>

namespace foundation {

// Marks along a change's way between two machines (the save, the request leaving, the push, the
// fetch, ...), each "STEP NANOSECONDS" on the steady clock, which every process of the machine shares.
// Off unless the category "inkwarden.sync.timeline" is turned on for debug messages (the sync
// benchmark's `--timeline`); then a mark costs one message, else one check.
Q_DECLARE_LOGGING_CATEGORY(lcSyncTimeline)

void markSyncStep(const char *step);

}  // namespace foundation
