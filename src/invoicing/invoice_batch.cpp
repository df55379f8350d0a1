#include "invoicing/invoice_batch.h"

#include "foundation/languages.h"

namespace Invoicing {

namespace {

bool Run(int64_t connection, const QString& sql, const DBLib::Params& params, QString* error,
         int64_t* changed = nullptr)
{
    if (DBLib::ExecSilently(connection, sql, params, changed))
        return true;
    *error = DBLib::EngineError(connection);
    return false;
}

void RollBack(int64_t connection)
{
    QString error;
    if (!Run(connection, QStringLiteral("rollback transaction"), {}, &error))
        DBLib::ShowDatabaseError(Languages::Language("DBLib", "RollbackFailed"),
                                 QStringLiteral("rollback transaction"), error);
}

} // namespace

BatchResult RunBatch(int64_t connection, const Batch& batch)
{
    QString error;
    if (!Run(connection, QStringLiteral("begin transaction"), {}, &error)) {
        DBLib::ShowDatabaseError(Languages::Language("DBLib", "DBExecFailed"),
                                 QStringLiteral("begin transaction"), error);
        return BatchResult::Failed;
    }
    for (const Statement& statement : batch) {
        int64_t changed = 0;
        if (!Run(connection, statement.sql, statement.params, &error, &changed)) {
            DBLib::ShowDatabaseError(Languages::Language("DBLib", "Rollback"), QString(), error);
            RollBack(connection);
            return BatchResult::Failed;
        }
        if (changed < statement.minimumChanged) {
            RollBack(connection);
            return BatchResult::TooFewChanged;
        }
    }
    if (!Run(connection, QStringLiteral("commit transaction"), {}, &error)) {
        DBLib::ShowDatabaseError(Languages::Language("DBLib", "DBExecFailed"),
                                 QStringLiteral("commit transaction"), error);
        RollBack(connection);
        return BatchResult::Failed;
    }
    return BatchResult::Committed;
}

} // namespace Invoicing
