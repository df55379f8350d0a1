/*
 * Makes a file or folder unwritable while a guard lives, then gives its rights back. The
 * constructor saves the permission bits and clears every write bit; when running as root it also
 * sets the file system's immutable flag, since root ignores permission bits. The destructor undoes
 * both. Holds checks whether writes are really refused: it creates a probe file in a folder, or
 * opens a file for writing.
 */
#include "support/read_only.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// The immutable flag of the path set or cleared; false where the file system or the user's
// rights do not allow it.
bool SetImmutable(const QByteArray& native, bool on)
{
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    // A file system without flag support makes the ioctl fail, and then false is returned.
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Only the immutable bit changes; the other flags read just before are written back
        // unchanged.
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

ReadOnlyPath::ReadOnlyPath(const QString& path) : path_(path)
{
    const QByteArray native = QFile::encodeName(path_);
    struct stat status {};
    // If stat fails, mode_ stays 0, so the destructor leaves the rights alone.
    if (::stat(native.constData(), &status) != 0)
        return;
    mode_ = status.st_mode & 07777;
    ::chmod(native.constData(), mode_ & ~0222u);
    if (::geteuid() == 0)
        immutable_ = SetImmutable(native, true);
}

ReadOnlyPath::~ReadOnlyPath()
{
    const QByteArray native = QFile::encodeName(path_);
    // The flag is cleared first, because chmod on an immutable path fails even for root.
    if (immutable_)
        SetImmutable(native, false);
    if (mode_ != 0)
        ::chmod(native.constData(), mode_);
}

bool ReadOnlyPath::Holds() const
{
    const QByteArray native = QFile::encodeName(path_);
    if (QFileInfo(path_).isDir()) {
        QByteArray probe = native + "/read_only_probe_XXXXXX";
        // A probe that can be created shows the folder still takes writes, so it is deleted at
        // once.
        const int fd = ::mkstemp(probe.data());
        if (fd < 0)
            return true;
        ::close(fd);
        ::unlink(probe.constData());
        return false;
    }
    const int fd = ::open(native.constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    ::close(fd);
    return false;
}

} // namespace TestSupport
