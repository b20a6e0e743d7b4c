/*
 * Collects a stroke's time stamps as offsets from the start that begin sets, and packs them into
 * bytes for storage.
 */
#include "peninput/StrokeTimeline.h"

#include "values/FloatArrays.h"

#include <algorithm>

namespace peninput {

void StrokeTimeline::begin(double startSeconds)
{
    m_start = startSeconds;
    m_stamps = {0.0f};
}

void StrokeTimeline::add(double sampleSeconds)
{
    float stamp = float(std::max(0.0, sampleSeconds - m_start));
    // A sample dated before the last one repeats its stamp: 0.5 then 0.4 stores 0.5, 0.5.
    if (!m_stamps.isEmpty())
        stamp = std::max(stamp, m_stamps.last());
    m_stamps.append(stamp);
}

void StrokeTimeline::keepEnds()
{
    if (m_stamps.size() > 2)
        m_stamps = {m_stamps.first(), m_stamps.last()};
}

QByteArray StrokeTimeline::data() const
{
    return values::dataFromFloatArray(m_stamps);
}

}  // namespace peninput
