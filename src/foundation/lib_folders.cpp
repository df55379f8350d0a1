#include "foundation/lib.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace Lib {

namespace {

std::filesystem::path ToPath(const QString& text) {
    return std::filesystem::path(QFile::encodeName(text).toStdString());
}

QString WithSeparator(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder.append(QLatin1Char('/'));
    return folder;
}

QString Canonical(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return WithSeparator(canonical.isEmpty() ? folder : canonical);
}

} // namespace

QString AppPath() {
    const QString program = WithSeparator(Platform::ProgramFolder());
    // A program started from the temporary folder (an unpacked download) keeps its files
    // where it was started from.
    if (Canonical(program) == Canonical(Platform::TempFolder()))
        return WithSeparator(QDir::currentPath());
    return program;
}

bool CreatePath(const QString& path) {
    if (path.isEmpty())
        return false;
    std::error_code error;
    const std::filesystem::path target = ToPath(path);
    if (std::filesystem::is_directory(target, error))
        return true;
    std::filesystem::create_directories(target, error);
    return std::filesystem::is_directory(target, error);
}

bool CanWriteToFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    // A name of its own, created exclusively: an existing file is never touched.
    QByteArray name = QFile::encodeName(WithSeparator(folder)) + "test_for_write_access_XXXXXX.tmp";
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(name.constData());
    return true;
}

bool OpenURL(const QString& url) {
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

bool OpenDocument(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    if (!file.isFile())
        return false;
    return Platform::Get().OpenWithAssociatedProgram(file.absoluteFilePath());
}

} // namespace Lib
