/*
 * Reaches the installed Services through one process-wide owner, with free functions forwarding
 * message boxes and the clock to it. The user's folders are resolved from the environment and Qt,
 * each stripped of trailing slashes. InstanceLock holds an exclusive flock on an open descriptor
 * until it is released or destroyed.
 */
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Platform {

namespace {
std::unique_ptr<Services>& Current()
{
    static std::unique_ptr<Services> services;
    return services;
}

QString WithoutTrailingSeparator(QString path)
{
    // A lone "/" stays the root: "/home/a//" becomes "/home/a", while "/" stays "/".
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}
} // namespace

Services& Get()
{
    auto& services = Current();
    if (!services) {
        // The start-up installs the desktop's services (a test its scripted ones) first.
        std::fputs("No desktop services are installed.\n", stderr);
        std::abort();
    }
    return *services;
}

void Install(std::unique_ptr<Services> services)
{
    // Replacing the owner destroys any services installed before.
    Current() = std::move(services);
}

Answer ShowMessage(const QString& title, const QString& text, Icon icon, Buttons buttons,
                   Answer preselected)
{
    return Get().MessageBox(title, text, icon, buttons, preselected);
}

QDate Today()
{
    return Now().date();
}
QDateTime Now()
{
    // Converted here so that Today takes its date in local time too.
    return Get().Now().toLocalTime();
}

QString AppDataFolder()
{
    const QByteArray xdg = qgetenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, falling back to .local/share under the profile folder.
    if (!xdg.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(xdg)))
        return WithoutTrailingSeparator(QString::fromLocal8Bit(xdg));
    return ProfileFolder() + QStringLiteral("/.local/share");
}

QString ProfileFolder()
{
    const QByteArray home = qgetenv("HOME");
    if (!home.isEmpty())
        return WithoutTrailingSeparator(QString::fromLocal8Bit(home));
    return WithoutTrailingSeparator(QDir::homePath());
}

QString TempFolder()
{
    return WithoutTrailingSeparator(QDir::tempPath());
}

QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return WithoutTrailingSeparator(QCoreApplication::applicationDirPath());
    return WithoutTrailingSeparator(QDir::currentPath());
}

QString DocumentsFolder()
{
    return WithoutTrailingSeparator(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

InstanceLock::~InstanceLock()
{
    Release();
}

bool InstanceLock::Acquire(const QString& path)
{
    // A second Acquire first drops the lock already held.
    Release();
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // LOCK_NB makes a lock held through another open file fail at once instead of waiting.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void InstanceLock::Release()
{
    if (fd_ >= 0) {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
        // Reset so that a second Release, and the destructor after it, do nothing.
        fd_ = -1;
    }
}

} // namespace Platform
