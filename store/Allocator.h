#pragma once

namespace orvane {

/// Tunes memory allocation for a program that opens a fresh connection per
/// command. Keeps freed memory in the process instead of handing it back to
/// the system at once: otherwise each command pays again for faulting in the
/// page cache the previous one freed. Turns off SQLite's memory statistics,
/// which the program never reads and which take a global lock on every
/// allocation. Changes no result. Call once, first thing in main(), before
/// any card file is opened; SQLite ignores the second part afterwards.
void tuneAllocator() noexcept;

} // namespace orvane
