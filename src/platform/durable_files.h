#pragma once

// Files that replace others whole (backups, restores, PDFs): written to a new file beside the
// target, flushed to the disk, renamed over the target, and the rename flushed too. After a
// power cut the target is the old file or the new one, never a part of either and never gone.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace Platform {

// Writes all the bytes to the descriptor, going on after interruptions. False when a write
// fails (a full disk, a file-size limit).
bool WriteAll(int fd, const void* data, std::int64_t size);

// Flushes a file's bytes to the disk.
bool SyncFile(const std::filesystem::path& file);

// Flushes a folder's entries (a finished rename, a new or removed file) to the disk. A file
// system that cannot flush a folder counts as done.
bool SyncFolder(const std::filesystem::path& folder);

// Creates a new, empty file of mode 0600 in the target's folder (so a rename is atomic), named
// "." + the target's name + "." + six letters or digits. Its open descriptor, or -1; created
// receives its path.
int CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& created);

// True for the name of a file made by CreateFileBeside for a target whose name ends in the
// suffix (without regard to case), or of that file's engine journal ("-journal", "-wal",
// "-shm").
bool IsFileBesideName(std::string_view name, std::string_view targetSuffix);

// The target's name of a file that CreateFileBeside made ("." + name + "." + the unique part), or
// nothing for any other name.
std::optional<std::string_view> TargetOfFileBeside(std::string_view name);

// Removes the regular files of the folder whose names the test accepts: what a writer that was
// killed left there. The folder is flushed when one went.
void RemoveFilesBeside(const std::filesystem::path& folder,
                       const std::function<bool(std::string_view name)>& accepts);

// Flushes the finished file, renames it over the target and flushes the target's folder. False
// when a step fails; the target is then as it was unless the rename itself was done.
bool ReplaceDurably(const std::filesystem::path& finished, const std::filesystem::path& target);

// Writes the bytes to a new private file (0600) beside the target and puts it in the target's
// place durably. False, with the target as it was and nothing left behind, when a step fails.
bool WritePrivateFile(const std::filesystem::path& target, const void* data, std::int64_t size);

} // namespace Platform
