#pragma once

// What every test program shares, whatever it tests: a temporary home, running a command and
// readable QString values in failures.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
inline std::ostream& operator<<(std::ostream& os, const QString& text)
{
    return os << text.toStdString();
}

namespace TestSupport {

// Points HOME, the XDG_*_HOME folders, XDG_RUNTIME_DIR and TMPDIR at a fresh temporary folder
// for this process; it stays in TMPDIR's folder, removed when the program ends.
QString UseTemporaryHome();
QString HomeFolder();

// A fresh folder inside the temporary home.
QString MakeFolder(const QString& name);

// The permission bits of a file or folder (stat's st_mode & 07777); -1 when it is missing.
int FileMode(const QString& path);

// Sets an environment variable for its lifetime; the earlier value (or none) comes back after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray earlier_;
};

// Points the user's documents folder at a folder of that name under the temporary home, which
// does not exist yet, for its lifetime: XDG_DOCUMENTS_DIR of an xdg-user-dirs file in a config
// folder of its own (the desktop's way to move it; without one it is ~/Documents).
class DocumentsFolderInHome {
public:
    explicit DocumentsFolderInHome(const QString& name);
    // The folder, without a trailing separator.
    const QString& Path() const { return path_; }

private:
    QString path_;
    ScopedEnvironment config_;
};

// Runs a command and returns its exit code (-1 when it could not start); output collected.
int Run(const QString& program, const QStringList& arguments, QString* output = nullptr,
        int timeoutMs = 60000);

} // namespace TestSupport
