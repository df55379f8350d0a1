#include "support/home.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <memory>
#include <utility>

namespace TestSupport {

namespace {
QString home;
// Removed with everything in it when the test program ends, passed or failed.
std::unique_ptr<QTemporaryDir> homeDir;
} // namespace

QString UseTemporaryHome()
{
    if (!homeDir) {
        QDir().mkpath(QDir::tempPath()); // the test run's own temporary folder may be new
        // A long name, as a developer's home often has: a test that depends on where the
        // folders lie fails on every machine, not only on some.
        homeDir = std::make_unique<QTemporaryDir>(
            QDir::tempPath() + QStringLiteral("/tandrevo-test-home-of-a-practice-XXXXXX"));
        home = homeDir->path();
        qputenv("HOME", QFile::encodeName(home));
        // Every folder a program writes to by the desktop's rules, so that neither the program
        // nor Qt writes into the user's own (a documents folder named by the user's config).
        const std::pair<const char*, QString> folders[] = {
            {"XDG_DATA_HOME", QStringLiteral("/.local/share")},
            {"XDG_CONFIG_HOME", QStringLiteral("/.config")},
            {"XDG_CACHE_HOME", QStringLiteral("/.cache")},
            {"XDG_STATE_HOME", QStringLiteral("/.local/state")},
            {"XDG_RUNTIME_DIR", QStringLiteral("/runtime")},
            {"TMPDIR", QStringLiteral("/tmp")},
        };
        for (const auto& [variable, folder] : folders) {
            QDir().mkpath(home + folder);
            qputenv(variable, QFile::encodeName(home + folder));
        }
        // Qt passes over a runtime folder that others may enter, for one in /tmp.
        ::chmod(QFile::encodeName(home + QStringLiteral("/runtime")).constData(), 0700);
    }
    return home;
}

QString HomeFolder()
{
    return home;
}

QString MakeFolder(const QString& name)
{
    const QString path = home + QLatin1Char('/') + name;
    QDir().mkpath(path);
    return path;
}

int FileMode(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return static_cast<int>(status.st_mode & 07777);
}

int Run(const QString& program, const QStringList& arguments, QString* output, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return -1;
    process.waitForFinished(timeoutMs);
    if (output)
        *output = QString::fromUtf8(process.readAll());
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const QString& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), earlier_(qgetenv(name))
{
    qputenv(name, value.toUtf8());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (had_)
        qputenv(name_, earlier_);
    else
        qunsetenv(name_);
}

DocumentsFolderInHome::DocumentsFolderInHome(const QString& name)
    : path_(home + QLatin1Char('/') + name),
      config_("XDG_CONFIG_HOME", home + QStringLiteral("/config-of-") + name)
{
    QDir(path_).removeRecursively();
    QDir().mkpath(home + QStringLiteral("/config-of-") + name);
    QFile dirs(home + QStringLiteral("/config-of-") + name + QStringLiteral("/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/" + QFile::encodeName(name) + "\"\n");
}

} // namespace TestSupport
