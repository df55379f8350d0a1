#include "platform/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Platform {

namespace fs = std::filesystem;

namespace {

// The engine's files beside a database: its rollback journal, its write-ahead log and the
// log's index.
constexpr std::string_view JournalSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr std::string_view PartMark = ".part-";
constexpr size_t UniquePartLength = 6; // mkostemp's "XXXXXX"
// The byte whose lock marks a part file as being written: far beyond any file's end and apart
// from the bytes the engine locks (from 1 GiB on), so that the two never meet, on a network file
// system neither.
constexpr off_t HeldByte = off_t(1) << 40;
// A remover may take a new part file the moment it is made; the writer then makes another.
constexpr int CreateAttempts = 3;

// The OneSweepPerFolder scopes alive on this thread, and the folders swept since the outermost
// began.
thread_local int sweepScopes = 0;
thread_local std::set<std::string> sweptFolders;

// Whether a new part file in the folder is to sweep it first.
bool SweepsFirst(const fs::path& folder)
{
    return sweepScopes == 0 || sweptFolders.insert(folder.lexically_normal().string()).second;
}

bool Fail(std::error_code* failure, int error)
{
    if (failure)
        *failure = std::error_code(error, std::generic_category());
    return false;
}

int SyncDescriptor(int fd)
{
    for (;;) {
        if (::fsync(fd) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

int SyncFileError(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = SyncDescriptor(fd);
    const int closed = ::close(fd) == 0 ? 0 : errno;
    return synced != 0 ? synced : closed;
}

int SyncFolderError(const fs::path& folder)
{
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int synced = SyncDescriptor(fd);
    // Some file systems keep no folder data of their own to flush.
    if (synced == EINVAL || synced == ENOTSUP || synced == EROFS)
        synced = 0;
    ::close(fd);
    return synced;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix)
{
    if (suffix.size() > text.size())
        return false;
    const std::string_view end = text.substr(text.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(end[i])) !=
            std::tolower(static_cast<unsigned char>(suffix[i])))
            return false;
    return true;
}

// The name without the engine's journal suffix it ends in, if any.
std::string_view WithoutJournalSuffix(std::string_view name)
{
    for (const std::string_view journal : JournalSuffixes)
        if (name.size() > journal.size() && name.ends_with(journal))
            return name.substr(0, name.size() - journal.size());
    return name;
}

bool IsMarkedPartName(std::string_view name)
{
    name = WithoutJournalSuffix(name);
    return TargetOfFileBeside(name) && name.size() > PartMark.size() + UniquePartLength &&
           name.substr(name.size() - UniquePartLength - PartMark.size(), PartMark.size()) ==
               PartMark;
}

// Places the lock of a part file's writer (a write lock) or of its remover (a read lock) on the
// open file; each is refused while the other holds it, also within one process. 0, or why not:
// EAGAIN or EACCES while the other holds it, another error where the file system has no such
// locks.
int LockPart(int fd, short type)
{
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = HeldByte;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

bool SameFile(int fd, const fs::path& path)
{
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Holds the new part file as being written. False when a remover took it before the lock.
bool HoldAsWritten(int fd, const fs::path& path)
{
    const int locked = LockPart(fd, F_WRLCK);
    if (locked == EAGAIN || locked == EACCES)
        return false;
    // Without such locks no remover can take it either; with the lock, the name must still be
    // this file's (a remover may have taken and removed it in between).
    return SameFile(fd, path);
}

// Removes the part file when no writer holds it, with those of its journals given, under the
// remover's own lock, so that no writer takes it meanwhile. True when it went.
bool RemoveIfAbandoned(const fs::path& file, const std::vector<fs::path>& journals)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool removed = false;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && LockPart(fd, F_RDLCK) == 0 &&
        SameFile(fd, file)) {
        for (const fs::path& journal : journals)
            ::unlink(journal.c_str());
        removed = ::unlink(file.c_str()) == 0;
    }
    ::close(fd);
    return removed;
}

} // namespace

bool WriteAll(int fd, const void* bytes, std::int64_t size)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        // EFBIG (a file-size limit) and ENOSPC alike end here.
        if (written < 0)
            return false;
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool SyncFile(const fs::path& file)
{
    return SyncFileError(file) == 0;
}

bool SyncFolder(const fs::path& folder)
{
    return SyncFolderError(folder) == 0;
}

void RemoveAbandonedPartFiles(const fs::path& folder)
{
    RemoveFilesBeside(folder, IsMarkedPartName);
}

int CreateFileBeside(const fs::path& target, fs::path& created, std::error_code* failure)
{
    const fs::path folder = target.parent_path();
    const fs::path where = folder.empty() ? fs::path(".") : folder;
    if (SweepsFirst(where))
        RemoveAbandonedPartFiles(where);
    // Written front to back: a text put before a string is an insert at its start, which GCC 12
    // warns of as a possibly overlapping copy.
    std::string name = ".";
    name.append(target.filename().string()).append(PartMark).append(UniquePartLength, 'X');
    const std::string pattern = (folder / name).string();
    for (int attempt = 0; attempt < CreateAttempts; ++attempt) {
        std::string path = pattern;
        // mkostemp creates the file with mode 0600, whatever the umask.
        const int fd = ::mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) {
            Fail(failure, errno);
            return -1;
        }
        if (HoldAsWritten(fd, path)) {
            created = path;
            return fd;
        }
        ::close(fd);
    }
    Fail(failure, EAGAIN);
    return -1;
}

OneSweepPerFolder::OneSweepPerFolder()
{
    if (sweepScopes++ == 0)
        sweptFolders.clear();
}

OneSweepPerFolder::~OneSweepPerFolder()
{
    if (--sweepScopes == 0)
        sweptFolders.clear();
}

std::optional<std::string_view> TargetOfFileBeside(std::string_view name)
{
    if (name.size() < 3 + UniquePartLength || name.front() != '.')
        return std::nullopt;
    const std::string_view unique = name.substr(name.size() - UniquePartLength);
    for (const char c : unique)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return std::nullopt;
    name.remove_suffix(UniquePartLength);
    if (name.size() > 1 + PartMark.size() && name.ends_with(PartMark))
        return name.substr(1, name.size() - 1 - PartMark.size());
    if (name.back() != '.')
        return std::nullopt;
    return name.substr(1, name.size() - 2);
}

bool IsFileBesideName(std::string_view name, std::string_view targetSuffix)
{
    const std::optional<std::string_view> target = TargetOfFileBeside(WithoutJournalSuffix(name));
    return target && EndsWithIgnoringCase(*target, targetSuffix);
}

void RemoveFilesBeside(const fs::path& folder,
                       const std::function<bool(std::string_view name)>& accepts)
{
    // Each part file with the journals of it that are accepted too, by name.
    std::map<std::string, std::vector<fs::path>> parts;
    std::vector<fs::path> journals;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // The name first: only a part file's status is read.
        if (!accepts(name) || !fs::is_regular_file(entry.symlink_status(error)))
            continue;
        if (WithoutJournalSuffix(name).size() < name.size())
            journals.push_back(entry.path());
        else
            parts[name];
    }
    std::vector<fs::path> orphans;
    for (const fs::path& journal : journals) {
        const std::string part(WithoutJournalSuffix(journal.filename().string()));
        const auto found = parts.find(part);
        (found != parts.end() ? found->second : orphans).push_back(journal);
    }
    bool removed = false;
    for (const auto& [name, itsJournals] : parts)
        removed = RemoveIfAbandoned(folder / name, itsJournals) || removed;
    // A journal whose part file is not there: it went with nobody to hold it.
    for (const fs::path& journal : orphans) {
        const fs::path part =
            journal.parent_path() / std::string(WithoutJournalSuffix(journal.filename().string()));
        struct stat status {};
        if (::lstat(part.c_str(), &status) != 0 && errno == ENOENT)
            removed = ::unlink(journal.c_str()) == 0 || removed;
    }
    if (removed)
        SyncFolder(folder);
}

bool ReplaceDurably(const fs::path& finished, const fs::path& target, std::error_code* failure,
                    bool* renamed)
{
    if (renamed)
        *renamed = false;
    if (const int error = SyncFileError(finished))
        return Fail(failure, error);
    if (std::rename(finished.c_str(), target.c_str()) != 0)
        return Fail(failure, errno);
    if (renamed)
        *renamed = true;
    if (const int error = SyncFolderError(target.parent_path()))
        return Fail(failure, error);
    return true;
}

bool WritePrivateFile(const fs::path& target, const void* data, std::int64_t size,
                      std::error_code* failure)
{
    fs::path temporary;
    const int fd = CreateFileBeside(target, temporary, failure);
    if (fd < 0)
        return false;
    // Renamed while still held, so that no remover takes the finished file first.
    int error = 0;
    if (!WriteAll(fd, data, size))
        error = errno;
    else if (const int synced = SyncDescriptor(fd))
        error = synced;
    else if (std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        ::close(fd);
        return Fail(failure, error);
    }
    // The bytes are on the disk already: what closing could still report changes nothing.
    ::close(fd);
    if (const int synced = SyncFolderError(target.parent_path()))
        return Fail(failure, synced);
    return true;
}

std::optional<FileIdentity> IdentityAt(const fs::path& name)
{
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{std::uint64_t(status.st_dev), std::uint64_t(status.st_ino),
                        std::int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
                        S_ISREG(status.st_mode)};
}

bool IsTheSameFile(const FileIdentity& now, const FileIdentity& before)
{
    return (now.device == before.device && now.inode == before.inode) ||
           now.modifiedNs == before.modifiedNs;
}

} // namespace Platform
