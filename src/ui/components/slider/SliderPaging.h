#pragma once

#include <functional>
#include <optional>
#include <vector>

namespace components {

// The page of a paged strip whose pages are `width` wide, at content offset `offsetX`: the nearest
// page, an offset exactly halfway going to the later one. None while the strip has no width or no
// pages; an offset past either end gives the end page.
std::optional<int> sliderPageAt(double offsetX, double width, int pageCount);

// One request of a strip that came to rest to its owner: on `currentPage`, fill `pageToFill`, or, when
// `needsImage` is false, only note the current page.
struct SliderFillRequest {
    int currentPage = 0;
    int pageToFill = 0;
    bool needsImage = false;
    friend bool operator==(const SliderFillRequest &, const SliderFillRequest &) = default;
};

// What a strip resting on `page` asks its owner, so images arrive one page ahead: the current page
// when it is empty, then the next one when it exists and is empty; with both already filled, one
// request that only reports the page.
std::vector<SliderFillRequest> sliderFillRequests(int page, int pageCount,
                                                  const std::function<bool(int)> &pageHasImage);

}  // namespace components
