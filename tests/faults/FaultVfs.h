#pragma once

// A pass-through VFS over the default one that can make writes fail. It is
// registered as the default, because the store opens its connections by path.
namespace faults {

enum class FaultMode {
    Once,       ///< only the chosen call fails; SQLite's own rollback may still write
    Persistent, ///< the chosen call and every later one fail, like a disk that went away
    ReadsAfter  ///< the chosen call passes, and every read after it fails: a step after a commit
};

/// Registers the VFS as the default; safe to call more than once.
void installFaultVfs();

/// Lets `okCalls` counted calls (xWrite, xSync, xTruncate on any file) pass,
/// then fails as `mode` says.
void armFault(long okCalls, FaultMode mode);
void disarmFault();

/// Failures injected since the last armFault.
long faultsInjected();

} // namespace faults
