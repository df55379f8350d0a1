/*
 * Finds the program's folder, and creates, tests and opens files and folders. Paths go to the
 * native calls through QFile::encodeName. Folder text carries a trailing '/', so canonical forms
 * compare equal. Each function reports failure through its result and never throws.
 */
#include "foundation/lib.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <system_error>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Lib {

namespace {

std::filesystem::path ToPath(const QString& text)
{
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

QString WithSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

QString Canonical(const QString& folder)
{
    // canonicalFilePath resolves links and '..' but is empty for a path that does not exist, so
    // such a path is compared as written.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return WithSeparator(canonical.isEmpty() ? folder : canonical);
}

} // namespace

QString AppPath()
{
    const QString program = WithSeparator(Platform::ProgramFolder());
    // A program started from the temporary folder (an unpacked download) keeps its files
    // where it was started from.
    if (Canonical(program) == Canonical(Platform::TempFolder()))
        return WithSeparator(QDir::currentPath());
    return program;
}

bool CreatePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    std::error_code error;
    const std::filesystem::path target = ToPath(path);
    // An existing folder succeeds untouched; the check after create_directories also makes a path
    // held by a regular file fail, since errors land in error instead of being thrown.
    if (std::filesystem::is_directory(target, error))
        return true;
    std::filesystem::create_directories(target, error);
    return std::filesystem::is_directory(target, error);
}

bool CanWriteToFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    // A name of its own, created exclusively: an existing file is never touched.
    QByteArray name = QFile::encodeName(WithSeparator(folder)) + "test_for_write_access_XXXXXX.tmp";
    // mkostemps replaces the six X's, keeps the 4-character ".tmp" suffix and creates the file
    // exclusively; success means a new file could be made here.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.constData());
    return true;
}

bool MakePrivate(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0)
        return false;
    // Only the group and other bits are cleared, with owner and setuid/setgid/sticky bits kept:
    // 0755 becomes 0700, and a mode without them returns true with no chmod.
    const mode_t mode = status.st_mode & 07777;
    if ((mode & 077) == 0)
        return true;
    return ::chmod(native.constData(), mode & ~mode_t(077)) == 0;
}

bool CreatePrivatePath(const QString& path)
{
    if (path.isEmpty())
        return false;
    std::error_code error;
    // lexically_normal leaves a trailing separator as an empty filename, so "/a/b/" is cut back to
    // "/a/b" before the walk up.
    std::filesystem::path target = ToPath(path).lexically_normal();
    if (!target.has_filename())
        target = target.parent_path();
    // The missing folders from the top down.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = target; !at.empty() && !std::filesystem::exists(at, error);
         at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // New folders get 0700 as reduced by the umask, and existing ancestors keep their mode;
        // EEXIST is accepted so a folder made meanwhile does not count as failure.
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return std::filesystem::is_directory(target, error);
}

PathAccess ExaminePath(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) {
        if (errno == ENOENT)
            return PathAccess::Missing;
        // The entry itself can be seen when the folder can be looked into.
        return ::lstat(native.constData(), &status) == 0 ? PathAccess::Unreadable
                                                         : PathAccess::FolderUnreadable;
    }
    // O_NONBLOCK keeps a FIFO from blocking the open and O_NOCTTY keeps a terminal from becoming
    // the controlling one; only opening is tested, nothing is read.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return PathAccess::Unreadable;
    ::close(fd);
    return PathAccess::Readable;
}

bool OpenURL(const QString& url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return false;
    const QString scheme = parsed.scheme().toLower();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    const bool mail = scheme == QLatin1String("mailto");
    if (web ? parsed.host().isEmpty() : !mail || parsed.path().isEmpty())
        return false;
    return Platform::Get().OpenWithAssociatedProgram(parsed.toString(QUrl::FullyEncoded));
}

bool OpenDocument(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    return Platform::Get().OpenWithAssociatedProgram(file.absoluteFilePath());
}

} // namespace Lib
