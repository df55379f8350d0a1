#pragma once

// A fresh database file made by the program's own creation code.

#include "support/fixtures.h"

#include "foundation/database.h"
#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace TestSupport {

// Creates a new database file in a fresh folder of the temporary home with
// MakeDB::CreateDatabase. Returns its path; empty when the creation failed.
QString CreateTestDatabase(const QString& fileName = QStringLiteral("Tandrevo.DB3"));

// Runs SQL on a connection of its own (for preparing test data and reading it back without
// going through the code under test); fails the test on an error.
void ExecTestSQL(const QString& sql);
// Column 0 of the first row of a query on a connection of its own ("" when no row).
QString QueryTestValue(const QString& sql, const DBLib::Params& params = {});
// Runs one statement with bound parameters on a connection of its own; the ID of the row it
// inserted (0, and a test failure, when it failed). The builders of support/seed.h use it.
int64_t ExecTestInsert(const QString& sql, const DBLib::Params& params = {});
// The number of rows of the table that meet the condition (every row without one).
int64_t CountRows(const QString& table, const QString& where = {});
// The highest ID of the table (0 when it is empty).
int64_t LastID(const QString& table);
// Every row of a table with every column, one line per row in ID order (to show that nothing
// was written).
QString TableSnapshot(const QString& table);

// Gives the file at the test's database the shape of a file made before invoices kept the
// tax they were issued with: InvoiceHeaders without TaxRate and TaxName (their values go).
void MakeOldInvoiceShape();
// The shape of the file at the test's database: every table with its columns (name, type,
// not null, default, key) in order, then every index and trigger by name, one line each.
QString SchemaShape();

// Gives the file at the test's database what the build before added to every file at its first
// start, a twentieth table of the invoices left without their PDF, holding the numbers.
void MakeLastBuildsUnwrittenTable(const std::vector<int64_t>& numbers);
// The invoices recorded as left without their PDF as the file at the test's database keeps them
// (the numbers of their row of Settings, smallest first, without the times of their runs:
// "2,3"), "" when none are.
QString RecordedUnwritten();

// Inserts a row into the table that refers to `id` through the column; the table's other
// columns that must hold something get a placeholder (checks are off for this statement).
void InsertReferringRow(const QString& table, const QString& column, int64_t id);

// Damages the database file at the test's database where its rows stay readable: a byte of
// the index that keeps the Settings keys unique is flipped, so the engine's integrity check
// finds that index out of step with the rows. False when that could not be done.
bool DamageSettingsIndex();

// Damages the database file at the test's database in the rows of a table: four bytes at the
// offset into one of the table's leaf pages (0: the first, in the file's order) are changed.
// False when that could not be done.
bool DamageRowsPage(const QString& table, int offset, int leaf = 0);

// Reads the AuditColumns table into the lent database, as the program does at start.
void LoadAuditColumnMap();

// The lent settings stored into the test's database as the settings window stores them, the
// key's row then given the value as a hand or another program may have written it, and the
// settings loaded from the file as the start-up loads them.
void LoadSettingsWithRow(const QString& key, const QString& value);

// Another program holding the database file: a connection of its own in an exclusive
// transaction, which no other connection can read past. Rolled back and closed at the end.
class ExclusiveHolder {
public:
    explicit ExclusiveHolder(const QString& path);
    ~ExclusiveHolder();
    ExclusiveHolder(const ExclusiveHolder&) = delete;
    ExclusiveHolder& operator=(const ExclusiveHolder&) = delete;
    bool IsHeld() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// A restore in a second copy of the program: a copy of the file `from` is put in the database's
// place as the restore puts a backup there, by a rename, while the connections open here keep
// the file they opened. True when it is in place.
bool RestoredElsewhere(const QString& database, const QString& from);

// Another program in the middle of a transaction of its own on the file, begun by the statements
// given: "begin immediate" holds the write lock, so no other connection can begin writing;
// "begin; select ..." holds the file as read, so no other connection can commit. Rolled back and
// closed at the end.
class HeldTransaction {
public:
    HeldTransaction(const QString& path, const char* statements);
    ~HeldTransaction();
    HeldTransaction(const HeldTransaction&) = delete;
    HeldTransaction& operator=(const HeldTransaction&) = delete;
    bool IsHeld() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

// While it lives, no connection opened meanwhile may read the one column: every statement that
// reads it fails, all others run. One at a time.
class UnreadableColumn {
public:
    UnreadableColumn(const char* table, const char* column);
    ~UnreadableColumn();
    UnreadableColumn(const UnreadableColumn&) = delete;
    UnreadableColumn& operator=(const UnreadableColumn&) = delete;
};

// ProgramTest with a fresh database at the test's database; every connection is closed
// after the test.
class DatabaseTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens DBLib::MainConnection on the test database (asserting success).
    void OpenDatabase();
    QString databaseFile;
};

} // namespace TestSupport
