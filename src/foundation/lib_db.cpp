/*
 * The SQLite layer behind the program's numbered connections: it opens and closes them, runs
 * statement texts with bound parameters, reads single values and whole rows, runs transactions and
 * quotes literals. Every failure goes through RecordFailure, which keeps it on its connection and
 * as the latest of all; the box helpers later read that latest code, so they belong right after
 * the failing call. Writable connections carry a commit hook that turns a commit into a replaced
 * file into a rollback. RecordFailure then reports that failure as a write into a moved file, and
 * ShowDatabaseError tells it as a restore instead of an error. A Query owns its prepared statement
 * until it is destroyed.
 */
#include "foundation/lib_db.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/file_seen.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/upward_calls.h"
#include "platform/platform.h"

#include <QCryptographicHash>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

namespace DBLib {

namespace {

// Applied when a connection opens and again when a NoWaiting ends; SetBusyTimeout changes it for
// those later moments only, not for connections already open.
int busyTimeoutMs = 20000;

// One open connection: the engine handle, the message and primary result code of its latest
// failure, and the path it was opened under, which OtherFileThanRead compares.
struct Connection {
    sqlite3* db = nullptr;
    QString lastError;
    int lastCode = SQLITE_OK;
    QString path;
};

// Keyed by the caller's connection number; built on first use, so it exists before any other
// static needs it.
std::map<int64_t, Connection>& Connections()
{
    static std::map<int64_t, Connection> connections;
    return connections;
}

// The latest failure of any connection. LastEngineError, LastFailureReason and the box helpers
// read it, and a successful open clears it.
QString lastEngineError;
int lastEngineCode = SQLITE_OK;
// The latest failure was a write into a file a restore replaced; and such a failure is still to
// be told.
bool lastReplaced = false;
// Set by RecordFailure and RecordReplaced; only TellReplaced(text) clears it, so a replaced-file
// failure stays to be told across later successful calls.
bool replacedUntold = false;
// The commit hook turned a commit into a rollback: the file under the name is not the one the
// writing window read.
bool commitRefused = false;

QString NoConnectionText()
{
    return QStringLiteral("no open database connection");
}

// Keeps the engine's message and result code of a failure on the connection (and as the
// latest of all).
QString RecordFailure(sqlite3* db, const QString& fallback = {})
{
    // With no handle, or an engine message that is empty, the caller's fallback text is kept.
    QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : fallback;
    if (message.isEmpty())
        message = fallback;
    // The mask keeps only the primary code, so SQLITE_READONLY_DBMOVED is kept here as
    // SQLITE_READONLY; IsBusy and FailureReason compare primary codes.
    const int code = db ? sqlite3_errcode(db) & 0xFF : SQLITE_ERROR;
    // Every entry holding this handle gets the failure; with a null handle none matches and only
    // the latest-of-all values change.
    for (auto& [number, connection] : Connections()) {
        if (connection.db == db && db) {
            connection.lastError = message;
            connection.lastCode = code;
        }
    }
    lastEngineError = message;
    lastEngineCode = code;
    // A commit-hook constraint counts as a replaced file only when this layer's hook refused it;
    // std::exchange clears the flag, so a later constraint failure is not taken for another
    // refusal.
    const int extended = db ? sqlite3_extended_errcode(db) : SQLITE_ERROR;
    lastReplaced =
        extended == SQLITE_READONLY_DBMOVED ||
        (extended == SQLITE_CONSTRAINT_COMMITHOOK && std::exchange(commitRefused, false));
    // The hook's refusal is rewritten to the moved-file message and SQLITE_READONLY, so callers
    // see one kind of failure for both ways a write can meet a replaced file.
    if (lastReplaced && extended != SQLITE_READONLY_DBMOVED) {
        // Told as the engine tells a write into a moved file: nothing of it was stored.
        message = QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY_DBMOVED));
        for (auto& [number, connection] : Connections())
            if (connection.db == db) {
                connection.lastError = message;
                connection.lastCode = SQLITE_READONLY;
            }
        lastEngineError = message;
        lastEngineCode = SQLITE_READONLY;
    }
    replacedUntold = replacedUntold || lastReplaced;
    return message;
}

// Whether the connection, opened under `path`, has another file than the one the writing window
// read: a restore put another file in its place since the connection was opened, or since the
// window read the file (the connection then opened the restored one).
bool OtherFileThanRead(sqlite3* db, const QString& path)
{
    // The engine's own test, through SQLITE_FCNTL_HAS_MOVED, of whether the file under the name
    // changed since the open. When that file control fails, the second test still decides.
    int moved = 0;
    if (db && sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK &&
        moved != 0)
        return true;
    // The second test applies only to a connection opened under the current database's path.
    return !path.isEmpty() && path == Current().Path() && !ExpectedFile().IsInPlace();
}

// Every commit into the lent database, whatever wrote it (a unit of work's transaction, a
// statement on its own, a script): one into a file that is not the one the window read becomes
// a rollback, so nothing is stored there.
int RefuseCommitIntoAnotherFile(void* number)
{
    // The hook's argument is the connection number, registered at open through intptr_t; casting
    // back gives the map key. A number that is no longer open lets the commit go on.
    const auto it = Connections().find(static_cast<int64_t>(reinterpret_cast<intptr_t>(number)));
    if (it == Connections().end() || !OtherFileThanRead(it->second.db, it->second.path))
        return 0;
    // A nonzero return makes SQLite roll the commit back; the flag lets RecordFailure tell this
    // refusal from other constraint failures.
    commitRefused = true;
    return 1;
}

QString Text(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

QString TrimBlanks(const QString& text)
{
    return Lib::TrimChars(text, QStringLiteral(" "));
}

void Bind(sqlite3_stmt* stmt, const Params& params)
{
    // Parameters bind by position from 1. Extra ones beyond the statement's count are dropped;
    // ones not given stay unbound, which the engine reads as NULL.
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 0; i < static_cast<int>(params.size()) && i < count; ++i) {
        const Value& value = params[static_cast<size_t>(i)];
        switch (value.kind()) {
        case Value::Kind::Text: {
            const QByteArray utf8 = value.text().toUtf8();
            // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 is gone when this case
            // ends.
            sqlite3_bind_text(stmt, i + 1, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case Value::Kind::Integer:
            sqlite3_bind_int64(stmt, i + 1, value.integer());
            break;
        case Value::Kind::Null:
            sqlite3_bind_null(stmt, i + 1);
            break;
        }
    }
}

// Runs every statement of the text to completion, in order, with the parameters bound to
// each; stops at the first failure. Statements are found by the engine's own parser, so a
// ";" inside a quoted literal stays part of its statement and empty statements are skipped.
bool RunStatements(sqlite3* db, const QString& sql, const Params& params, int64_t* changed,
                   QString* error)
{
    if (changed)
        *changed = 0;
    if (!db) {
        const QString message = RecordFailure(nullptr, NoConnectionText());
        if (error)
            *error = message;
        return false;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    // tail and end are byte positions in the UTF-8 text; each prepare reads from tail and sets
    // next just after the statement it took.
    while (tail < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        if (sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &stmt, &next) != SQLITE_OK) {
            const QString message = RecordFailure(db);
            if (error)
                *error = message;
            return false;
        }
        // A null statement with success means only blanks or comments were left; when next did not
        // advance, the loop stops rather than spin.
        if (!stmt) {
            if (next == tail)
                break;
            tail = next;
            continue;
        }
        tail = next;
        // The same parameters are bound to each statement of the text, so every statement of a
        // multi-statement text sees the same values in order.
        Bind(stmt, params);
        const int64_t before = sqlite3_total_changes64(db);
        int rc;
        // Rows a statement returns are stepped through and dropped; only completion counts.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE) {
            // The failure is recorded before finalising, while the engine still holds the
            // statement's message.
            const QString message = RecordFailure(db);
            sqlite3_finalize(stmt);
            if (error)
                *error = message;
            return false;
        }
        // sqlite3_changes keeps the last data change's count across other statements, so
        // it counts only when this statement changed something.
        if (changed && sqlite3_total_changes64(db) != before)
            *changed += sqlite3_changes64(db);
        sqlite3_finalize(stmt);
    }
    return true;
}

bool RunPlain(sqlite3* db, const char* sql, QString* error)
{
    return RunStatements(db, QString::fromLatin1(sql), {}, nullptr, error);
}

// Rolls back what the connection's transaction holds; the box when that fails.
void RollBack(sqlite3* db, const QString& script)
{
    // Autocommit on means no transaction is open, so there is nothing to roll back.
    if (!db || sqlite3_get_autocommit(db))
        return;
    QString error;
    if (!RunPlain(db, "rollback transaction", &error))
        ShowDatabaseError(Text("DBLib", "RollbackFailed"), script, error);
}

} // namespace

Value Value::TextOrNull(const QString& text)
{
    // Only spaces count as blank here; a text that is not blank is kept as given, untrimmed.
    return TrimBlanks(text).isEmpty() ? Null() : Text(text);
}

// ---- connections ----

namespace {

bool OpenWithFlags(int64_t connection, const QString& path, int flags)
{
    // Any connection already under this number is closed first, so opening again replaces it.
    CloseDatabase(connection);
    sqlite3* db = nullptr;
    // Each connection is used by one thread at a time: the engine need not lock on every call.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine may hand back a handle even when the open fails; its message is recorded and then
    // the handle is closed.
    if (rc != SQLITE_OK) {
        RecordFailure(db, QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_busy_timeout(db, busyTimeoutMs);
    // Stored only after a successful open, so Handle gives null for a number whose open failed.
    Connections()[connection] = Connection{db, {}, SQLITE_OK, path};
    // Read-only connections get no hook: they cannot commit.
    if (!(flags & SQLITE_OPEN_READONLY))
        sqlite3_commit_hook(db, RefuseCommitIntoAnotherFile,
                            reinterpret_cast<void*>(static_cast<intptr_t>(connection)));
    NoteOpened(path);
    // A successful open clears the latest failure, but not a replaced file still to be told.
    lastEngineError.clear();
    lastEngineCode = SQLITE_OK;
    lastReplaced = false;
    return true;
}

} // namespace

bool OpenDatabase(int64_t connection, const QString& path)
{
    return OpenWithFlags(connection, path, SQLITE_OPEN_READWRITE);
}

bool OpenDatabaseReadOnly(int64_t connection, const QString& path)
{
    return OpenWithFlags(connection, path, SQLITE_OPEN_READONLY);
}

void CloseDatabase(int64_t connection)
{
    auto& connections = Connections();
    const auto it = connections.find(connection);
    if (it == connections.end())
        return;
    // A query still alive keeps the engine's handle until it is finalised.
    sqlite3_close_v2(it->second.db);
    // The entry goes at once, so Handle gives null from now on even while a query still holds the
    // handle.
    connections.erase(it);
}

void CloseAllDatabases()
{
    auto& connections = Connections();
    for (auto& [number, connection] : connections)
        sqlite3_close_v2(connection.db);
    connections.clear();
}

bool IsDatabaseOpen(int64_t connection)
{
    return Handle(connection) != nullptr;
}

sqlite3* Handle(int64_t connection)
{
    const auto& connections = Connections();
    const auto it = connections.find(connection);
    return it == connections.end() ? nullptr : it->second.db;
}

QString EngineError(int64_t connection)
{
    const auto& connections = Connections();
    const auto it = connections.find(connection);
    return it == connections.end() ? QString() : it->second.lastError;
}

bool IsBusy(int64_t connection)
{
    const auto& connections = Connections();
    const auto it = connections.find(connection);
    if (it == connections.end())
        return false;
    // This reads the code of the connection's latest recorded failure, not its state now; a later
    // success leaves it as it was.
    return it->second.lastCode == SQLITE_BUSY || it->second.lastCode == SQLITE_LOCKED;
}

void SetBusyTimeout(int milliseconds)
{
    busyTimeoutMs = milliseconds;
}

NoWaiting::NoWaiting(int64_t connection) : connection_(connection)
{
    // With no wait, a locked file fails at once with SQLITE_BUSY instead of retrying up to the
    // busy timeout.
    if (sqlite3* db = Handle(connection))
        sqlite3_busy_timeout(db, 0);
}

NoWaiting::~NoWaiting()
{
    // A connection opened anew meanwhile has the usual wait already.
    if (sqlite3* db = Handle(connection_))
        sqlite3_busy_timeout(db, busyTimeoutMs);
}

QString LastEngineError()
{
    return lastEngineError;
}

namespace {

// The helpers' box. A failure that has a plain reason gives it in place of the statement, which
// tells the person nothing they can act on.
QString FailureText(const QString& first, const QString& middle, const QString& engine, int code)
{
    // A plain reason for the code replaces the statement text. With SQLITE_FULL the box reads the
    // first line, the "ReasonFull" text, then the engine's message; empty parts are left out.
    const QString reason = FailureReason(code);
    QStringList parts;
    for (const QString& part : {first, reason.isEmpty() ? middle : reason, engine}) {
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(QLatin1Char('\n'));
}

void ShowFailureBox(const QString& first, const QString& middle, const QString& engine, int code)
{
    Platform::ShowMessage(Text("Shared", "DatabaseError"), FailureText(first, middle, engine, code),
                          Platform::Icon::Error);
}

} // namespace

QString FailureReason(int resultCode)
{
    // Extended codes such as the many SQLITE_IOERR kinds reduce to their primary code and share
    // its reason; any other code gives none.
    switch (resultCode & 0xFF) {
    case SQLITE_READONLY:
        return Text("DBLib", "ReasonReadOnly");
    case SQLITE_FULL:
        return Text("DBLib", "ReasonFull");
    case SQLITE_IOERR:
        return Text("DBLib", "ReasonInputOutput");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Text("DBLib", "ReasonDamaged");
    case SQLITE_CANTOPEN:
        return Text("DBLib", "ReasonCannotOpen");
    default:
        return QString();
    }
}

QString LastFailureReason()
{
    return FailureReason(lastEngineCode);
}

bool IsReadOnly(int64_t connection)
{
    sqlite3* db = Handle(connection);
    // sqlite3_db_readonly gives 1 for read-only and -1 when there is no "main" database, so only 1
    // counts.
    return db && sqlite3_db_readonly(db, "main") == 1;
}

bool FileReplaced(int64_t connection)
{
    const auto it = Connections().find(connection);
    return it != Connections().end() && OtherFileThanRead(it->second.db, it->second.path);
}

void RecordReplaced(int64_t connection)
{
    // Marks the connection as if a write had met a moved file, for callers that find a replaced
    // file before any statement fails.
    const auto it = Connections().find(connection);
    if (it == Connections().end())
        return;
    const QString message = QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY_DBMOVED));
    it->second.lastError = message;
    it->second.lastCode = SQLITE_READONLY;
    lastEngineError = message;
    lastEngineCode = SQLITE_READONLY;
    lastReplaced = true;
    replacedUntold = true;
}

bool LastFailureReplaced()
{
    return lastReplaced;
}

void TellReplaced()
{
    // Only a replaced-file failure still untold shows the warning; the text depends on whether
    // entries were kept.
    if (replacedUntold)
        TellReplaced(
            Text("Shared", EntriesKept() ? "RestoredMeanwhile" : "RestoredMeanwhileNothingKept"));
}

void TellReplaced(const QString& text)
{
    // Cleared before the box, so a failure while the warning is showing is told again afterwards.
    replacedUntold = false;
    Platform::ShowMessage(Text("Shared", "Warning"), text, Platform::Icon::Warning);
    // The windows are about to read the file in place again: what writes for none of them
    // writes into it from now on.
    AdoptFileInPlace();
    Upward::FileReplaced();
}

void TellChosenNotInRestored(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    Platform::ShowMessage(
        Text("Shared", "Warning"),
        Text("Shared", lines.size() == 1 ? "ChosenNotInRestored" : "ChosenNotInRestoredMany")
            .arg(Languages::NamedInABox(lines)),
        Platform::Icon::Warning);
}

void ShowDatabaseError(const QString& first, const QString& middle, const QString& engine)
{
    // Nothing was stored, and nothing is wrong with the file: no error box.
    if (lastReplaced) {
        TellReplaced();
        return;
    }
    ShowFailureBox(first, middle, engine, lastEngineCode);
}

QString DatabaseErrorText(const QString& first, const QString& middle, const QString& engine)
{
    return FailureText(first, middle, engine, lastEngineCode);
}

void RollbackTransaction(int64_t connection)
{
    // The shown text is what the box names should the rollback itself fail.
    RollBack(Handle(connection), QStringLiteral("rollback transaction"));
}

// ---- Query ----

Query::Query(int64_t connection, const QString& sql, const Params& params)
    : db_(Handle(connection)), sql_(sql)
{
    // Three ways to fail at once: no open connection, a statement the engine refuses, or a text
    // with no statement in it. Each keeps its message and code for ShowFailure.
    if (!db_) {
        failed_ = true;
        error_ = RecordFailure(nullptr, NoConnectionText());
        code_ = lastEngineCode;
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement of sql is prepared; any text after it is ignored.
    if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &stmt_, nullptr) !=
        SQLITE_OK) {
        failed_ = true;
        error_ = RecordFailure(db_);
        code_ = lastEngineCode;
        // Set again so the destructor never finalises a statement left from a failed prepare.
        stmt_ = nullptr;
        return;
    }
    if (!stmt_) {
        failed_ = true;
        error_ = RecordFailure(nullptr, QStringLiteral("not an SQL statement"));
        code_ = lastEngineCode;
        return;
    }
    Bind(stmt_, params);
}

Query::~Query()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

bool Query::Next()
{
    // Once failed, further calls return false without stepping; Failed tells a failure from the
    // end of the rows.
    if (!stmt_ || failed_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        failed_ = true;
        error_ = RecordFailure(db_);
        code_ = lastEngineCode;
    }
    return false;
}

void Query::ShowFailure(const QString& first) const
{
    ShowFailureBox(first, sql_, error_, code_);
}

int Query::ColumnCount() const
{
    return stmt_ ? sqlite3_column_count(stmt_) : 0;
}

const QStringList& Query::ColumnNames() const
{
    // The names are read once and cached; without a statement the list stays empty.
    if (!named_ && stmt_) {
        for (int column = 0; column < sqlite3_column_count(stmt_); ++column)
            names_ << QString::fromUtf8(sqlite3_column_name(stmt_, column));
    }
    named_ = true;
    return names_;
}

int Query::Column(const QString& name) const
{
    if (!stmt_)
        return -1;
    const QStringList& names = ColumnNames();
    // Matched without regard to case; a name the statement lacks ends the program through qFatal.
    for (int column = 0; column < names.size(); ++column)
        if (names[column].compare(name, Qt::CaseInsensitive) == 0)
            return column;
    qFatal("DBLib::Query: no column \"%s\" in: %s", qUtf8Printable(name), qUtf8Printable(sql_));
}

bool Query::IsNull(int column) const
{
    // Without a statement every column reads as NULL.
    return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

bool Query::IsInteger(int column) const
{
    return stmt_ && sqlite3_column_type(stmt_, column) == SQLITE_INTEGER;
}

QString Query::Text(int column) const
{
    if (!stmt_)
        return {};
    // sqlite3_column_text gives null for a NULL value; the byte count is read after it, so it is
    // the length of the UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

QByteArrayView Query::Utf8(int column) const
{
    if (!stmt_)
        return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text)
        return {};
    // The view points into the engine's memory and lasts only until the next step or the
    // statement's end.
    return QByteArrayView(text, sqlite3_column_bytes(stmt_, column));
}

int64_t Query::Integer(int column) const
{
    return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

QByteArray Query::Digest(const std::vector<Found>& columns) const
{
    // Each value enters as "N" for NULL, or "V", its byte count in the machine's own byte order,
    // then its bytes. The prefix and count keep "ab","c" apart from "a","bc".
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [this, &hash](int column) {
        // The text form of each value: its reading does not change it, whatever was read first.
        const auto* text = stmt_ ? sqlite3_column_text(stmt_, column) : nullptr;
        if (!text) {
            hash.addData(QByteArrayView("N", 1));
            return;
        }
        const qint64 size = sqlite3_column_bytes(stmt_, column);
        hash.addData(QByteArrayView("V", 1));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(&size), sizeof size));
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(text), size));
    };
    // No columns asked for means every column of the row, in order.
    if (columns.empty())
        for (int column = 0; column < ColumnCount(); ++column)
            add(column);
    for (const Found& column : columns)
        add(column.index);
    return hash.result();
}

// ---- statements and single values ----

int64_t DBExec(int64_t connection, const QString& sql, const Params& params)
{
    int64_t changed = 0;
    QString error;
    // The result is -1 after the box on failure, else the rows the statements changed.
    if (!RunStatements(Handle(connection), sql, params, &changed, &error)) {
        ShowDatabaseError(Text("DBLib", "DBExecFailed"), sql, error);
        return -1;
    }
    return changed;
}

bool ExecSilently(int64_t connection, const QString& sql, const Params& params, int64_t* changed)
{
    // No box; the failure is still recorded on the connection and as the latest.
    return RunStatements(Handle(connection), sql, params, changed, nullptr);
}

namespace {

// Reads the first row of a query; false (after the box with key) when it failed.
template <typename Read>
bool FirstRow(int64_t connection, const QString& sql, const Params& params, const char* key,
              Read read)
{
    Query query(connection, sql, params);
    // A query with no row returns true without calling read, so the caller's default stands.
    if (query.Next()) {
        read(query);
        return true;
    }
    if (query.Failed()) {
        query.ShowFailure(Text("DBLib", key));
        return false;
    }
    return true;
}

} // namespace

int64_t GetDBInteger(int64_t connection, const QString& sql, int64_t defaultValue,
                     const Params& params)
{
    int64_t result = defaultValue;
    // -1 on failure; defaultValue when there is no row.
    if (!FirstRow(connection, sql, params, "QueryFailInteger",
                  [&](const Query& q) { result = q.Integer(0); }))
        return -1;
    return result;
}

QString GetDBString(int64_t connection, const QString& sql, const QString& defaultValue,
                    const Params& params)
{
    QString result;
    // The value is trimmed of spaces; failure, no row and a blank value all give defaultValue.
    if (!FirstRow(connection, sql, params, "QueryFailString",
                  [&](const Query& q) { result = TrimBlanks(q.Text(0)); }))
        return defaultValue;
    return result.isEmpty() ? defaultValue : result;
}

int64_t RecordCount(int64_t connection, const QString& sql, const Params& params)
{
    int64_t result = 0;
    if (!FirstRow(connection, sql, params, "QueryFailRecordCount",
                  [&](const Query& q) { result = q.Integer(0); }))
        return -1;
    return result;
}

std::optional<std::set<int64_t>> IdSet(int64_t connection, const QString& sql, const Params& params)
{
    Query query(connection, sql, params);
    std::set<int64_t> ids;
    while (query.Next())
        ids.insert(query.Integer(0));
    // The IDs of every row, duplicates once; nothing when the query could not run or failed part
    // way.
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return ids;
}

std::optional<bool> HasTable(int64_t connection, const QString& table)
{
    // Table names match without regard to case; nothing when the lookup itself fails.
    Query query(connection,
                QStringLiteral("select 1 from sqlite_master where type = 'table' and lower(name) = "
                               "lower(?)"),
                {Value::Text(table)});
    const bool found = query.Next();
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return found;
}

int HaveRecordsFor(int64_t connection, const QString& sql, const Params& params)
{
    int result = 0;
    // 1 when there is a first row, 0 when there is none, -1 after the box on failure.
    if (!FirstRow(connection, sql, params, "QueryFailRecsFor", [&](const Query&) { result = 1; }))
        return -1;
    return result;
}

int64_t GetNextAutoIncIDForTable(int64_t connection, const QString& table)
{
    int64_t result = 1;
    // A table with no row in sqlite_sequence gives 1; a failed query gives 0 after its box.
    if (!FirstRow(connection,
                  QStringLiteral("select seq + 1 as NextID from sqlite_sequence "
                                 "where lower(name) = lower(?)"),
                  {Value::Text(table)}, "QueryFailAutoInc",
                  [&](const Query& q) { result = q.Integer(0); }))
        return 0;
    return result;
}

namespace {

// The statements in one transaction. A failed begin or commit shows its box with shown (the
// statement itself when shown is empty).
bool RunTransaction(sqlite3* db, const std::vector<Statement>& statements, const QString& shown)
{
    QString error;
    const auto boxed = [&shown](const char* sql) {
        return shown.isEmpty() ? QString::fromLatin1(sql) : shown;
    };
    // A begin refused because a transaction is already open fails here, before any statement runs.
    if (!RunPlain(db, "begin transaction", &error)) {
        // Nothing ran; a transaction the connection already had is left alone.
        ShowDatabaseError(Text("DBLib", "DBExecFailed"), boxed("begin transaction"), error);
        return false;
    }
    for (const Statement& statement : statements) {
        // The first failing statement ends the run. Its box names no statement; a plain reason may
        // still fill that line.
        if (!RunStatements(db, statement.sql, statement.params, nullptr, &error)) {
            ShowDatabaseError(Text("DBLib", "Rollback"), QString(), error);
            RollBack(db, boxed("rollback transaction"));
            return false;
        }
    }
    // A commit the hook refuses fails here, and its box becomes the restore warning. The engine
    // has rolled back already, so RollBack then finds autocommit on and does nothing.
    if (!RunPlain(db, "commit transaction", &error)) {
        ShowDatabaseError(Text("DBLib", "DBExecFailed"), boxed("commit transaction"), error);
        RollBack(db, boxed("rollback transaction"));
        return false;
    }
    return true;
}

} // namespace

bool ExecScript(int64_t connection, const QString& script)
{
    // The whole script is one statement text, and it is what the begin and commit boxes show.
    return RunTransaction(Handle(connection), {{script, {}}}, script);
}

bool ExecInTransaction(int64_t connection, const std::vector<Statement>& statements)
{
    return RunTransaction(Handle(connection), statements, QString());
}

// ---- loaders ----

int64_t LoadStringsFromTable(int64_t connection, const QString& table, const QString& column,
                             const QString& orderBy, std::vector<IDTextEntry>& list)
{
    list.clear();
    // The table, column and orderBy are joined into the statement as they stand; only values can
    // be bound.
    Query query(connection, QStringLiteral("select ID, ") + column + QStringLiteral(" from ") +
                                table + QStringLiteral(" order by ") + orderBy);
    while (query.Next())
        list.push_back({query.Integer(0), query.Text(1)});
    // On failure the list is emptied, so 0 means nothing loaded, whether the table is empty or the
    // load failed.
    if (query.Failed()) {
        list.clear();
        ShowDatabaseError(Text("DBLib", "LoadErrorStrings"), table, query.Error());
        return 0;
    }
    return static_cast<int64_t>(list.size());
}

int64_t AuditColumnID(const QString& table, const QString& column)
{
    // The key is lower-case "table-column": ("Patients", "LastName") looks up "patients-lastname".
    // A missing key or an ID below zero gives 0.
    const QString key = (table + QLatin1Char('-') + column).toLower();
    const std::map<QString, int64_t>& audited = Current().AuditColumns();
    const auto it = audited.find(key);
    return it == audited.end() ? 0 : std::max<int64_t>(it->second, 0);
}

bool WriteAuditLog(int64_t recordId, const QString& table, const QString& column,
                   const QString& oldContent, const QString& newContent, const QString& timestamp,
                   const QString& userName)
{
    const int64_t id = AuditColumnID(table, column);
    // A column that is not audited writes nothing.
    if (id < 1)
        return false;
    // True only when the insert stored a row; DBExec shows its box on failure and gives -1.
    return DBExec(DBLib::MainConnection,
                  QStringLiteral("insert into AuditLog (DataRecordID, AuditColumnID, OldContent, "
                                 "NewContent, Timestamp, User) values (?, ?, ?, ?, ?, ?)"),
                  {Value::Integer(recordId), Value::Integer(id), Value::Text(oldContent),
                   Value::Text(newContent), Value::Text(timestamp), Value::Text(userName)}) > 0;
}

// ---- quoting ----

QString SQLQuote(const QString& text)
{
    QString quoted = text;
    // Each quote is doubled, so O'Brien becomes 'O''Brien'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString SQLStringOrNull(const QString& text)
{
    // A blank text becomes the bare word null, without quotes.
    return TrimBlanks(text).isEmpty() ? QStringLiteral("null") : SQLQuote(text);
}

QString ReplaceQuotes(const QString& text)
{
    QString result = text;
    // Both kinds of quote become a backtick, so the text needs no quoting at all.
    result.replace(QLatin1Char('\''), QLatin1Char('`'));
    result.replace(QLatin1Char('"'), QLatin1Char('`'));
    return result;
}

// ---- identity and login ----

bool CheckDatabaseIdentity(int64_t connection, int64_t expectedApplicationId,
                           int64_t expectedUserVersion, const ExpectedTables& expectedTables,
                           FailureBox failureBox)
{
    const bool showFailures = failureBox == FailureBox::Shown;
    auto read = [connection, showFailures](const QString& sql, const char* key, int64_t* value) {
        Query query(connection, sql);
        *value = query.Next() ? query.Integer(0) : 0;
        if (query.Failed()) {
            // A locked file is not a damaged one: the caller tells the user which it is.
            if (showFailures && !IsBusy(connection))
                ShowDatabaseError(Text("DBLib", key), QString(), query.Error());
            return false;
        }
        return true;
    };
    int64_t userVersion = 0;
    int64_t applicationId = 0;
    if (!read(QStringLiteral("PRAGMA user_version;"), "CheckErrorVendorID", &userVersion))
        return false;
    if (!read(QStringLiteral("PRAGMA application_id;"), "CheckErrorAppID", &applicationId))
        return false;
    std::set<QString> tables;
    {
        // With "?" as the escape, "_" is literal: only names starting "sqlite_", the engine's own
        // tables, are left out.
        Query query(connection, QStringLiteral("select name from sqlite_master where type = "
                                               "'table' and name not like 'sqlite?_%' escape '?'"));
        while (query.Next())
            tables.insert(query.Text(0).toLower());
        if (query.Failed()) {
            if (showFailures && !IsBusy(connection))
                ShowDatabaseError(Text("DBLib", "CheckErrorTableCount"), QString(), query.Error());
            return false;
        }
    }
    // Checked only after all three reads have succeeded, so a read failure is reported as such and
    // not as a foreign file.
    if (userVersion != expectedUserVersion || applicationId != expectedApplicationId)
        return false;
    // Tables of a later step may be missing (the steps add them); one of the first release may
    // not, and no table may be one that no step makes.
    for (const QString& table : expectedTables.required)
        if (!tables.count(table.toLower()))
            return false;
    std::set<QString> known;
    for (const QString& table : expectedTables.known)
        known.insert(table.toLower());
    // Both sets are sorted and lower-case, so std::includes tests that every table present is
    // known: with known {a, b, c}, the tables {a, d} fail.
    return std::includes(known.begin(), known.end(), tables.begin(), tables.end());
}

bool Authenticate(const QString& userName, const QString& password)
{
    // The connection stays open for the unit of work that follows the login.
    UnitOfWork work({QStringLiteral("DBLib"), QStringLiteral("Authenticate")});
    work.Keep();
    if (!work.TryOpen()) {
        work.Report(Text("Shared", "DBOpenError"), QString(), Lib::Ending::Shutdown);
        return false;
    }
    // User names are stored in Crypto::Encode's form, so the typed name is encoded to match
    // exactly.
    Query query(DBLib::MainConnection,
                QStringLiteral("select PasswordHash, Salt, Is_Active from Therapists "
                               "where UserName = ?"),
                {Value::Text(Crypto::Encode(userName))});
    QString storedHash;
    QString salt;
    bool active = false;
    if (query.Next()) {
        storedHash = query.Text(0);
        salt = query.Text(1);
        active = query.Integer(2) != 0;
    }
    if (query.Failed()) {
        // A broken database must not look like a wrong password.
        query.ShowFailure(Text("Shared", "QueryError"));
        return false;
    }
    // No such user, an empty stored hash and an inactive user all refuse the login without a box.
    if (storedHash.isEmpty() || !active)
        return false;
    // The hash of the typed password with the stored salt must equal the stored hash.
    return storedHash == Lib::HashPassword(password, salt);
}

} // namespace DBLib
