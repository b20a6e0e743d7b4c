/*
 * Compares the fingers down with those of the previous call and returns the pan and scale between
 * the two. The stored ids, centre and spread are the baseline, replaced on each navigating call,
 * so the steps are increments to apply in turn. Fingers that may neither pan nor pinch clear the
 * ids, and the next navigating call then only sets a new baseline.
 */
#include "editor/TouchNavigation.h"

#include <QLineF>

#include <algorithm>

namespace editor {

namespace {

bool fingersMayPan(const ScrollProfile &scrolling, int fingers, bool singleFingerPans)
{
    if (!scrolling.scrollable || !scrolling.panEnabled)
        return false;
    if (scrolling.touchTypes != ALLOWEDTOUCHTYPE::all && scrolling.touchTypes != ALLOWEDTOUCHTYPE::fingeronly)
        return false;
    if (fingers < scrolling.minimumTouches || fingers > scrolling.maximumTouches)
        return false;
    return fingers >= 2 || singleFingerPans;
}

}  // namespace

void TouchNavigation::reset()
{
    m_ids.clear();
    m_spread = 0;
    m_navigating = false;
}

std::optional<TouchNavigation::Step> TouchNavigation::update(const QList<Finger> &down, const ScrollProfile &scrolling,
                                                             bool pinchEnabled, bool singleFingerPans)
{
    const int count = int(down.size());
    const bool pans = fingersMayPan(scrolling, count, singleFingerPans);
    const bool pinches = pinchEnabled && count == 2;
    m_navigating = pans || pinches;
    if (!m_navigating) {
        reset();
        return std::nullopt;
    }
    QList<int> ids;
    QPointF centre;
    for (const Finger &finger : down) {
        ids.append(finger.id);
        centre += finger.position;
    }
    centre /= count;
    // Sorted so that the same fingers listed in another order still match.
    std::sort(ids.begin(), ids.end());
    const double spread = count == 2 ? QLineF(down[0].position, down[1].position).length() : 0;
    const bool same = ids == m_ids;
    const QPointF lastCentre = m_centre;
    const double lastSpread = m_spread;
    m_ids = ids;
    m_centre = centre;
    m_spread = spread;
    if (!same)
        return std::nullopt;
    // A spread growing from 100 to 125 gives a scale of 1.25; a movement that is not allowed keeps
    // its neutral default.
    Step step;
    step.centre = centre;
    if (pans)
        step.pan = centre - lastCentre;
    // Fingers that (almost) meet give no scale: their distance says nothing reliable.
    if (pinches && lastSpread > 4 && spread > 4)
        step.scale = spread / lastSpread;
    return step;
}

}  // namespace editor
