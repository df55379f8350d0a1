#pragma once

// A file or folder that cannot be written while the guard lives, as on a write-protected share:
// its write rights go, and, for root (whom rights do not stop), the file system's immutable flag
// is set. Everything is given back when the guard goes.

#include <QString>

namespace TestSupport {

class ReadOnlyPath {
public:
    explicit ReadOnlyPath(const QString& path);
    ~ReadOnlyPath();
    ReadOnlyPath(const ReadOnlyPath&) = delete;
    ReadOnlyPath& operator=(const ReadOnlyPath&) = delete;

    // False where the file system keeps the path writable for this user all the same (a test
    // then skips).
    bool Holds() const;

private:
    QString path_;
    unsigned mode_ = 0;
    bool immutable_ = false;
};

} // namespace TestSupport
