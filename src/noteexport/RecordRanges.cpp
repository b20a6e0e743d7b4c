/*
 * Spaces cuts evenly over the estimate and keeps those strictly ascending between the bounds.
 */
#include "noteexport/RecordRanges.h"

#include <cmath>

namespace noteexport {

std::vector<float> recordRangeTops(double estimatedHeight, int count, float lowest, float highest)
{
    std::vector<float> tops{lowest};
    if (std::isfinite(estimatedHeight) && estimatedHeight > 0) {
        for (int i = 1; i < count; ++i) {
            const float cut = float(estimatedHeight * i / count);
            // Estimate 400, count 4, bounds 0 and 250: 100 and 200 stay, 300 is dropped.
            if (cut > tops.back() && cut < highest)
                tops.push_back(cut);
        }
    }
    tops.push_back(highest);
    return tops;
}

}  // namespace noteexport
