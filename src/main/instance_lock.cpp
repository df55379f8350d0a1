/*
 * Keeps one process-wide lock object, created on first use, and routes the take, release and query
 * calls to it; the lock file sits in the profile folder under the product name with the extension
 * .LCK.
 */
#include "main/instance_lock.h"
#include "foundation/program_info.h"
#include "platform/platform.h"

namespace Main {

namespace {
Platform::InstanceLock& Lock()
{
    static Platform::InstanceLock lock;
    return lock;
}
} // namespace

QString LockFilePath()
{
    return Platform::ProfileFolder() + QLatin1Char('/') + ProgramInfo().ProductName +
           QStringLiteral(".LCK");
}

bool CheckSingleInstance()
{
    return !Lock().Acquire(LockFilePath());
}

void ReleaseInstanceLock()
{
    Lock().Release();
}

bool HoldsInstanceLock()
{
    return Lock().IsHeld();
}

} // namespace Main
