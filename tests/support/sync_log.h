#pragma once

// Every flush to the disk (fsync, fdatasync) of the test program, in order, by the path of the
// file or folder flushed: the program's own and the database engine's alike. Linking this file
// puts a recorder in front of the C library's calls, which it then makes (unless a FailingFlush
// refuses them).

#include <QString>
#include <QStringList>

#include <functional>

namespace TestSupport {

// The paths flushed since the last Clear, oldest first.
QStringList SyncedPaths();
void ClearSyncedPaths();

// Called with the path before each flush is made (nullptr: none).
using FlushHook = void (*)(const QString& path);
void SetFlushHook(FlushHook hook);

// A disk that cannot flush the one file or folder: while it lives, every flush of that path
// fails with the error (EIO, as a disk that failed to write answers) and is not made; it is
// recorded all the same. With a condition, only the flushes made while it holds fail. One at a
// time.
class FailingFlush {
public:
    FailingFlush(const QString& path, int error, std::function<bool()> condition = {});
    ~FailingFlush();
    FailingFlush(const FailingFlush&) = delete;
    FailingFlush& operator=(const FailingFlush&) = delete;
};

} // namespace TestSupport
