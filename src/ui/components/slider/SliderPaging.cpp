/*
 * Does the slider's arithmetic without any widget: which page an offset shows, and which images a
 * resting strip requests.
 */
#include "ui/components/slider/SliderPaging.h"

#include <algorithm>
#include <cmath>

namespace components {

std::optional<int> sliderPageAt(double offsetX, double width, int pageCount)
{
    if (!(width > 0) || pageCount <= 0 || !std::isfinite(offsetX))
        return std::nullopt;
    // With width 300, offset 149 gives page 0 and 150 gives page 1.
    const double page = std::floor((offsetX - 0.5 * width) / width) + 1;
    return static_cast<int>(std::clamp(page, 0.0, double(pageCount - 1)));
}

std::vector<SliderFillRequest> sliderFillRequests(int page, int pageCount,
                                                  const std::function<bool(int)> &pageHasImage)
{
    std::vector<SliderFillRequest> requests;
    if (page < 0 || page >= pageCount)
        return requests;
    const bool currentWasEmpty = !pageHasImage(page);
    if (currentWasEmpty)
        requests.push_back({page, page, true});
    if (page + 1 < pageCount && !pageHasImage(page + 1)) {
        requests.push_back({page, page + 1, true});
        return requests;
    }
    // A fill request already names the current page, so the plain report is added only when
    // nothing was requested.
    if (!currentWasEmpty)
        requests.push_back({page, page, false});
    return requests;
}

}  // namespace components
