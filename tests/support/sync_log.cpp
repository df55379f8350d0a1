/*
 * Defines fsync and fdatasync in the test program itself, so each call goes first through Record.
 * Record turns the descriptor into a path, calls the hook, logs the path and decides whether a
 * FailingFlush refuses the call. Any call it lets through goes on to the C library's own function,
 * found with RTLD_NEXT. The log, the hook and the failure state live in function-local statics
 * shared by every thread; one mutex guards all of them except the hook.
 */
#include "support/sync_log.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <string>
#include <utility>

namespace TestSupport {

namespace {

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

QStringList& Log()
{
    static QStringList log;
    return log;
}

FlushHook& Hook()
{
    static FlushHook hook = nullptr;
    return hook;
}

// The path that a flush made to fail names, with its links resolved, and the error; empty when
// none does.
QString& FailingPath()
{
    static QString path;
    return path;
}

int& FailingError()
{
    static int error = 0;
    return error;
}

std::function<bool()>& FailingCondition()
{
    static std::function<bool()> condition;
    return condition;
}

// Records the flush; the error it is to fail with, or 0 when it is to be made.
int Record(int fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    // The link under /proc/self/fd names the open file, and one byte of the buffer is kept back. A
    // link that cannot be read (length 0 or -1) lets the flush through, unrecorded and never
    // refused.
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return 0;
    const QString path = QFile::decodeName(QByteArray(target, static_cast<int>(length)));
    if (const FlushHook hook = Hook())
        hook(path);
    const std::lock_guard<std::mutex> guard(Lock());
    Log().append(path);
    if (FailingPath().isEmpty() || path != FailingPath())
        return 0;
    // Once the path matches, no condition means every flush fails; a condition is asked afresh on
    // each flush, while the lock is held.
    return !FailingCondition() || FailingCondition()() ? FailingError() : 0;
}

using SyncCall = int (*)(int);

SyncCall Next(const char* name)
{
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

} // namespace

QStringList SyncedPaths()
{
    const std::lock_guard<std::mutex> guard(Lock());
    return Log();
}

void ClearSyncedPaths()
{
    const std::lock_guard<std::mutex> guard(Lock());
    Log().clear();
}

void SetFlushHook(FlushHook hook)
{
    Hook() = hook;
}

FailingFlush::FailingFlush(const QString& path, int error, std::function<bool()> condition)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    const std::lock_guard<std::mutex> guard(Lock());
    // canonicalFilePath is empty for a path that does not exist yet, so the absolute path is used
    // instead. Links are then resolved only on the readlink side of the comparison.
    FailingPath() = resolved.isEmpty() ? QFileInfo(path).absoluteFilePath() : resolved;
    FailingError() = error;
    FailingCondition() = std::move(condition);
}

FailingFlush::~FailingFlush()
{
    const std::lock_guard<std::mutex> guard(Lock());
    FailingPath().clear();
    FailingError() = 0;
    FailingCondition() = nullptr;
}

} // namespace TestSupport

extern "C" int fsync(int fd)
{
    // Looked up once, on the first call; initialising a local static is thread-safe.
    static const TestSupport::SyncCall next = TestSupport::Next("fsync");
    if (const int error = TestSupport::Record(fd)) {
        errno = error;
        return -1;
    }
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    static const TestSupport::SyncCall next = TestSupport::Next("fdatasync");
    if (const int error = TestSupport::Record(fd)) {
        errno = error;
        return -1;
    }
    return next(fd);
}
