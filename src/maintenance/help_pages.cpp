/*
 * Finds the help page for a topic under the program's help folder in the interface language. When
 * that file is absent, it writes a substitute HTML page that names the missing path and returns
 * that page's path instead. PageToShow joins PagePath and Write404Page. Write404Page gives each
 * substitute page a unique name inside a per-run folder kept by PrivateFolder, whose static state
 * is reused across calls until that folder vanishes or the temporary root changes.
 */
#include "maintenance/help_pages.h"

#include "foundation/languages.h"
#include "foundation/program_info.h"
#include "foundation/settings.h"
#include "platform/platform.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <memory>

namespace Help {

namespace {

using Languages::Language;

// The run's private folder (0700) inside the temporary folder, removed when the program ends;
// made anew when it went or the temporary folder changed.
QString PrivateFolder()
{
    // Static, so it lives until the program exits; QTemporaryDir deletes its folder when
    // destroyed.
    static std::unique_ptr<QTemporaryDir> folder;
    static QString root;
    const QString temp = Platform::TempFolder();
    // Replacing the pointer destroys the old QTemporaryDir, which removes the old folder before a
    // new one is made under the current root.
    if (!folder || !folder->isValid() || root != temp || !QFileInfo::exists(folder->path())) {
        folder = std::make_unique<QTemporaryDir>(
            QDir(temp).filePath(ProgramInfo().ProductName + QStringLiteral("-help-XXXXXX")));
        root = temp;
    }
    // Empty when the folder could not be made; Write404Page then falls back to the temporary
    // folder.
    return folder->isValid() ? folder->path() : QString();
}

QString PageText(const QString& missingPage)
{
    const QString style =
        QStringLiteral(" style='font-family: arial, helvetica, sans-serif; font-size: %1pt;'");
    const QStringList lines = {
        QStringLiteral("<!DOCTYPE html>"),
        QStringLiteral("<html>"),
        QStringLiteral(" <head>"),
        QStringLiteral("   <meta charset='utf-8'>"),
        QStringLiteral("   <title>") +
            (ProgramInfo().ProductName + Language("Help", "404Error")).toHtmlEscaped() +
            QStringLiteral("</title>"),
        QStringLiteral(" </head>"),
        QStringLiteral(" <body>"),
        QStringLiteral("   <h1") + style.arg(14) + QLatin1Char('>') +
            Language("Help", "PageNotFound").toHtmlEscaped() + QStringLiteral("</h1>"),
        QStringLiteral("   <h2") + style.arg(12) + QStringLiteral("><p>") +
            QDir::toNativeSeparators(missingPage).toHtmlEscaped() + QStringLiteral("</p></h2>"),
        QStringLiteral(" </body>"),
        QStringLiteral("</html>"),
    };
    // CRLF ends every line, the last included.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

QString Folder()
{
    return Platform::ProgramFolder() + QStringLiteral("/help/");
}

QString PagePath(const QString& folder, const QString& topic)
{
    // Folder() ends in "/", so "…/help/" with "EN" and "intro" gives "…/help/EN/intro.html"; a
    // folder without the slash gets one.
    const QString separator = folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return folder + separator + Settings::Current().Language + QLatin1Char('/') + topic +
           QStringLiteral(".html");
}

QString Write404Page(const QString& missingPage)
{
    const QString folder = PrivateFolder();
    // This fallback is only named in the warning when nothing could be written.
    QString path = QDir(folder.isEmpty() ? Platform::TempFolder() : folder)
                       .filePath(QStringLiteral("404.html"));
    if (!folder.isEmpty()) {
        QTemporaryFile file(QDir(folder).filePath(QStringLiteral("404-XXXXXX.html")));
        // The file has to outlive this object so the page can be opened; the private folder takes
        // it away at exit.
        file.setAutoRemove(false);
        if (file.open()) {
            path = file.fileName();
            const QByteArray bytes = PageText(missingPage).toUtf8();
            // A short write or a failed flush counts as failure, and the partial file is deleted
            // below.
            const bool written = file.write(bytes) == bytes.size() && file.flush();
            file.close();
            if (written)
                return path;
            QFile::remove(path);
        }
    }
    Platform::ShowMessage(Language("Help", "FileError"),
                          Language("Help", "404CreateFailed") + QStringLiteral("\r\n") + path,
                          Platform::Icon::Warning);
    return path;
}

QString PageToShow(const QString& folder, const QString& topic)
{
    const QString page = PagePath(folder, topic);
    // QFileInfo::exists is also true for a folder of that name.
    return QFileInfo::exists(page) ? page : Write404Page(page);
}

} // namespace Help
