#pragma once

#include <functional>
#include <optional>

namespace media {

// The next step of a slideshow on `currentPage` of `pageCount`: the page to fade to (after the last the
// show starts over at the first) and the page the count stands on once the videos before it were
// skipped. Nothing when the count shrank below the next page, or when only videos are left to show.
struct SlideshowStep {
    int fadeTo = 0;
    int skippedTo = 0;  // the current page after skipping, before the fade (== currentPage without skips)
};
std::optional<SlideshowStep> nextSlide(int currentPage, int pageCount, const std::function<bool(int)> &isVideo);

}  // namespace media
