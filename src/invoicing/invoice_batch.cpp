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

} // namespace

BatchResult RunBatch(int64_t connection, const Batch& batch, const std::function<bool()>& mayWrite)
{
    QString error;
    if (!Run(connection, QStringLiteral("begin transaction"), {}, &error)) {
        DBLib::ShowDatabaseErrorBeforeReport(Languages::Language("DBLib", "DBExecFailed"),
                                             QStringLiteral("begin transaction"), error);
        return BatchResult::Failed;
    }
    if (mayWrite && !mayWrite()) {
        DBLib::RollbackTransaction(connection);
        return BatchResult::Refused;
    }
    for (const Statement& statement : batch) {
        int64_t changed = 0;
        if (!Run(connection, statement.sql, statement.params, &error, &changed)) {
            DBLib::ShowDatabaseErrorBeforeReport(Languages::Language("DBLib", "Rollback"),
                                                 QString(), error);
            DBLib::RollbackTransaction(connection);
            return BatchResult::Failed;
        }
        if (changed < statement.minimumChanged) {
            DBLib::RollbackTransaction(connection);
            return BatchResult::TooFewChanged;
        }
    }
    if (!Run(connection, QStringLiteral("commit transaction"), {}, &error)) {
        DBLib::ShowDatabaseErrorBeforeReport(Languages::Language("DBLib", "DBExecFailed"),
                                             QStringLiteral("commit transaction"), error);
        DBLib::RollbackTransaction(connection);
        return BatchResult::Failed;
    }
    return BatchResult::Committed;
}

} // namespace Invoicing
