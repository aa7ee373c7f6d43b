#pragma once

namespace orvane {

/// Keeps freed memory in the process instead of handing it back to the system
/// at once. Every command opens a fresh connection and frees its page cache
/// when it closes; without this the next command pays again for faulting the
/// same memory in. Changes no result. Call once, early in main().
void tuneAllocator() noexcept;

} // namespace orvane
