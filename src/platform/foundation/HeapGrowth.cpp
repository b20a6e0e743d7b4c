#include "platform/foundation/HeapGrowth.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace foundation {

void growHeapsInLargeSteps()
{
#if defined(__GLIBC__)
    // The pad is what a heap grows by beyond a request, and what a thread's heap is made with. Setting it
    // stops the allocator from raising its mapping and trimming thresholds as large blocks come and go,
    // so they are set where that raising takes them for blocks of a few megabytes (the trim at twice the
    // mapping threshold): such blocks come from the heaps and are used again rather than mapped afresh.
    constexpr int kMegabyte = 1024 * 1024;
    mallopt(M_TOP_PAD, 8 * kMegabyte);
    mallopt(M_MMAP_THRESHOLD, 4 * kMegabyte);
    mallopt(M_TRIM_THRESHOLD, 8 * kMegabyte);
#endif
}

}  // namespace foundation
