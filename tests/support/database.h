#pragma once

// A fresh database file made by the program's own creation code.

#include "support/fixtures.h"

#include <QString>

namespace TestSupport {

// Creates a new database file in a fresh folder of the temporary home with
// MakeDB::CreateDatabase and points AppState.DatabaseFile at it. Returns its path; empty when
// the creation failed.
QString CreateTestDatabase(const QString& fileName = QStringLiteral("Tandrevo.DB3"));

// Runs SQL on a connection of its own (for preparing test data and reading it back without
// going through the code under test); fails the test on an error.
void ExecTestSQL(const QString& sql);
// Column 0 of the first row of a query on a connection of its own ("" when no row).
QString QueryTestValue(const QString& sql);

// ProgramTest with a fresh database at AppState.DatabaseFile; every connection is closed
// after the test.
class DatabaseTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens AppState.DatabaseNumber on the test database (asserting success).
    void OpenDatabase();
    QString databaseFile;
};

} // namespace TestSupport
