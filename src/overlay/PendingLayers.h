#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace overlay {

// The layer work a move of the view leaves for later: records near the part in view whose layers are to
// be built (nearest first) and layers far from it to drop. The records in view itself are built at once
// by the overlay; this work runs in short slices between frames, so that a scroll never waits for the
// pages ahead of it. A value without a window or a timer; the overlay runs the slices.
class PendingLayers {
public:
    // Replaces what is waiting (a newer view makes the older plan moot). `builds` nearest first.
    void plan(QStringList builds, QStringList drops);
    // Adds builds after those waiting (records that arrived since the plan).
    void addBuilds(const QStringList &builds);
    void clear();
    bool isEmpty() const { return m_next >= m_builds.size() && m_drops.isEmpty(); }
    bool isQueued(const QString &recordName) const;
    // The next `count` records waiting for a layer, in the order they will be built.
    QStringList nextBuilds(qsizetype count) const { return m_builds.mid(m_next, count); }

    // Runs waiting work until `budgetNs` nanoseconds have gone (at least one item per slice): drops first
    // (quick, and they bound what the scene holds however fast the view moves), then builds in order. Each callback checks the record again (it may have changed or gone since
    // the plan) and does nothing when it no longer applies. True while work remains.
    bool runSlice(qint64 budgetNs, const std::function<void(const QString &)> &build,
                  const std::function<void(const QString &)> &drop);

private:
    QStringList m_builds;
    qsizetype m_next = 0;
    QStringList m_drops;
};

}  // namespace overlay
