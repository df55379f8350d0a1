#include "foundation/file_seen.h"
#include "foundation/database.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DBLib {

struct FileSeen::Held {
    QString path;
    dev_t device = 0;
    ino_t inode = 0;
    int descriptor = -1;

    ~Held()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }
};

namespace {

bool StatOf(const QString& path, struct stat& info)
{
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

// The file taken last: a window that reads the same file shares it, so that the program holds
// one descriptor for each file it has read and still holds.
std::weak_ptr<const FileSeen::Held>& Latest()
{
    static std::weak_ptr<const FileSeen::Held> latest;
    return latest;
}

const WritesInto* innermost = nullptr;

} // namespace

FileSeen FileSeen::Now()
{
    return Of(Current().Path());
}

FileSeen FileSeen::Of(const QString& path)
{
    // A file put in place between the look and the opening is looked at again: none would hold
    // the window to no file at all.
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat before {};
        if (!StatOf(path, before))
            return {};
        if (FileSeen seen = Taken(path, before); !seen.IsNone())
            return seen;
    }
    return {};
}

FileSeen FileSeen::Taken(const QString& path, const struct stat& before)
{
    FileSeen seen;
    if (const std::shared_ptr<const Held> latest = Latest().lock();
        latest && latest->path == path && latest->device == before.st_dev &&
        latest->inode == before.st_ino) {
        // Held open since it was taken: the inode is that very file's.
        seen.held_ = latest;
        return seen;
    }
    auto held = std::make_shared<Held>();
    held->path = path;
    held->descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat opened {};
    // The file opened is the one that stood under the name (nothing put another in place
    // between the look and the opening).
    if (held->descriptor < 0 || ::fstat(held->descriptor, &opened) != 0 ||
        opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)
        return {};
    held->device = opened.st_dev;
    held->inode = opened.st_ino;
    seen.held_ = held;
    Latest() = held;
    return seen;
}

bool FileSeen::IsInPlace() const
{
    if (!held_)
        return true;
    struct stat now {};
    return StatOf(held_->path, now) && now.st_dev == held_->device && now.st_ino == held_->inode;
}

WritesInto::WritesInto(FileSeen file, Entries entries)
    : file_(std::move(file)), entries_(entries), outer_(innermost)
{
    innermost = this;
}

WritesInto::~WritesInto()
{
    innermost = outer_;
}

const FileSeen& ExpectedFile()
{
    // A window that read no file yet is held to the program's.
    return innermost && !innermost->file_.IsNone() ? innermost->file_ : ProgramFile();
}

bool EntriesKept()
{
    return innermost && innermost->entries_ == WritesInto::Entries::Kept;
}

const FileSeen& ProgramFile()
{
    return Current().Seen();
}

void NoteOpened(const QString& path)
{
    Database& database = Current();
    if (database.Seen().IsNone() && !path.isEmpty() && path == database.Path())
        database.SetSeen(FileSeen::Of(path));
}

void AdoptFileInPlace()
{
    Current().SetSeen(FileSeen::Now());
}

} // namespace DBLib
