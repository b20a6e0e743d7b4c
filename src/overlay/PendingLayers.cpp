/*
 * Queues layer builds and drops and works them off in time-limited slices, with m_next marking the
 * first build not yet started.
 */
#include "overlay/PendingLayers.h"

#include <QElapsedTimer>

namespace overlay {

void PendingLayers::plan(QStringList builds, QStringList drops)
{
    m_builds = std::move(builds);
    m_next = 0;
    m_drops = std::move(drops);
}

void PendingLayers::addBuilds(const QStringList &builds)
{
    m_builds += builds;
}

void PendingLayers::clear()
{
    plan({}, {});
}

bool PendingLayers::isQueued(const QString &recordName) const
{
    return m_builds.indexOf(recordName, m_next) >= 0 || m_drops.contains(recordName);
}

bool PendingLayers::runSlice(qint64 budgetNs, const std::function<void(const QString &)> &build,
                             const std::function<void(const QString &)> &drop)
{
    QElapsedTimer timer;
    timer.start();
    // Lets the first item run whatever the budget, so that a budget of 0 still makes progress.
    bool first = true;
    auto withinBudget = [&] {
        const bool go = first || timer.nsecsElapsed() < budgetNs;
        first = false;
        return go;
    };
    while (!m_drops.isEmpty() && withinBudget())
        drop(m_drops.takeLast());
    while (m_next < m_builds.size() && withinBudget())
        build(m_builds[m_next++]);
    // Finished builds stay in the list until the last is done, which spares shifting it after each
    // one.
    if (m_next >= m_builds.size()) {
        m_builds.clear();
        m_next = 0;
    }
    return !isEmpty();
}

}  // namespace overlay
