#include "media/viewer/SlideshowSequence.h"

namespace media {

std::optional<SlideshowStep> nextSlide(int currentPage, int pageCount, const std::function<bool(int)> &isVideo)
{
    int current = currentPage;
    // One full turn at most: a show of videos alone has nothing to fade to.
    for (int tried = 0; tried <= pageCount; ++tried) {
        int next = current + 1;
        if (pageCount < next)
            return std::nullopt;
        if (next == pageCount)
            next = 0;
        if (!isVideo(next))
            return SlideshowStep{next, current};
        current = next;
    }
    return std::nullopt;
}

}  // namespace media
