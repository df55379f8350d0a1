#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "platform/platform.h"

#include <sqlite3.h>

#include <optional>

namespace DBLib {

namespace {

// The units of work alive: a box is held back only while one is, whose end shows it.
int unitsAlive = 0;

// The text of a box held back for its report.
std::optional<QString> heldBack;

void ShowHeldBackBox()
{
    if (!heldBack)
        return;
    const QString text = *heldBack;
    heldBack.reset();
    Platform::ShowMessage(Languages::Language("Shared", "DatabaseError"), text,
                          Platform::Icon::Error);
}

} // namespace

void ShowDatabaseErrorBeforeReport(const QString& first, const QString& middle,
                                   const QString& engine)
{
    // Told by the report, or by the end of the unit, in plain words.
    if (LastFailureReplaced() && unitsAlive > 0)
        return;
    if (LastFailureReason().isEmpty() || unitsAlive == 0) {
        ShowDatabaseError(first, middle, engine);
        return;
    }
    heldBack = DatabaseErrorText(first, middle, engine);
}

void ForgetHeldBackBox()
{
    heldBack.reset();
}

UnitOfWork::UnitOfWork(Lib::Origin origin, Opening opening)
    : UnitOfWork(MainConnection, Current().Path(), std::move(origin), opening)
{
}

UnitOfWork::UnitOfWork(int64_t connection, const QString& path, Lib::Origin origin, Opening opening)
    : connection_(connection), path_(path), origin_(std::move(origin)), opening_(opening)
{
    ++unitsAlive;
}

UnitOfWork::~UnitOfWork()
{
    Rollback();
    if (owned_ && !keep_)
        CloseDatabase(connection_);
    // A failure that no report told is not kept from the person.
    TellReplaced();
    ShowHeldBackBox();
    --unitsAlive;
}

bool UnitOfWork::TryOpen()
{
    if (IsOpen())
        return true;
    if (opening_ == Opening::ReuseOpen && IsDatabaseOpen(connection_)) {
        sqlite3* handle = Handle(connection_);
        int moved = 0;
        sqlite3_file_control(handle, "main", SQLITE_FCNTL_HAS_MOVED, &moved);
        // A connection kept open on a file a restore has put aside would read the file gone:
        // one that nothing uses at the moment is opened anew on the file in place.
        const bool idle = sqlite3_get_autocommit(handle) && !sqlite3_next_stmt(handle, nullptr);
        if (!moved || !idle) {
            open_ = true;
            return true;
        }
    }
    owned_ = opening_ == Opening::ReadOnly ? OpenDatabaseReadOnly(connection_, path_)
                                           : OpenDatabase(connection_, path_);
    open_ = owned_;
    return open_;
}

bool UnitOfWork::Open(std::source_location where)
{
    if (TryOpen())
        return true;
    Report(Languages::Language("Shared", "DBOpenError"), path_, Lib::Ending::Continue, where);
    return false;
}

bool UnitOfWork::IsOpen() const
{
    return open_ && IsDatabaseOpen(connection_);
}

bool UnitOfWork::Begin()
{
    begun_ = Exec(QStringLiteral("begin immediate transaction")) >= 0;
    // The lock waited for may be that of a restore, which has put another file in place of the
    // one opened by then: the lock holds the file gone, into which nothing may be written.
    if (begun_ && FileReplaced(connection_)) {
        Rollback();
        RecordReplaced(connection_);
        replaced_ = true;
        return false;
    }
    return begun_;
}

bool UnitOfWork::Commit()
{
    if (Exec(QStringLiteral("commit transaction")) < 0)
        return false;
    begun_ = false;
    return true;
}

void UnitOfWork::Rollback()
{
    if (!begun_)
        return;
    begun_ = false;
    sqlite3* handle = Handle(connection_);
    if (handle && !sqlite3_get_autocommit(handle))
        ExecSilently(connection_, QStringLiteral("rollback transaction"));
}

int64_t UnitOfWork::Exec(const QString& sql, const Params& params)
{
    lastSql_ = sql;
    int64_t changed = 0;
    if (ExecSilently(connection_, sql, params, &changed))
        return changed;
    if (busyTold_ && IsBusy(connection_))
        return -1;
    if (LastFailureReplaced())
        replaced_ = true;
    ShowDatabaseErrorBeforeReport(Languages::Language("DBLib", "DBExecFailed"), sql,
                                  LastEngineError());
    return -1;
}

int64_t UnitOfWork::LastInsertID() const
{
    sqlite3* handle = Handle(connection_);
    return handle ? sqlite3_last_insert_rowid(handle) : 0;
}

void UnitOfWork::Report(const QString& message, const QString& detail, Lib::Ending ending,
                        std::source_location where) const
{
    if (replaced_ && ending == Lib::Ending::Continue) {
        TellReplaced();
        return;
    }
    Lib::ReportDatabaseError(message, detail, Lib::Origin(origin_.module, origin_.procedure, where),
                             ending);
}

void UnitOfWork::Fail(const QString& message, std::source_location where)
{
    // Taken before the rollback, which may fail too.
    const bool plain = !LastFailureReason().isEmpty();
    Rollback();
    // A failure with a plain reason needs no statement to be understood.
    Report(message, plain ? QString() : lastSql_, Lib::Ending::Continue, where);
}

} // namespace DBLib
