#include "foundation/error_report.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/shutdown.h"
#include "platform/platform.h"

namespace Lib {

namespace {

enum class Kind { Failure, Database };

void ShowReport(const QString& message, const QString& detail, const Origin& origin, Ending ending,
                Kind kind)
{
    const QString separator = QStringLiteral("\r\n\r\n");
    QString title = Languages::Language("Shared", "ApplicationError");
    // The advice to restart stands only where a restart may help: a failure of the file or its
    // disk is told as what happened.
    const QString reason = kind == Kind::Database ? DBLib::LastFailureReason() : QString();
    // Told here, the reason needs no box of the helper that met the failure.
    if (!reason.isEmpty())
        DBLib::ForgetHeldBackBox();
    QString text = (reason.isEmpty() ? Languages::Language("Shared", "ErrorMessage") : reason) +
                   separator + message;

    if (!detail.trimmed().isEmpty())
        text += separator + detail;
    if (kind == Kind::Database) {
        text += separator + DBLib::LastEngineError();
        text += separator + Languages::Language("Shared", "Database") + QStringLiteral(": ") +
                DBLib::Current().Path();
        title = Languages::Language("Shared", "DatabaseError");
    }
    if (!origin.module.trimmed().isEmpty())
        text += separator + Languages::Language("Shared", "Module") + origin.module;
    if (!origin.procedure.trimmed().isEmpty())
        text += separator + Languages::Language("Shared", "Procedure") + origin.procedure;
    if (origin.line > 0)
        text += separator + Languages::Language("Shared", "Line") + QString::number(origin.line);
    if (ending == Ending::Shutdown)
        text += separator + Languages::Language("Shared", "FatalShutdown");

    Platform::ShowMessage(title, text, Platform::Icon::Error);

    if (ending == Ending::Shutdown) {
        Master::Shutdown(-1);
    }
}

} // namespace

void ReportDatabaseError(const QString& message, const QString& detail, const Origin& origin,
                         Ending ending)
{
    // A write into a file a restore replaced stored nothing and is no fault: told in plain words.
    if (DBLib::LastFailureReplaced() && ending == Ending::Continue) {
        DBLib::TellReplaced();
        return;
    }
    ShowReport(message, detail, origin, ending, Kind::Database);
}

void ReportFailure(const QString& message, const QString& detail, const Origin& origin,
                   Ending ending)
{
    ShowReport(message, detail, origin, ending, Kind::Failure);
}

} // namespace Lib
