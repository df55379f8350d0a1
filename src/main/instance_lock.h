#pragma once

// The single-instance guard: Tandrevo.LCK in the home folder, held with an exclusive lock
// while the program runs. The file is never deleted.

#include <QString>

namespace Main {

QString LockFilePath();

// Takes the lock and keeps it. True when it could not be taken for any reason (another
// instance holds it, the folder is not writable): the caller asks whether to go on.
bool CheckSingleInstance();

// Lets the lock go (the main window's close).
void ReleaseInstanceLock();
bool HoldsInstanceLock();

} // namespace Main
