#pragma once

// File work shared by backup and restore: a database file is never half-written in place.
// Copies go to a temporary file in the target's folder and are renamed over the target only
// once complete and checked.

#include <QString>

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace DatabaseFiles {

namespace fs = std::filesystem;

fs::path ToPath(const QString& path);

// True when both name the same file: through a link, another spelling or letter case that
// the file system folds.
bool SameFile(const fs::path& a, const fs::path& b);

// -1 when the file cannot be read.
int64_t FileSize(const fs::path& path);

// A new file of mode 0600 next to the target (same folder, so a rename is atomic), held as being
// written while the object lives; removed with its journals when the object goes, unless it was
// moved into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const fs::path& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsValid() const { return !path_.empty(); }
    const fs::path& Path() const { return path_; }
    // Why the step that failed last could not write (a full disk, a folder without the right to
    // write), when the system told.
    const std::error_code& Failure() const { return failure_; }
    // Copies the file's bytes in, checking every write (MoveInto flushes them to the disk). A
    // failure to write here leaves its reason in Failure(); one to read the source does not.
    bool CopyFrom(const fs::path& source);
    // The same from a file held open, read from its start: a database whose lock this program
    // holds, which a descriptor of it opened and closed here would let go.
    bool CopyFrom(int source);
    // Copies a write-ahead log in as this file's own ("-wal"), a new file of mode 0600.
    bool CopyLogFrom(const fs::path& sourceLog);
    // Removes the engine's journals beside the file.
    void RemoveJournals() const;
    bool SetPermissions(fs::perms permissions) const;
    // Renames the file over the target durably; afterwards it is no longer removed.
    bool MoveInto(const fs::path& target);
    // True once the file was renamed over the target, also when MoveInto failed after that (the
    // flush of the folder): the target is this file then, only not yet sure to outlast a power
    // cut.
    bool IsInPlace() const { return inPlace_; }

private:
    bool Failed(int error);

    fs::path path_;
    int held_ = -1;
    bool inPlace_ = false;
    std::error_code failure_;
};

// Removes from the folder what copies that never finished left behind (a backup or restore
// that was killed): the temporary files of targets with the extension, and their journals.
void RemoveLeftovers(const fs::path& folder, const QString& extension);

} // namespace DatabaseFiles
