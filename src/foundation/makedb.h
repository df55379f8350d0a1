#pragma once

// The schema of the database file and the creation of a new one.

#include <QString>

#include <cstdint>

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

// SQL appended to the creation script inside its transaction (empty unless a caller sets it).
extern QString ExtraCreationSQL;

// The whole creation script for the account; a new salt every call.
QString CreationScript(const InitialAccount& account);
QString CreationScript();

// Creates a new database file at the path (refused when a file of that name exists) and builds
// it; a failed creation leaves no file behind. False after its "Database error" box.
bool CreateDatabase(const QString& path);

// Adds the indexes that files made by earlier versions lack, on an open connection. Silent:
// false when the file could not take them (read-only, held by another program), which costs
// speed only.
bool AddMissingIndexes(int64_t connection);

// The changes a file made by an earlier version needs before this one can use it, run in this
// order on an open connection after its identity check; each leaves a file that has it alone.
// The first: invoice headers keep the tax rate and tax name they were issued with (TaxRate,
// TaxName), added in one transaction. False, with the file unchanged, when it could not be done.
bool AddInvoiceTax(int64_t connection);

} // namespace MakeDB
