/*
 * Makes the engine's files act as if they sit on a full disk. The constructor copies the default
 * file layer, renames it full_disk, gives it its own Open and registers it as the new default.
 * Each file it opens is really opened by the layer it replaced, and that file lives in the same
 * block. Every call on such a file goes on to the real one except a write, which answers
 * SQLITE_FULL. The real layer and both tables are process-wide state: the constructor fills them,
 * and Open and the call table read them. The destructor gives the default back.
 */
#include "support/full_disk.h"

#include <sqlite3.h>

#include <cstring>

namespace TestSupport {

namespace {

// The engine's file behind ours: it lies in the same block, right after it.
struct FullFile {
    sqlite3_file base;
    sqlite3_file* real;
};

// The default layer found when the guard was built; Open opens every real file through it, and the
// destructor makes it default again.
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs fullVfs;
sqlite3_io_methods fullMethods;

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<FullFile*>(file)->real;
}

int Close(sqlite3_file* f)
{
    sqlite3_file* real = Real(f);
    // A failed open leaves the real file's methods null, so there is nothing to close.
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
// Takes no data at all, so a database whose pages must be written cannot grow, nor can its
// journal.
int Write(sqlite3_file*, const void*, int, sqlite3_int64)
{
    return SQLITE_FULL;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* full = reinterpret_cast<FullFile*>(file);
    full->real = reinterpret_cast<sqlite3_file*>(full + 1);
    // Cleared first so the real file's pMethods stays null unless the real xOpen sets it; Close
    // and the line below depend on that.
    std::memset(full->real, 0, static_cast<size_t>(realVfs->szOsFile));
    const int rc = realVfs->xOpen(realVfs, name, full->real, flags, outFlags);
    // Without methods of its own the engine does not close the file.
    file->pMethods = full->real->pMethods ? &fullMethods : nullptr;
    return rc;
}

} // namespace

FullDatabaseDisk::FullDatabaseDisk()
{
    realVfs = sqlite3_vfs_find(nullptr);
    fullVfs = *realVfs;
    fullVfs.zName = "full_disk";
    // The engine allocates this many bytes per file: our header, then room for the real layer's
    // file, which Open finds at full + 1.
    fullVfs.szOsFile = static_cast<int>(sizeof(FullFile)) + realVfs->szOsFile;
    fullVfs.xOpen = Open;
    // The copy carried the real layer's link in the engine's list; registering must start from a
    // clean one.
    fullVfs.pNext = nullptr;
    // Version 2 is the call table with the shared-memory calls; the two trailing memory-map
    // entries stay null.
    fullMethods = {2,
                   Close,
                   Read,
                   Write,
                   Truncate,
                   Sync,
                   FileSize,
                   Lock,
                   Unlock,
                   CheckReservedLock,
                   FileControl,
                   SectorSize,
                   DeviceCharacteristics,
                   ShmMap,
                   ShmLock,
                   ShmBarrier,
                   ShmUnmap,
                   nullptr,
                   nullptr};
    sqlite3_vfs_register(&fullVfs, 1);
}

FullDatabaseDisk::~FullDatabaseDisk()
{
    sqlite3_vfs_unregister(&fullVfs);
    // After the full layer is removed, the earlier layer is named default again explicitly rather
    // than left to whichever layer the engine picks.
    sqlite3_vfs_register(realVfs, 1);
}

} // namespace TestSupport
