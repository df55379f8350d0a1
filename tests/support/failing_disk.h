#pragma once

// A disk that refuses, for as long as a FailingFolder lives: every file made in the folder by the
// C library's mkstemp calls fails with the creation error, and every write into a file there
// (write, pwrite: the program's and the database engine's alike) with the write error, as a full
// disk (ENOSPC on writing), a read-only disk (EROFS on creating) or a folder without the right to
// write (EACCES on creating) do. Root, who writes everywhere, meets them too. Linking this file
// puts it in front of the C library's calls, which it makes otherwise.

#include <QString>

namespace TestSupport {

class FailingFolder {
public:
    // 0 for a call that works as usual.
    FailingFolder(const QString& folder, int createError, int writeError);
    ~FailingFolder();
    FailingFolder(const FailingFolder&) = delete;
    FailingFolder& operator=(const FailingFolder&) = delete;
};

} // namespace TestSupport
