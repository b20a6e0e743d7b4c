/*
 * Moves the kept objects into an idle-priority job, so their destructors run on a worker.
 */
#include "noteexport/Leftovers.h"

#include "platform/foundation/WorkScheduler.h"

namespace noteexport {

Leftovers::~Leftovers()
{
    releaseOnWorker();
}

void Leftovers::releaseOnWorker()
{
    if (m_kept.empty())
        return;
    // The exchange empties `m_kept`, so the destructor schedules nothing after an explicit
    // release.
    foundation::WorkScheduler::shared().run(foundation::WorkPriority::Idle, QString(),
                                            [held = std::exchange(m_kept, {})](const std::atomic<bool> &) mutable {
                                                held.clear();
                                            });
}

}  // namespace noteexport
