#pragma once

// Every flush to the disk (fsync, fdatasync) of the test program, in order, by the path of the
// file or folder flushed: the program's own and the database engine's alike. Linking this file
// puts a recorder in front of the C library's calls, which it then makes.

#include <QString>
#include <QStringList>

namespace TestSupport {

// The paths flushed since the last Clear, oldest first.
QStringList SyncedPaths();
void ClearSyncedPaths();

// Called with the path before each flush is made (nullptr: none).
using FlushHook = void (*)(const QString& path);
void SetFlushHook(FlushHook hook);

} // namespace TestSupport
