#pragma once

// The schema of the database file and the creation of a new one.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace MakeDB {

// The initial account of a new database: its user name and password.
struct InitialAccount {
    QString userName;
    QString password;
};

// The account a new database gets: TANDREVO_INITIAL_USER and TANDREVO_INITIAL_PASSWORD from
// the environment when set, else "tulip" for both.
InitialAccount ConfiguredInitialAccount();
// The account that the last successful CreateDatabase of this run gave its file (empty texts
// when none was created), so the first-run notice can tell it.
InitialAccount InitialAccountUsed();

// What one statement of a schema step makes, by which a file shows that it has it.
struct SchemaObject {
    enum class Kind { Table, Index, Trigger, Column };
    Kind kind;
    QString table; // the table it belongs to; for a table, its own name
    QString name;
};

// A table's column map as the schema knows it: the columns its rows are read by and the names
// of its audited-column rows (AuditColumns), in their order.
struct MappedTable {
    QString table;
    QStringList columns;
    QStringList audited;
};

// The schema's view of a column map (foundation/column_map.h).
template <class Map> MappedTable MappedTableOf(const Map& map)
{
    MappedTable mapped{map.Table(), {}, map.AuditedNames()};
    for (const auto& column : map.ReadColumns())
        mapped.columns << QString::fromLatin1(column.name);
    return mapped;
}

// One step of the schema: its name, the statements it runs and what they make (a file that has
// all of that has the step), and the column maps of the tables it brings, whose audited names
// are the file's audited-column rows.
struct SchemaStep {
    QString name;
    std::vector<SchemaObject> makes;
    QStringList statements;
    std::vector<MappedTable> maps = {};
};

// The schema as the ordered steps that build it, each only adding to what the ones before made:
// a new file runs them all, a file of an earlier version the ones it lacks. The first step is
// the file as first released; a file without it is none of ours.
const std::vector<SchemaStep>& SchemaSteps();
// A table an earlier version made that the file no longer keeps: a file has the tables of the
// first step and no more, which is how other programs and older versions know it. The upgrade
// drops it after the statements that carry its rows into the tables that stay, in one
// transaction; they are read on the held file (nothing when it could not be read).
struct RetiredTable {
    QString name;
    std::function<std::optional<QStringList>(int64_t connection)> carryOver;
};
const std::vector<RetiredTable>& RetiredTables();
// A step of the statements (CREATE TABLE, CREATE [UNIQUE] INDEX, CREATE TRIGGER, ALTER TABLE
// ... ADD COLUMN), with what they make read from their text; line ends as a file keeps them.
SchemaStep MakeStep(const QString& name, const QStringList& statements,
                    std::vector<MappedTable> maps = {});
// The trigger that stamps a row's Modified_On when an update writes one of the table's columns
// (named UT_<table>_<column>_<column>..., after every column it stamps, so no two sets meet). A
// step that adds columns to a table adds one for them: a trigger's list of columns is fixed when
// it is made, and a column outside every list leaves the stamp as it was.
QString StampTrigger(const QString& table, const QStringList& columns);
// The statement with the line ends a file keeps (CR LF): the engine stores a statement's text as
// it was run, so a new file and an upgraded one hold the same lines only when both ran the same.
QString WithFileLineEnds(QString statement);
// The tables a step makes, in creation order.
QStringList TablesOf(const SchemaStep& step);
// The tables of a file of the steps (a new file unless told), in creation order.
QStringList SchemaTables(const std::vector<SchemaStep>& steps = SchemaSteps());
// The column maps the steps name, step by step in their order: the file's audited-column rows
// are their audited names, numbered in this order in a new file.
std::vector<MappedTable> SchemaMaps(const std::vector<SchemaStep>& steps = SchemaSteps());

// A table's columns as the steps give them: those its creating statement names, which a file
// with the table has, and those later steps add to it, which a file may lack until the upgrade.
struct TableColumns {
    QString table;
    QStringList created;
    QStringList added;
};
// Every table the steps make, in creation order, with its columns.
std::vector<TableColumns> SchemaColumns(const std::vector<SchemaStep>& steps = SchemaSteps());

// The creation script for the account: the first `stepCount` of the steps (every step unless
// told; fewer give a file of an earlier version), the first rows after the first step, each
// step's audited-column rows after it, and the file's identity numbers. A new salt every call. The
// extra SQL is run inside its transaction, after everything else.
QString CreationScript(const InitialAccount& account,
                       size_t stepCount = std::numeric_limits<size_t>::max(),
                       const QString& extraSQL = QString(),
                       const std::vector<SchemaStep>& steps = SchemaSteps());
QString CreationScript();

// Creates a new database file at the path (refused when a file of that name exists) and builds
// it; a failed creation leaves no file behind. False after its "Database error" box. The extra
// SQL is appended to the creation script (a test makes the creation fail with it).
bool CreateDatabase(const QString& path, const QString& extraSQL = QString());

// What marks a file as ours: its application_id and its user_version.
inline constexpr int64_t ExpectedApplicationID = 1002;
inline constexpr int64_t ExpectedVendorID = 140258;

// True when the file open on the connection is one of ours that the steps can bring up to date:
// our application id and user_version, every table of the first step, no table that no step
// makes but a retired one, and each table's columns those the steps give it, a later step's
// missing only where that step can still add them, none of its columns being there yet (names
// compared without regard to case). After its box when the file cannot be read, unless another
// program holds it.
bool CheckIdentity(int64_t connection, const std::vector<SchemaStep>& steps = SchemaSteps());
// The same without a box of its own when the file cannot be read: for a caller whose own
// report names the file and gives the engine's words.
bool CheckIdentitySilently(int64_t connection);
// True when the file open on the connection is one of ours made by a later version of the
// program, which these steps cannot take: our application id and user_version, every table and
// column the steps make, and besides a table or a column that no step makes (a retired table
// aside). Silent.
bool IsOfALaterVersion(int64_t connection, const std::vector<SchemaStep>& steps = SchemaSteps());

// Runs the steps that the file open on the connection lacks, in order, each in a transaction of
// its own, then adds the audited-column rows of the steps' maps that the file lacks (its rows
// keep their IDs: the audit log refers to them; a file without any keeps its audit off), and
// retires the retired tables the file has; a file that has it all is not written to.
// Silent: false when a step or the rows could not be written (read-only, held by another
// program, a half-made step); that step is rolled back, the steps before it stay. A retired
// table that cannot be dropped stays, and the upgrade counts as done: the file works with it
// (its rows are read where it is), and the next upgrade that can write retires it.
bool UpgradeFile(int64_t connection, const std::vector<SchemaStep>& steps = SchemaSteps());

} // namespace MakeDB
