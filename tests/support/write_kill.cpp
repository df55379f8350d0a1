/*
 * Wraps the file calls of SQLite's default VFS (write, pwrite, pwrite64, ftruncate, unlink) so
 * that each call raises a process-wide counter. Once armed with KillAtWriteCall, the process kills
 * itself with SIGKILL at the nth call, stopping mid-write. A flush hook counts flushes of paths
 * that contain a given part; it can kill at the nth such flush or arm the write kill for the next
 * call. StartChildTest runs one test of this same program in a child process with extra
 * environment variables. All of this state lives in file-scope globals.
 */
#include "support/write_kill.h"

#include "support/sync_log.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <sqlite3.h>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// 0 leaves the kill disarmed; `calls` counts from the last KillAtWriteCall.
int killAt = 0;
int calls = 0;

// The engine's own calls, taken from its file layer before they are replaced.
sqlite3_syscall_ptr realWrite = nullptr;
sqlite3_syscall_ptr realPwrite = nullptr;
sqlite3_syscall_ptr realPwrite64 = nullptr;
sqlite3_syscall_ptr realFtruncate = nullptr;
sqlite3_syscall_ptr realUnlink = nullptr;

void Count()
{
    ++calls;
    // With n = 3, calls 1 and 2 pass and the third kills before the engine's call runs, so that
    // write never reaches the file.
    if (killAt > 0 && calls >= killAt)
        ::kill(::getpid(), SIGKILL);
}

ssize_t CountedWrite(int fd, const void* buffer, size_t size)
{
    Count();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(realWrite)(fd, buffer, size);
}

ssize_t CountedPwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    Count();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off_t)>(realPwrite)(fd, buffer,
                                                                                      size, offset);
}

ssize_t CountedPwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    Count();
    return reinterpret_cast<ssize_t (*)(int, const void*, size_t, off64_t)>(realPwrite64)(
        fd, buffer, size, offset);
}

int CountedFtruncate(int fd, off_t size)
{
    Count();
    return reinterpret_cast<int (*)(int, off_t)>(realFtruncate)(fd, size);
}

int CountedUnlink(const char* path)
{
    Count();
    return reinterpret_cast<int (*)(const char*)>(realUnlink)(path);
}

// Replaces one call of the engine's file layer; the engine's own is kept in `real`.
void Replace(sqlite3_vfs* files, const char* name, sqlite3_syscall_ptr& real,
             sqlite3_syscall_ptr counted)
{
    // A real call already taken is kept, so a repeated Replace never records the counting wrapper
    // as the real call.
    if (!real)
        real = files->xGetSystemCall(files, name);
    // A name the VFS does not know gives null and is left unreplaced.
    if (real)
        files->xSetSystemCall(files, name, counted);
}

void InstallCounters()
{
    // Installs once per process; later arming only resets the counters.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // Initialising first makes sure the default VFS is registered before it is looked up.
    sqlite3_initialize();
    sqlite3_vfs* files = sqlite3_vfs_find(nullptr);
    Replace(files, "write", realWrite, reinterpret_cast<sqlite3_syscall_ptr>(&CountedWrite));
    Replace(files, "pwrite", realPwrite, reinterpret_cast<sqlite3_syscall_ptr>(&CountedPwrite));
    Replace(files, "pwrite64", realPwrite64,
            reinterpret_cast<sqlite3_syscall_ptr>(&CountedPwrite64));
    Replace(files, "ftruncate", realFtruncate,
            reinterpret_cast<sqlite3_syscall_ptr>(&CountedFtruncate));
    Replace(files, "unlink", realUnlink, reinterpret_cast<sqlite3_syscall_ptr>(&CountedUnlink));
}

} // namespace

void KillAtWriteCall(int n)
{
    InstallCounters();
    // The count restarts, so n is counted from this call.
    calls = 0;
    killAt = n;
}

int WriteCalls()
{
    return calls;
}

namespace {

QString flushedPart;
int flushKillAt = 0;
int writeKillAfterFlush = 0;
int flushes = 0;

void CountFlush(const QString& path)
{
    if (!path.contains(flushedPart))
        return;
    ++flushes;
    if (flushKillAt > 0 && flushes >= flushKillAt)
        ::kill(::getpid(), SIGKILL);
    // Arms a kill at the very next counted call: with 40 calls so far, killAt becomes 41. This
    // takes effect only once the counters are installed through KillAtWriteCall.
    if (writeKillAfterFlush > 0 && flushes == writeKillAfterFlush)
        killAt = calls + 1;
}

} // namespace

void KillAtFlushOf(const QString& pathPart, int n)
{
    flushedPart = pathPart;
    flushKillAt = n;
    // Clears the flush count but not writeKillAfterFlush.
    flushes = 0;
    SetFlushHook(&CountFlush);
}

int FlushesOf()
{
    return flushes;
}

void KillAtWriteAfterFlush(int n)
{
    writeKillAfterFlush = n;
}

void KillPastTheLastWrite()
{
    // Kills whenever a write kill is armed, including one set beyond the last write the code made.
    if (killAt > 0)
        ::kill(::getpid(), SIGKILL);
}

std::unique_ptr<QProcess> StartChildTest(const QString& test,
                                         const std::vector<std::pair<QString, QString>>& variables)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables)
        environment.insert(name, value);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::MergedChannels);
    // The same program, filtered to one test and allowed to run disabled ones; the child is
    // returned once started, without waiting for it.
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=") + test,
                  QStringLiteral("--gtest_also_run_disabled_tests")});
    return child;
}

} // namespace TestSupport
