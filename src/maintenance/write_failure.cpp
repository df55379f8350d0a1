/*
 * Turns the error code of a failed write into a reason in the person's language and shows it in
 * one warning box, with what was not written and the folder.
 */
#include "maintenance/write_failure.h"

#include "foundation/languages.h"
#include "platform/platform.h"

#include <QDir>

#include <cerrno>

namespace Maintenance {

QString WriteFailureReason(const std::error_code& failure)
{
    const char* key = nullptr;
    // Only the value is compared, not the category of the code.
    switch (failure.value()) {
    case ENOSPC:
    case EDQUOT:
        key = "WriteDiskFull";
        break;
    case ENOENT:
    case ENOTDIR:
        key = "WriteFolderMissing";
        break;
    case EACCES:
    case EPERM:
        key = "WriteNoRight";
        break;
    case EROFS:
        key = "WriteReadOnly";
        break;
    case EFBIG:
        key = "WriteTooLarge";
        break;
    default:
        break;
    }
    if (key)
        return Languages::Language("Shared", key);
    // A zero code gets the text for no reason; any other unmatched value gets the system's own
    // message.
    if (!failure)
        return Languages::Language("Shared", "WriteNoReason");
    return Languages::Language("Shared", "WriteSystemReason")
        .arg(QString::fromLocal8Bit(failure.message()));
}

void ShowWriteFailure(const QString& what, const QString& folder, const std::error_code& failure)
{
    // The folder is shown with native separators on its own line.
    Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                          what + QStringLiteral("\r\n") + QDir::toNativeSeparators(folder) +
                              QStringLiteral("\r\n\r\n") + WriteFailureReason(failure),
                          Platform::Icon::Warning);
}

} // namespace Maintenance
