#pragma once

// Files that replace others whole (backups, restores, PDFs): written to a new file beside the
// target, flushed to the disk, renamed over the target, and the rename flushed too. After a
// power cut the target is the old file or the new one, never a part of either and never gone.
//
// Such a part file is named "." + the target's name + ".part-" + six letters or digits, and its
// writer holds a lock on it for as long as it writes. A writer that was ended before it finished
// (a kill, a power cut) leaves it behind without the lock: the next write into that folder
// removes it, with the engine's journals of it (the next run, for a run of many writes).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace Platform {

// Writes all the bytes to the descriptor, going on after interruptions. False when a write
// fails (a full disk, a file-size limit), with errno telling why.
bool WriteAll(int fd, const void* data, std::int64_t size);

// Flushes a file's bytes to the disk.
bool SyncFile(const std::filesystem::path& file);

// Flushes a folder's entries (a finished rename, a new or removed file) to the disk. A file
// system that cannot flush a folder counts as done.
bool SyncFolder(const std::filesystem::path& folder);

// Removes the part files that writers left in the folder when they were ended before they
// finished, and the engine's journals of them. A part file whose writer still works stays, and so
// does every other file: one of a name that only looks alike, a link, a folder. Of the other
// entries only the name is read.
void RemoveAbandonedPartFiles(const std::filesystem::path& folder);

// Creates a new, empty part file of mode 0600 for the target in the target's folder (so a rename
// is atomic), after removing the abandoned ones there (once per folder while a OneSweepPerFolder
// lives), and holds it as being written until the descriptor is closed. Its open descriptor, or
// -1 with the reason in failure; created receives its path.
int CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& created,
                     std::error_code* failure = nullptr);

// While one lives on this thread, a new part file sweeps its folder only the first time: a run
// that writes many files into one folder walks it once, not once for each file, which would grow
// with all the folder holds (a user's documents). What a writer ended meanwhile leaves there is
// removed by the next run, or at the program's next start.
class OneSweepPerFolder {
public:
    OneSweepPerFolder();
    ~OneSweepPerFolder();
    OneSweepPerFolder(const OneSweepPerFolder&) = delete;
    OneSweepPerFolder& operator=(const OneSweepPerFolder&) = delete;
};

// True for the name of a part file for a target whose name ends in the suffix (without regard to
// case), or of that file's engine journal ("-journal", "-wal", "-shm").
bool IsFileBesideName(std::string_view name, std::string_view targetSuffix);

// The target's name of a part file ("." + name + ".part-" + the unique part, or as earlier
// versions named them, "." + name + "." + the unique part), or nothing for any other name.
std::optional<std::string_view> TargetOfFileBeside(std::string_view name);

// Removes the regular files of the folder whose names the test accepts: what a writer that was
// killed left there. A part file that its writer holds stays, with its journals. The folder is
// flushed when one went.
void RemoveFilesBeside(const std::filesystem::path& folder,
                       const std::function<bool(std::string_view name)>& accepts);

// Flushes the finished file, renames it over the target and flushes the target's folder. False,
// with the reason in failure, when a step fails; the target is then as it was unless the rename
// itself was done (only the folder's flush failed), which renamed tells.
bool ReplaceDurably(const std::filesystem::path& finished, const std::filesystem::path& target,
                    std::error_code* failure = nullptr, bool* renamed = nullptr);

// What stands under a name: the entry itself, a link not followed. A write that replaces a file
// durably makes its part file while the file before still stands, so the new file never has the
// identity of the one it replaced.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modifiedNs = 0; // since the epoch
    bool regular = false;        // a plain file, not a link, folder or device
};
// Nothing when nothing stands there (or it cannot be looked at).
std::optional<FileIdentity> IdentityAt(const std::filesystem::path& name);
// Whether what stands now is what stood before: the same file of the same device, or one changed
// at the same moment (a file system that numbers its files anew at each mount, as some shares do).
bool IsTheSameFile(const FileIdentity& now, const FileIdentity& before);

// Writes the bytes to a new private file (0600) beside the target and puts it in the target's
// place durably. False, with the target as it was, nothing left behind and the reason in
// failure, when a step fails.
bool WritePrivateFile(const std::filesystem::path& target, const void* data, std::int64_t size,
                      std::error_code* failure = nullptr);

} // namespace Platform
