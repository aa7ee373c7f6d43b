#include "store/Allocator.h"

#include <malloc.h>
#include <sqlite3.h>

namespace orvane {

void tuneAllocator() noexcept
{
    // Up to this much free memory at the top of the heap is kept for reuse;
    // only what a large sort leaves behind is returned. Setting it also stops
    // glibc from moving the threshold by itself.
    constexpr int kKeepFree = 64 * 1024 * 1024;
    mallopt(M_TRIM_THRESHOLD, kKeepFree);
    // About a tenth of the instructions of a small fetch. Refused, harmlessly,
    // once SQLite has started.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
}

} // namespace orvane
