/*
 * Wraps SQLite's default VFS so that a test can make a chosen write, sync or truncate return an
 * I/O error, or make reads fail from some point on. SQLite opens a file through xOpen, which puts
 * the real file object behind the wrapper and hands out faultMethods; later calls unwrap it with
 * real() and forward. xWrite, xTruncate and xSync first ask shouldFail(), whose countdown and
 * flags are shared by every open file. Run installFaultVfs before opening the connections under
 * test, since a connection keeps the VFS it was opened with.
 */
#include "FaultVfs.h"

#include <sqlite3.h>

#include <cstring>

namespace faults {
namespace {

// SQLite hands the methods a sqlite3_file pointer, so base must stay the first member for the cast
// in real() to hold.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real; // lives right behind this struct
};

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs faultVfs;
sqlite3_io_methods faultMethods;

bool armed = false;
FaultMode mode = FaultMode::Once;
long passesLeft = 0;
long injected = 0;
// Kept apart from armed, because ReadsAfter ends the countdown at the moment reads start to fail.
bool readsFail = false;

sqlite3_file* real(sqlite3_file* file)
{
    return reinterpret_cast<FaultFile*>(file)->real;
}

// True when this counted call is to fail.
bool shouldFail()
{
    if (!armed)
        return false;
    // After armFault(2, FaultMode::Once) the first two counted calls leave here, taking 2 down to
    // 0, and the third goes on to fail.
    if (passesLeft > 0) {
        --passesLeft;
        return false;
    }
    // The chosen call itself passes and adds nothing to injected; from here on it is xRead that
    // fails and counts, while writes keep going through.
    if (mode == FaultMode::ReadsAfter) {
        armed = false;
        readsFail = true;
        return false;
    }
    ++injected;
    // Persistent stays armed with passesLeft at 0, so each later counted call fails as well.
    if (mode == FaultMode::Once)
        armed = false;
    return true;
}

int xClose(sqlite3_file* f)
{
    sqlite3_file* r = real(f);
    const int rc = r->pMethods->xClose(r);
    // Done even when the real close reports an error: SQLite takes null pMethods to mean that
    // there is nothing left to close.
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    if (readsFail) {
        ++injected;
        return SQLITE_IOERR_READ;
    }
    return real(f)->pMethods->xRead(real(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    // A failing call returns before the real file is reached, so no part of the data is written.
    if (shouldFail())
        return SQLITE_IOERR_WRITE;
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (shouldFail())
        return SQLITE_IOERR_TRUNCATE;
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    if (shouldFail())
        return SQLITE_IOERR_FSYNC;
    return real(f)->pMethods->xSync(real(f), flags);
}
// Size, lock and shared memory calls pass uncounted, so they do not shift which call okCalls
// points at.
int xFileSize(sqlite3_file* f, sqlite3_int64* s)
{
    return real(f)->pMethods->xFileSize(real(f), s);
}
int xLock(sqlite3_file* f, int l)
{
    return real(f)->pMethods->xLock(real(f), l);
}
int xUnlock(sqlite3_file* f, int l)
{
    return real(f)->pMethods->xUnlock(real(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* r)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), r);
}
int xFileControl(sqlite3_file* f, int op, void* a)
{
    return real(f)->pMethods->xFileControl(real(f), op, a);
}
int xSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p)
{
    return real(f)->pMethods->xShmMap(real(f), i, s, e, p);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl)
{
    return real(f)->pMethods->xShmLock(real(f), o, n, fl);
}
void xShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int d)
{
    return real(f)->pMethods->xShmUnmap(real(f), d);
}
// No memory mapping: every page must go through xWrite to be counted.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** p)
{
    *p = nullptr;
    // Success with a null pointer tells SQLite that no mapping is available, and it falls back to
    // xRead.
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    // Valid only because szOsFile asks for room for both objects: wrapper + 1 is the first byte
    // past FaultFile.
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    const int rc = realVfs->xOpen(realVfs, name, wrapper->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set, so the wrapper mirrors the
    // real file: methods when there is something to close, null otherwise.
    file->pMethods = wrapper->real->pMethods ? &faultMethods : nullptr;
    return rc;
}
// Not counted, so a journal can still be deleted while Persistent fails the writes.
int xDelete(sqlite3_vfs*, const char* n, int s)
{
    return realVfs->xDelete(realVfs, n, s);
}
int xAccess(sqlite3_vfs*, const char* n, int f, int* o)
{
    return realVfs->xAccess(realVfs, n, f, o);
}
int xFullPathname(sqlite3_vfs*, const char* n, int s, char* o)
{
    return realVfs->xFullPathname(realVfs, n, s, o);
}
void* xDlOpen(sqlite3_vfs*, const char* n)
{
    return realVfs->xDlOpen(realVfs, n);
}
void xDlError(sqlite3_vfs*, int n, char* m)
{
    realVfs->xDlError(realVfs, n, m);
}
void (*xDlSym(sqlite3_vfs*, void* h, const char* s))(void)
{
    return realVfs->xDlSym(realVfs, h, s);
}
void xDlClose(sqlite3_vfs*, void* h)
{
    realVfs->xDlClose(realVfs, h);
}
int xRandomness(sqlite3_vfs*, int n, char* o)
{
    return realVfs->xRandomness(realVfs, n, o);
}
int xSleep(sqlite3_vfs*, int us)
{
    return realVfs->xSleep(realVfs, us);
}
int xCurrentTime(sqlite3_vfs*, double* t)
{
    return realVfs->xCurrentTime(realVfs, t);
}
int xGetLastError(sqlite3_vfs*, int n, char* m)
{
    return realVfs->xGetLastError(realVfs, n, m);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t)
{
    return realVfs->xCurrentTimeInt64(realVfs, t);
}

} // namespace

void installFaultVfs()
{
    // A second run would find faultVfs as the default and make it forward to itself without end.
    if (realVfs != nullptr)
        return;
    realVfs = sqlite3_vfs_find(nullptr);
    // Version 3 is what lets SQLite use xFetch and xUnfetch; version 2 ends with the shared memory
    // methods.
    faultMethods = sqlite3_io_methods{3,
                                      xClose,
                                      xRead,
                                      xWrite,
                                      xTruncate,
                                      xSync,
                                      xFileSize,
                                      xLock,
                                      xUnlock,
                                      xCheckReservedLock,
                                      xFileControl,
                                      xSectorSize,
                                      xDeviceCharacteristics,
                                      xShmMap,
                                      xShmLock,
                                      xShmBarrier,
                                      xShmUnmap,
                                      xFetch,
                                      xUnfetch};
    std::memset(&faultVfs, 0, sizeof faultVfs);
    // Version 2 covers xCurrentTimeInt64; the system call hooks of version 3 stay null and are not
    // looked at.
    faultVfs.iVersion = 2;
    // SQLite allocates this many bytes per file. With two 8-byte pointers in FaultFile and, say,
    // 120 bytes for the real file, that is 16 + 120 = 136.
    faultVfs.szOsFile = static_cast<int>(sizeof(FaultFile)) + realVfs->szOsFile;
    faultVfs.mxPathname = realVfs->mxPathname;
    faultVfs.zName = "orvane-fault";
    faultVfs.xOpen = xOpen;
    faultVfs.xDelete = xDelete;
    faultVfs.xAccess = xAccess;
    faultVfs.xFullPathname = xFullPathname;
    faultVfs.xDlOpen = xDlOpen;
    faultVfs.xDlError = xDlError;
    faultVfs.xDlSym = xDlSym;
    faultVfs.xDlClose = xDlClose;
    faultVfs.xRandomness = xRandomness;
    faultVfs.xSleep = xSleep;
    faultVfs.xCurrentTime = xCurrentTime;
    faultVfs.xGetLastError = xGetLastError;
    faultVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&faultVfs, 1);
}

// Clears whatever the last fault left behind, failing reads included. With okCalls at 0 the very
// next counted call is the chosen one.
void armFault(long okCalls, FaultMode faultMode)
{
    armed = true;
    mode = faultMode;
    passesLeft = okCalls;
    injected = 0;
    readsFail = false;
}

// Leaves injected alone, so a test can disarm first and read the count afterwards.
void disarmFault()
{
    armed = false;
    readsFail = false;
}

long faultsInjected()
{
    return injected;
}

} // namespace faults
