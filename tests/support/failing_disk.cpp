/*
 * Wraps SQLite's default VFS so that each file it opens is a wrapper that forwards every call to
 * the real file, except writes and truncations. Those first pass through a shared counter that can
 * refuse them. The constructor copies the real VFS, swaps in the shim's open, delete, access and
 * full-path methods, and registers the shim as the default; the destructor makes the real VFS the
 * default again. Threshold, counters and observer are file-level globals shared by every instance.
 */
#include "support/failing_disk.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace testsupport {
namespace {

sqlite3_vfs* real = nullptr;
sqlite3_vfs shim{};
// Counts start at 1, so with failFrom 3 the first two writes go through and the third and every
// later one fail; 0 refuses none.
int failFrom = 0;
int asked = 0;
int refused = 0;
std::function<void(const QString&)> observer;

// SQLite allocates szOsFile bytes for each file and passes a pointer to them. base stays first so
// that pointer casts to File, and the real file's own block follows the struct.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    const char* name;  // valid until the file is closed
};

sqlite3_file* inner(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

// Truncations count as writes too, and the observer hears of each one before it is counted or
// refused.
bool fails(sqlite3_file* f)
{
    if (observer)
        observer(QString::fromUtf8(reinterpret_cast<File*>(f)->name ? reinterpret_cast<File*>(f)->name : ""));
    ++asked;
    if (failFrom > 0 && asked >= failFrom) {
        ++refused;
        return true;
    }
    return false;
}

int xClose(sqlite3_file* f)
{
    const int rc = inner(f)->pMethods ? inner(f)->pMethods->xClose(inner(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    return inner(f)->pMethods->xRead(inner(f), b, n, o);
}
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    return fails(f) ? SQLITE_IOERR_WRITE : inner(f)->pMethods->xWrite(inner(f), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return fails(f) ? SQLITE_IOERR_TRUNCATE : inner(f)->pMethods->xTruncate(inner(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int xLock(sqlite3_file* f, int l)
{
    return inner(f)->pMethods->xLock(inner(f), l);
}
int xUnlock(sqlite3_file* f, int l)
{
    return inner(f)->pMethods->xUnlock(inner(f), l);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}

// Version 1 only: no shared memory (the program never uses WAL) and no
// memory-mapped pages, so every write goes through xWrite.
const sqlite3_io_methods methods = {1,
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
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr,
                                    nullptr};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    // The constructor widened szOsFile by sizeof(File), so the real VFS gets its full block right
    // after this one.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->real->pMethods = nullptr;
    file->name = name;
    const int rc = real->xOpen(real, name, file->real, flags, outFlags);
    // With no inner methods the real open failed and there is nothing to close, so the wrapper
    // shows none either.
    f->pMethods = file->real->pMethods ? &methods : nullptr;
    return rc;
}

int xDelete(sqlite3_vfs*, const char* name, int sync)
{
    return real->xDelete(real, name, sync);
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return real->xAccess(real, name, flags, out);
}
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out)
{
    return real->xFullPathname(real, name, n, out);
}

}  // namespace

FailingWrites::FailingWrites(int from)
{
    real = sqlite3_vfs_find(nullptr);
    // Copying the real VFS keeps every method not replaced below, such as randomness, sleep and
    // time, pointing at the real one.
    shim = *real;
    shim.zName = "velmora-disque-defaillant";
    shim.szOsFile = int(sizeof(File)) + real->szOsFile;
    shim.pNext = nullptr;
    shim.xOpen = xOpen;
    shim.xDelete = xDelete;
    shim.xAccess = xAccess;
    shim.xFullPathname = xFullPathname;
    failFrom = from;
    asked = 0;
    refused = 0;
    // Registering with 1 makes the shim the default, so databases opened without naming a VFS go
    // through it.
    EXPECT_EQ(sqlite3_vfs_register(&shim, 1), SQLITE_OK);
}

FailingWrites::~FailingWrites()
{
    sqlite3_vfs_unregister(&shim);
    sqlite3_vfs_register(real, 1);
    failFrom = 0;
}

void FailingWrites::observe(std::function<void(const QString& file)> o)
{
    observer = std::move(o);
}

int FailingWrites::writes() const
{
    return asked;
}

int FailingWrites::failed() const
{
    return refused;
}

}  // namespace testsupport
