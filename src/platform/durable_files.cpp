#include "platform/durable_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>

namespace Platform {

namespace fs = std::filesystem;

namespace {

// The engine's files beside a database: its rollback journal, its write-ahead log and the
// log's index.
constexpr std::string_view JournalSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr size_t UniquePartLength = 6; // mkstemp's "XXXXXX"

bool SyncDescriptor(int fd)
{
    for (;;) {
        if (::fsync(fd) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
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

} // namespace

bool WriteAll(int fd, const void* bytes, std::int64_t size)
{
    const auto* data = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        // EFBIG (a file-size limit) and ENOSPC alike end here.
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool SyncFile(const fs::path& file)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = SyncDescriptor(fd);
    return ::close(fd) == 0 && synced;
}

bool SyncFolder(const fs::path& folder)
{
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool synced = SyncDescriptor(fd);
    // Some file systems keep no folder data of their own to flush.
    if (!synced && (errno == EINVAL || errno == ENOTSUP || errno == EROFS))
        synced = true;
    ::close(fd);
    return synced;
}

int CreateFileBeside(const fs::path& target, fs::path& created)
{
    // Written front to back: a text put before a string is an insert at its start, which GCC 12
    // warns of as a possibly overlapping copy.
    std::string name = ".";
    name.append(target.filename().string()).append(1, '.').append(UniquePartLength, 'X');
    std::string pattern = (target.parent_path() / name).string();
    // mkstemp creates the file with mode 0600, whatever the umask.
    const int fd = ::mkstemp(pattern.data());
    if (fd >= 0) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        created = pattern;
    }
    return fd;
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
    if (name.back() != '.')
        return std::nullopt;
    return name.substr(1, name.size() - 2);
}

bool IsFileBesideName(std::string_view name, std::string_view targetSuffix)
{
    for (const std::string_view journal : JournalSuffixes) {
        if (name.size() > journal.size() && name.substr(name.size() - journal.size()) == journal) {
            name.remove_suffix(journal.size());
            break;
        }
    }
    const std::optional<std::string_view> target = TargetOfFileBeside(name);
    return target && EndsWithIgnoringCase(*target, targetSuffix);
}

void RemoveFilesBeside(const fs::path& folder,
                       const std::function<bool(std::string_view name)>& accepts)
{
    std::error_code error;
    bool removed = false;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (!fs::is_regular_file(entry.symlink_status(error)) ||
            !accepts(entry.path().filename().string()))
            continue;
        removed = fs::remove(entry.path(), error) || removed;
    }
    if (removed)
        SyncFolder(folder);
}

bool ReplaceDurably(const fs::path& finished, const fs::path& target)
{
    if (!SyncFile(finished) || std::rename(finished.c_str(), target.c_str()) != 0)
        return false;
    return SyncFolder(target.parent_path());
}

bool WritePrivateFile(const fs::path& target, const void* data, std::int64_t size)
{
    fs::path temporary;
    const int fd = CreateFileBeside(target, temporary);
    if (fd < 0)
        return false;
    bool ok = WriteAll(fd, data, size) && SyncDescriptor(fd);
    if (::close(fd) != 0)
        ok = false;
    if (ok && std::rename(temporary.c_str(), target.c_str()) != 0)
        ok = false;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncFolder(target.parent_path());
}

} // namespace Platform
