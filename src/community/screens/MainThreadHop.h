#pragma once

#include <QCoreApplication>

#include <memory>

namespace community::screens {

// Runs `work` on the main thread, unless `alive` (held by the object the work belongs to) has expired by
// then. The service's answers arrive on the network thread; every list is changed on the main thread.
template <class Work> void onMainThread(const std::weak_ptr<int> &alive, Work work)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive, work = std::move(work)]() mutable {
            if (!alive.expired())
                work();
        },
        Qt::QueuedConnection);
}

}  // namespace community::screens
