/*
 * Copies database files through a temporary file made beside the target, so the target is only
 * ever replaced by a finished copy. A TemporaryFile gets its path and a held descriptor from
 * Platform::CreateFileBeside. Bytes go in through a scoped Descriptor, with every write checked
 * and the source's size compared at the end. MoveInto hands the file to a durable replace. Until
 * that rename happens, the destructor removes the file and its journals. Write failures leave
 * their system error in failure_ for Failure().
 */
#include "maintenance/database_files.h"

#include "platform/durable_files.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

namespace DatabaseFiles {

namespace {

// A file descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // The descriptor is forgotten before it is closed, so the destructor never closes it a second
    // time. One that is already negative counts as closed.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// Copies every byte of the open source, from its start, to the open file, checking each write.
// 0 when done, the error of a write into the file, or -1 when the source could not be read whole.
int CopyBytes(int in, Descriptor& out)
{
    // A failed open arrives here as a negative descriptor and gives -1, the "source not read
    // whole" answer, not a write error.
    if (in < 0 || out.Get() < 0)
        return -1;
    std::vector<char> buffer(1 << 16);
    int64_t copied = 0;
    for (;;) {
        // pread reads at the running offset, so the copy starts at byte 0 without moving the
        // position of a descriptor that is held open elsewhere. Reads interrupted by a signal are
        // retried.
        const ssize_t got = ::pread(in, buffer.data(), buffer.size(), copied);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        if (!Platform::WriteAll(out.Get(), buffer.data(), got))
            return errno;
        copied += got;
    }
    struct stat info {};
    // A source whose size cannot be read, or that grew or shrank while being copied, fails. For
    // example, 100000 bytes copied from a file now 120000 bytes long gives -1.
    if (::fstat(in, &info) != 0 || info.st_size != copied)
        return -1;
    // The close is checked too, since it can report a write failure of its own.
    return out.Close() ? 0 : errno;
}

int CopyBytes(const fs::path& source, Descriptor& out)
{
    const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    return CopyBytes(in.Get(), out);
}

} // namespace

// Goes through Qt's file name encoding, so the std path holds the bytes the system is given for
// that name.
fs::path ToPath(const QString& path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

// fs::equivalent answers false or an error when either file does not exist; the weakly canonical
// forms are then compared instead.
bool SameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    const fs::path first = fs::weakly_canonical(a, error);
    if (error)
        return false;
    const fs::path second = fs::weakly_canonical(b, error);
    return !error && first == second;
}

int64_t FileSize(const fs::path& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? -1 : static_cast<int64_t>(size);
}

// IsValid reports whether the platform call left a path; the descriptor it returns stays held
// until the file is gone or moved.
TemporaryFile::TemporaryFile(const fs::path& target)
{
    held_ = Platform::CreateFileBeside(target, path_, &failure_);
}

TemporaryFile::~TemporaryFile()
{
    // An empty path means the file was never made or was moved into place, where it must stay.
    if (!path_.empty()) {
        std::error_code error;
        fs::remove(path_, error);
        RemoveJournals();
    }
    // Let go only once it is gone, so that nothing takes it for abandoned before.
    if (held_ >= 0)
        ::close(held_);
}

// Returns false so callers can return it directly. An error of 0 or -1, such as an unreadable
// source, leaves the last reason as it was.
bool TemporaryFile::Failed(int error)
{
    if (error > 0)
        failure_ = std::error_code(error, std::generic_category());
    return false;
}

bool TemporaryFile::CopyFrom(const fs::path& source)
{
    const Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    return CopyFrom(in.Get());
}

bool TemporaryFile::CopyFrom(int source)
{
    if (path_.empty())
        return false;
    // There is no O_CREAT: the file must be the one the constructor made, and it is truncated in
    // case of an earlier copy.
    Descriptor out(::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (out.Get() < 0)
        return Failed(errno);
    if (const int error = CopyBytes(source, out))
        return Failed(error);
    struct stat info {};
    // The written file's size on disk must equal the source's size. A negative source descriptor
    // fails at fstat.
    return ::fstat(source, &info) == 0 && FileSize(path_) == info.st_size;
}

bool TemporaryFile::CopyLogFrom(const fs::path& sourceLog)
{
    if (path_.empty())
        return false;
    Descriptor out(
        ::open((path_.string() + "-wal").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.Get() < 0)
        return Failed(errno);
    if (const int error = CopyBytes(sourceLog, out))
        return Failed(error);
    return true;
}

void TemporaryFile::RemoveJournals() const
{
    std::error_code error;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        fs::remove(path_.string() + suffix, error);
}

bool TemporaryFile::SetPermissions(fs::perms permissions) const
{
    std::error_code error;
    // The replace drops the 0600 of creation for exactly the given rights.
    fs::permissions(path_, permissions, fs::perm_options::replace, error);
    return !error;
}

bool TemporaryFile::MoveInto(const fs::path& target)
{
    if (path_.empty())
        return false;
    // ReplaceDurably sets inPlace_ once the rename happened, even when a later flush fails. Only
    // then is path_ cleared, so the destructor cannot remove what is now the target.
    const bool moved = Platform::ReplaceDurably(path_, target, &failure_, &inPlace_);
    if (!inPlace_)
        return false;
    path_.clear();
    ::close(held_);
    held_ = -1;
    return moved;
}

void RemoveLeftovers(const fs::path& folder, const QString& extension)
{
    // For example, the extension "db" gives the suffix ".db".
    const std::string suffix = QFile::encodeName(QLatin1Char('.') + extension).toStdString();
    Platform::RemoveFilesBeside(
        folder, [&](std::string_view name) { return Platform::IsFileBesideName(name, suffix); });
}

} // namespace DatabaseFiles
