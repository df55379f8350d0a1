#include "support/sync_log.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <mutex>
#include <string>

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

void Record(int fd)
{
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return;
    const QString path = QFile::decodeName(QByteArray(target, static_cast<int>(length)));
    if (const FlushHook hook = Hook())
        hook(path);
    const std::lock_guard<std::mutex> guard(Lock());
    Log().append(path);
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

} // namespace TestSupport

extern "C" int fsync(int fd)
{
    static const TestSupport::SyncCall next = TestSupport::Next("fsync");
    TestSupport::Record(fd);
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    static const TestSupport::SyncCall next = TestSupport::Next("fdatasync");
    TestSupport::Record(fd);
    return next(fd);
}
