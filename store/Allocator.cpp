#include "store/Allocator.h"

#include <malloc.h>

namespace orvane {

void tuneAllocator() noexcept
{
    // Up to this much free memory at the top of the heap is kept for reuse;
    // only what a large sort leaves behind is returned. Setting it also stops
    // glibc from moving the threshold by itself.
    constexpr int kKeepFree = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeepFree);
}

} // namespace orvane
