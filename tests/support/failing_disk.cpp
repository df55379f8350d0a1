/*
 * Makes the C library's write, pwrite and mkstemp calls fail with a chosen errno and -1 for files
 * inside one folder while a FailingFolder lives, and hands every other call to the library's own
 * function. The constructor stores the folder's two spellings and both error codes before it sets
 * the active flag, which each check reads first. A creation is matched by the path pattern it is
 * given, a write by the path its descriptor leads to.
 */
#include "support/failing_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>

namespace TestSupport {

namespace {

// Released by the constructor after the strings and errors are set and acquired by each check, so
// a check that sees it true also sees those values.
std::atomic<bool> active{false};
// With the separator, as named and with its links resolved; set before active.
std::string folder;
std::string canonical;
int createError = 0;
int writeError = 0;

// Both prefixes end with the separator, so the folder /tmp/a matches /tmp/a/x but not /tmp/ab/x.
bool InFolder(std::string_view path)
{
    return path.starts_with(folder) || path.starts_with(canonical);
}

int CreateErrorFor(const char* pattern)
{
    if (!active.load(std::memory_order_acquire) || createError == 0)
        return 0;
    return InFolder(pattern) ? createError : 0;
}

int WriteErrorFor(int fd)
{
    if (!active.load(std::memory_order_acquire) || writeError == 0)
        return 0;
    // The descriptor's path comes from its link under /proc; readlink adds no terminating zero, so
    // the view takes the length it returned. A descriptor whose link cannot be read is let
    // through.
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0)
        return 0;
    return InFolder(std::string_view(target, static_cast<size_t>(length))) ? writeError : 0;
}

template <class Call> Call Next(const char* name)
{
    // RTLD_NEXT finds the next definition in the search order, the C library's, so a wrapper never
    // calls itself.
    return reinterpret_cast<Call>(::dlsym(RTLD_NEXT, name));
}

} // namespace

FailingFolder::FailingFolder(const QString& path, int create, int write)
{
    const QString absolute = QDir(path).absolutePath();
    const QString resolved = QFileInfo(absolute).canonicalFilePath();
    folder = QFile::encodeName(absolute + QLatin1Char('/')).toStdString();
    // canonicalFilePath is empty for a folder that does not exist yet; the absolute path then
    // stands for both.
    canonical = QFile::encodeName((resolved.isEmpty() ? absolute : resolved) + QLatin1Char('/'))
                    .toStdString();
    createError = create;
    writeError = write;
    active.store(true, std::memory_order_release);
}

FailingFolder::~FailingFolder()
{
    // Only the flag is cleared; the next FailingFolder overwrites the paths and errors before
    // setting it again.
    active.store(false, std::memory_order_release);
}

} // namespace TestSupport

using TestSupport::Next;

namespace {

template <class Call, class... Rest>
ssize_t Written(Call next, int fd, const void* buffer, size_t size, Rest... rest)
{
    // A refused call sets errno and returns -1 as a failing write does, writing nothing.
    if (const int error = TestSupport::WriteErrorFor(fd)) {
        errno = error;
        return -1;
    }
    return next(fd, buffer, size, rest...);
}

template <class Call, class... Rest> int Created(Call next, char* pattern, Rest... rest)
{
    if (const int error = TestSupport::CreateErrorFor(pattern)) {
        errno = error;
        return -1;
    }
    return next(pattern, rest...);
}

} // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t size)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
    return Written(next, fd, buffer, size);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return Written(next, fd, buffer, size, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t offset)
{
    static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return Written(next, fd, buffer, size, offset);
}

// Each under both of its names: a build for large files calls the second.
extern "C" int mkstemp(char* pattern)
{
    static const auto next = Next<int (*)(char*)>("mkstemp");
    return Created(next, pattern);
}

extern "C" int mkstemp64(char* pattern)
{
    static const auto next = Next<int (*)(char*)>("mkstemp64");
    return Created(next, pattern);
}

extern "C" int mkostemp(char* pattern, int flags)
{
    static const auto next = Next<int (*)(char*, int)>("mkostemp");
    return Created(next, pattern, flags);
}

extern "C" int mkostemp64(char* pattern, int flags)
{
    static const auto next = Next<int (*)(char*, int)>("mkostemp64");
    return Created(next, pattern, flags);
}

extern "C" int mkostemps(char* pattern, int suffixLength, int flags)
{
    static const auto next = Next<int (*)(char*, int, int)>("mkostemps");
    return Created(next, pattern, suffixLength, flags);
}

extern "C" int mkostemps64(char* pattern, int suffixLength, int flags)
{
    static const auto next = Next<int (*)(char*, int, int)>("mkostemps64");
    return Created(next, pattern, suffixLength, flags);
}
