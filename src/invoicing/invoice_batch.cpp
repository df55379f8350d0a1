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

// Whether the failure was a lock another copy of the program kept past the busy timeout, which
// an immediate batch tells its caller without a box.
bool Busy(int64_t connection, Begin begin)
{
    return begin == Begin::Immediate && DBLib::IsBusy(connection);
}

// Rolls back after a failed statement: Busy, Replaced, or Failed after the box.
BatchResult RollBack(int64_t connection, Begin begin, const char* key, const QString& sql,
                     const QString& error)
{
    if (DBLib::LastFailureReplaced()) {
        DBLib::RollbackTransaction(connection);
        return BatchResult::Replaced;
    }
    const bool busy = Busy(connection, begin);
    if (!busy)
        DBLib::ShowDatabaseErrorBeforeReport(Languages::Language("DBLib", key), sql, error);
    DBLib::RollbackTransaction(connection);
    return busy ? BatchResult::Busy : BatchResult::Failed;
}

} // namespace

BatchResult RunBatch(int64_t connection, const Batch& batch, Begin begin,
                     const std::function<bool()>& mayWrite)
{
    const QString beginSql = begin == Begin::Immediate
                                 ? QStringLiteral("begin immediate transaction")
                                 : QStringLiteral("begin transaction");
    QString error;
    if (!Run(connection, beginSql, {}, &error)) {
        if (Busy(connection, begin))
            return BatchResult::Busy;
        DBLib::ShowDatabaseErrorBeforeReport(Languages::Language("DBLib", "DBExecFailed"), beginSql,
                                             error);
        return BatchResult::Failed;
    }
    // The lock waited for may be that of a restore, which has put another file in place of the
    // one opened by then: nothing may be written into the file gone, nor looked at in it.
    if (begin == Begin::Immediate && DBLib::FileReplaced(connection)) {
        DBLib::RollbackTransaction(connection);
        DBLib::RecordReplaced(connection);
        return BatchResult::Replaced;
    }
    if (mayWrite && !mayWrite()) {
        DBLib::RollbackTransaction(connection);
        return BatchResult::Refused;
    }
    for (const Statement& statement : batch) {
        int64_t changed = 0;
        if (!Run(connection, statement.sql, statement.params, &error, &changed))
            return RollBack(connection, begin, "Rollback", QString(), error);
        if (changed < statement.minimumChanged) {
            DBLib::RollbackTransaction(connection);
            return BatchResult::TooFewChanged;
        }
    }
    if (!Run(connection, QStringLiteral("commit transaction"), {}, &error))
        return RollBack(connection, begin, "DBExecFailed", QStringLiteral("commit transaction"),
                        error);
    return BatchResult::Committed;
}

} // namespace Invoicing
