#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "foundation/shutdown.h"
#include "platform/platform.h"

namespace Lib {

int ReportError(const QString& message, const QString& detail, const QString& module,
                const QString& procedure, int64_t line, int fatal, int withDatabaseError)
{
    const QString separator = QStringLiteral("\r\n\r\n");
    QString title = Languages::Language("Shared", "ApplicationError");
    QString text = Languages::Language("Shared", "ErrorMessage") + separator + message;

    if (!detail.trimmed().isEmpty())
        text += separator + detail;
    if (withDatabaseError == 1) {
        text += separator + DBLib::LastEngineError();
        text += separator + Languages::Language("Shared", "Database") + QStringLiteral(": ") +
                AppState.DatabaseFile;
        title = Languages::Language("Shared", "DatabaseError");
    }
    if (!module.trimmed().isEmpty())
        text += separator + Languages::Language("Shared", "Module") + module;
    if (!procedure.trimmed().isEmpty())
        text += separator + Languages::Language("Shared", "Procedure") + procedure;
    if (line > 0)
        text += separator + Languages::Language("Shared", "Line") + QString::number(line);
    if (fatal == 1)
        text += separator + Languages::Language("Shared", "FatalShutdown");

    Platform::ShowMessage(title, text, Platform::Icon::Error);

    if (fatal == 1) {
        Master::ExitCode = -1;
        Master::Shutdown();
    }
    return 0;
}

void ReportDatabaseError(const QString& message, const QString& detail, const Origin& origin,
                         Ending ending)
{
    ReportError(message, detail, origin.module, origin.procedure, origin.line,
                ending == Ending::Shutdown ? 1 : 0, 1);
}

void ReportFailure(const QString& message, const QString& detail, const Origin& origin,
                   Ending ending)
{
    ReportError(message, detail, origin.module, origin.procedure, origin.line,
                ending == Ending::Shutdown ? 1 : 0, 0);
}

} // namespace Lib
