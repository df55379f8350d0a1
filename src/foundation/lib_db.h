#pragma once

// The one way to the SQLite database file.
//
// Connections are addressed by number (DBLib::MainConnection for ordinary units of work).
// A unit of work (UnitOfWork, at the end) opens its number, runs statements and queries, and
// closes it; opening a number that is still open closes the old connection first. Only existing
// files are opened.
//
// Values from outside the program always travel as bound parameters (Params, positional,
// index 0 = the first "?"), or inside ExecScript scripts as SQLQuote / SQLStringOrNull literals.
// Table and column names come only from the program's own constants.
//
// The helpers show their own "Database error" box on failure and return their failure value.
// For row-by-row reads use Query:
//
//     DBLib::Query query(DBLib::MainConnection,
//                        "select ID, Name from Templates where SessionTypeID = ? order by Name",
//                        {DBLib::Value::Integer(typeId)});
//     if (!query.IsValid()) { query.ShowFailure(Languages::Language("Shared", "QueryError"));
//                             return false; }
//     while (query.Next())
//         list.push_back({query.Integer("ID"), query.Text("Name")});
//     if (query.Failed()) ...  // a step failed half-way (busy, damaged file)

#include "foundation/error_report.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace DBLib {

// A bound parameter value: text, integer or NULL.
class Value {
public:
    enum class Kind { Null, Text, Integer };

    Value() = default;
    static Value Text(const QString& text) { return Value(Kind::Text, text, 0); }
    static Value Integer(int64_t number) { return Value(Kind::Integer, {}, number); }
    static Value Null() { return Value(); }
    // Null when the text is empty or only blanks, else the text itself.
    static Value TextOrNull(const QString& text);

    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }
    int64_t integer() const { return integer_; }

private:
    Value(Kind kind, QString text, int64_t integer)
        : kind_(kind), text_(std::move(text)), integer_(integer)
    {
    }
    Kind kind_ = Kind::Null;
    QString text_;
    int64_t integer_ = 0;
};

using Params = std::vector<Value>;

// One element of the lists that LoadStringsFromTable fills.
struct IDTextEntry {
    int64_t ID = 0;
    QString Text;
};

// ---- connections (what UnitOfWork is built on; callers open through a UnitOfWork) ----

// Opens an existing file for reading and writing under the number (closing what the number
// held). False when it cannot be opened; the number then holds no connection.
bool OpenDatabase(int64_t connection, const QString& path);
// The same for a file that must not change (a chosen backup): nothing is ever written to it.
bool OpenDatabaseReadOnly(int64_t connection, const QString& path);
// Closing a number that holds nothing does nothing.
void CloseDatabase(int64_t connection);
// Closes every open connection (before a restore replaces the file, and at shutdown).
void CloseAllDatabases();
bool IsDatabaseOpen(int64_t connection);
// The raw handle for the rare caller that needs the engine itself; nullptr when not open.
sqlite3* Handle(int64_t connection);

// How long a statement waits for another program's lock before it fails as busy: 20 s unless
// changed; applies to connections opened afterwards (tests shorten it).
void SetBusyTimeout(int milliseconds);

// While it lives, a statement on the connection that meets another connection's lock fails as
// busy at once: for a look whose work the next look does as well, which must not hold up what
// follows it. The usual wait (SetBusyTimeout) again at its end.
class NoWaiting {
public:
    explicit NoWaiting(int64_t connection);
    ~NoWaiting();
    NoWaiting(const NoWaiting&) = delete;
    NoWaiting& operator=(const NoWaiting&) = delete;

private:
    int64_t connection_;
};

// The engine's message of the connection's last failure (empty when none).
QString EngineError(int64_t connection);
// True when the connection's last failure was a lock held by another connection or program
// (the engine's busy or locked result), not a fault of the file.
bool IsBusy(int64_t connection);
// The text of the engine's most recent failure on any connection (empty when none).
QString LastEngineError();

// What happened, in plain words, when an engine's result code says it of the file or its disk:
// the file is read-only, the disk is full, the disk failed to read or write, the file is
// damaged or no database, the file cannot be opened. A restart mends none of these, and the
// person can act on each. Empty for any other code (a fault of the program, a lock).
QString FailureReason(int resultCode);
// The reason of the most recent failure on any connection (empty when it has none).
QString LastFailureReason();
// True when the connection's file cannot be written (the engine opened it read-only).
bool IsReadOnly(int64_t connection);
// True when the connection's file no longer stands under its name: a restore put another file in
// its place since the connection was opened. The engine refuses to write it then, as if it were
// read-only.
bool FileReplaced(int64_t connection);

// A write that meets a file a restore replaced (in a second copy of the program, say) since its
// connection was opened stores nothing, which is no fault of the file: it is told in plain words,
// once, in place of every box and report of the failure, and the windows then show the file as
// it now is (Upward::FileReplaced).
//
// Records a write refused so as the connection's latest failure: found after taking the lock
// (FileReplaced), before anything was written. The engine's own refusal of such a write is
// recorded as such by itself.
void RecordReplaced(int64_t connection);
// Whether the latest failure was a write into a replaced file (told or not).
bool LastFailureReplaced();
// Tells a write into a replaced file that was not told yet: the box, then the windows read the
// file again. Nothing when there is none (the end of every unit of work asks).
void TellReplaced();
// Tells a step that met a replaced file in its own words (the print's, the restore's), in place
// of the telling above.
void TellReplaced(const QString& text);
// The box naming the entries of a form (" - What: entry", a line each) that a restored file does
// not hold as they were chosen, and which have been taken off the form.
void TellChosenNotInRestored(const QStringList& lines);

// The helpers' "Database error" box: the parts that are not empty, joined by line feeds. When
// the most recent failure has a plain reason, the reason stands in place of the middle part
// (the statement).
void ShowDatabaseError(const QString& first, const QString& middle, const QString& engine);
// The text of that box for the latest failure.
QString DatabaseErrorText(const QString& first, const QString& middle, const QString& engine);
// The same box for a failure inside a unit of work whose report follows (UnitOfWork::Report,
// Fail, or Lib::ReportDatabaseError of the caller): a failure with a plain reason is told once,
// by that report, which opens with the reason, and its box is held back; any other failure, or
// one outside a unit of work, shows the box at once. A box held back that no report told by the
// end of the unit of work is shown then.
void ShowDatabaseErrorBeforeReport(const QString& first, const QString& middle,
                                   const QString& engine);
// The report has told the plain reason of the latest failure: the box held back is not shown.
void ForgetHeldBackBox();

// Rolls back the connection's open transaction. Nothing when none is open, also when the engine
// rolled it back itself on the failure (a full disk, a failed read or write), which is no
// failure of the rollback; the box when the rollback fails.
void RollbackTransaction(int64_t connection);

// ---- row-by-row reads ----

// A prepared query (the first statement of the text) with its parameters bound. Finalised when
// it goes out of scope. Reading a NULL column gives an empty text or 0.
class Query {
public:
    Query(int64_t connection, const QString& sql, const Params& params = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // False when the query could not be prepared (no connection, a syntax error...).
    bool IsValid() const { return stmt_ != nullptr; }
    // Steps to the next row; false at the end or on a failure.
    bool Next();
    // True when preparing or a step failed.
    bool Failed() const { return failed_; }
    // The engine's message when Failed().
    const QString& Error() const { return error_; }
    // The "Database error" box with first, the query text (or the failure's plain reason) and
    // the engine's message.
    void ShowFailure(const QString& first) const;

    int ColumnCount() const;
    bool IsNull(int column) const;
    // Whether the engine holds the column's value as a whole number (typeof gives 'integer'),
    // told without a text for each row.
    bool IsInteger(int column) const;
    QString Text(int column) const;
    int64_t Integer(int column) const;
    // The column's text as the engine holds it (UTF-8), valid until the next step; empty for
    // NULL. For readers of many rows that convert only what they keep.
    QByteArrayView Utf8(int column) const;
    // The same by the column's name in the select list (its alias, else its own name; case does
    // not count), found once per query. A name the query does not have is a programming error:
    // it ends the program with a message, so a test that reads one fails at once.
    bool IsNull(const QString& column) const { return IsNull(Column(column)); }
    QString Text(const QString& column) const { return Text(Column(column)); }
    int64_t Integer(const QString& column) const { return Integer(Column(column)); }
    QByteArrayView Utf8(const QString& column) const { return Utf8(Column(column)); }
    // The names of the select list, in its order (empty when the query is not valid).
    const QStringList& ColumnNames() const;
    // A column found by its name once, for readers of many rows and the column maps.
    struct Found {
        int index = -1;
    };
    Found Find(const QString& name) const { return Found{Column(name)}; }
    bool IsNull(Found column) const { return IsNull(column.index); }
    bool IsInteger(Found column) const { return IsInteger(column.index); }
    QString Text(Found column) const { return Text(column.index); }
    int64_t Integer(Found column) const { return Integer(column.index); }
    QByteArrayView Utf8(Found column) const { return Utf8(column.index); }
    // A digest of the current row's values in the given columns, in their order (every column
    // of the query when none are given): equal digests, equal values, a NULL unlike an empty
    // text. A save compares it with the one taken when the row was read, to tell that the row
    // changed meanwhile.
    QByteArray Digest(const std::vector<Found>& columns = {}) const;
    const QString& Sql() const { return sql_; }

private:
    int Column(const QString& name) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    mutable QStringList names_;
    mutable bool named_ = false;
    QString sql_;
    QString error_;
    int code_ = 0;
    bool failed_ = false;
};

// ---- statements and single values ----

// Rows changed by the statements of the text (each run to completion, the parameters bound to
// each); -1 after its box when one fails (the ones before it keep their effect).
int64_t DBExec(int64_t connection, const QString& sql, const Params& params = {});
// Column 0 of the first row; defaultValue when no row; -1 after its box on failure.
int64_t GetDBInteger(int64_t connection, const QString& sql, int64_t defaultValue,
                     const Params& params = {});
// Column 0 of the first row trimmed of blanks; defaultValue when no row, an empty value or a
// failure (after its box).
QString GetDBString(int64_t connection, const QString& sql, const QString& defaultValue,
                    const Params& params = {});
// Column 0 of the first row; 0 when no row; -1 after its box on failure.
int64_t RecordCount(int64_t connection, const QString& sql, const Params& params = {});
// 1 when the query gives a row, 0 when none, -1 after its box on failure.
int HaveRecordsFor(int64_t connection, const QString& sql, const Params& params = {});
// The ID the next row inserted into the table would get now; 1 for a table without sequence
// row; 0 after its box on failure. Only a look: the ID a row got is UnitOfWork::LastInsertID.
int64_t GetNextAutoIncIDForTable(int64_t connection, const QString& table);

// Whether the file has the table (its name compared without regard to case); nothing, without a
// box, when the file could not be asked.
std::optional<bool> HasTable(int64_t connection, const QString& table);

// Column 0 of every row, as a set of IDs; nothing, without a box, when the query fails.
std::optional<std::set<int64_t>> IdSet(int64_t connection, const QString& sql,
                                       const Params& params = {});

// Runs the statements like DBExec but without a box; false on failure (EngineError tells why).
bool ExecSilently(int64_t connection, const QString& sql, const Params& params = {},
                  int64_t* changed = nullptr);

// Runs the statements of a script (no parameters: values are literals) in one transaction.
// True after the commit; false, after its box and a rollback, when anything failed.
bool ExecScript(int64_t connection, const QString& script);

// One statement with its own parameters.
struct Statement {
    QString sql;
    Params params;
};
// Runs the statements in one transaction on an open connection, as ExecScript does: true after
// the commit; false after its box and a rollback when a statement failed.
bool ExecInTransaction(int64_t connection, const std::vector<Statement>& statements);

// ---- loaders ----

// (The combo box loaders are in foundation/ui/db_combos.h.)
// "select ID, <column> from <table> order by <orderBy>" into the list; its size, 0 on failure.
int64_t LoadStringsFromTable(int64_t connection, const QString& table, const QString& column,
                             const QString& orderBy, std::vector<IDTextEntry>& list);

// The AuditColumns ID of an audited table and column (names without regard to case); 0 when
// the pair is not audited.
int64_t AuditColumnID(const QString& table, const QString& column);
// One AuditLog row on DBLib::MainConnection; false when the pair is not audited or the
// insert failed.
bool WriteAuditLog(int64_t recordId, const QString& table, const QString& column,
                   const QString& oldContent, const QString& newContent, const QString& timestamp,
                   const QString& userName);

// ---- quoting for script literals ----

QString SQLQuote(const QString& text);
QString SQLStringOrNull(const QString& text);
QString ReplaceQuotes(const QString& text);

// ---- identity and login ----

// The tables a file of ours has (the engine's own not counted): at least those of the oldest
// file the program can bring up to date, at most those of a new file.
struct ExpectedTables {
    QStringList required;
    QStringList known;
};

// Whether a read that fails shows its own box, or leaves the telling to the caller.
enum class FailureBox { Shown, Silent };
// True when the file has the application id, the user_version, every required table and no table
// that is not known (names compared without regard to case). A query that fails shows its box
// when asked to, except one that fails because another program holds the file (IsBusy tells
// the caller so).
bool CheckDatabaseIdentity(int64_t connection, int64_t expectedApplicationId,
                           int64_t expectedUserVersion, const ExpectedTables& expectedTables,
                           FailureBox failureBox = FailureBox::Shown);
// Opens the lent database (foundation/database.h) under MainConnection and leaves it open. True
// when an active therapist has this user name (exactly) and password.
bool Authenticate(const QString& userName, const QString& password);

// ---- the unit of work ----

// One unit of work on a numbered connection, the way every caller talks to the file:
//
//     DBLib::UnitOfWork work({"Main", "SwitchLanguage"});   // MainConnection, the lent file
//     if (!work.Open())          // reported: "Error opening database: " + the file
//         return;
//     if (!work.Begin() || work.Exec(sql, params) != 1) { work.Fail(message); return; }
//     const int64_t id = work.LastInsertID();   // the ID this insert gave, inside the work
//     if (!work.Commit()) { work.Fail(message); return; }
//
// At scope exit a transaction begun here and not committed is rolled back, and the connection
// is closed, unless Keep() was called (the login check leaves it open for the next unit).
// Reports name the Origin's module and procedure and the line of the call that reports.
class UnitOfWork {
public:
    enum class Opening {
        Fresh,     // opens the number anew, closing what it held
        ReuseOpen, // the caller's connection when the number is open, else one of its own
        ReadOnly,  // opens the number anew on a file that must not change (a chosen backup)
    };

    // The ordinary connection: MainConnection on the lent database (foundation/database.h).
    explicit UnitOfWork(Lib::Origin origin, Opening opening = Opening::Fresh);
    UnitOfWork(int64_t connection, const QString& path, Lib::Origin origin,
               Opening opening = Opening::Fresh);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // False after the report (Shared, DBOpenError) with the file as detail, not fatal.
    bool Open(std::source_location where = std::source_location::current());
    // False without a report: the caller reports in its own words (Report).
    bool TryOpen();
    bool IsOpen() const;
    int64_t Connection() const { return connection_; }
    const QString& Path() const { return path_; }

    // "begin immediate transaction", "commit transaction": false after the helper's box. A begin
    // that got the lock on a file a restore has replaced since the unit opened it rolls back and
    // is false without a box (Replaced).
    bool Begin();
    bool Commit();
    // Rolls back a transaction begun here (nothing when none is open).
    void Rollback();

    // DBExec on this connection: the rows changed, -1 after the helper's box (held back for a
    // failure with a plain reason, which the unit's report tells: ShowDatabaseErrorBeforeReport;
    // none for a busy file after TellBusyInPlainWords).
    int64_t Exec(const QString& sql, const Params& params = {});
    // The row ID of the latest insert on this connection.
    int64_t LastInsertID() const;
    // The statement given to Exec last (the detail of a failure report).
    const QString& LastStatement() const { return lastSql_; }
    // From here on a statement that fails because another connection kept the file busy past
    // the busy timeout shows no box: the caller tells the person in plain words (IsBusy), since
    // that is no fault of the file. Any other failure shows its box as before.
    void TellBusyInPlainWords() { busyTold_ = true; }
    bool TellsBusyInPlainWords() const { return busyTold_; }

    // The database failure report with the Origin's names and the calling line.
    void Report(const QString& message, const QString& detail,
                Lib::Ending ending = Lib::Ending::Continue,
                std::source_location where = std::source_location::current()) const;
    // Rolls back, then reports the last statement under the message (no statement when the
    // failure has a plain reason, DBLib::FailureReason).
    void Fail(const QString& message, std::source_location where = std::source_location::current());

    // Leaves the connection open at scope exit (an open transaction is still rolled back).
    void Keep() { keep_ = true; }

    // Whether a statement of this unit met a file a restore replaced since the connection was
    // opened (Begin looks, once it holds the lock): nothing was written. Its report, or else the
    // end of the unit, tells it in plain words (TellReplaced), not as a fault.
    bool Replaced() const { return replaced_; }

private:
    int64_t connection_;
    QString path_;
    Lib::Origin origin_;
    Opening opening_;
    bool open_ = false;
    bool owned_ = false;
    bool begun_ = false;
    bool keep_ = false;
    bool busyTold_ = false;
    bool replaced_ = false;
    QString lastSql_;
};

} // namespace DBLib
