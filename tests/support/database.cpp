#include "support/database.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/records.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace TestSupport {

namespace {

// A connection that does not go through DBLib, so tests see the file as it is.
struct DirectConnection {
    sqlite3* db = nullptr;
    DirectConnection() {
        if (sqlite3_open_v2(QFile::encodeName(AppState.DatabaseFile).constData(), &db,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << AppState.DatabaseFile.toStdString();
        sqlite3_busy_timeout(db, 20000);
    }
    ~DirectConnection() { sqlite3_close_v2(db); }
};

} // namespace

QString CreateTestDatabase(const QString& fileName) {
    static int counter = 0;
    const QString folder = MakeFolder(QStringLiteral("db%1").arg(++counter));
    const QString path = QDir(folder).filePath(fileName);
    if (!MakeDB::CreateDatabase(path))
        return {};
    AppState.DatabaseFile = path;
    return path;
}

void ExecTestSQL(const QString& sql) {
    DirectConnection connection;
    char* error = nullptr;
    if (sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr, &error) !=
        SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
}

QString QueryTestValue(const QString& sql) {
    DirectConnection connection;
    sqlite3_stmt* stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(connection.db, sql.toUtf8().constData(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "query failed: " << sql.toStdString() << ": "
                      << sqlite3_errmsg(connection.db);
        return {};
    }
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

void DatabaseTest::SetUp() {
    ProgramTest::SetUp();
    databaseFile = CreateTestDatabase();
    ASSERT_FALSE(databaseFile.isEmpty()) << "the test database could not be created";
    ASSERT_TRUE(desktop->boxes.empty());
}

void DatabaseTest::TearDown() {
    DBLib::CloseAllDatabases();
}

void DatabaseTest::OpenDatabase() {
    ASSERT_TRUE(DBLib::OpenDatabase(AppState.DatabaseNumber, AppState.DatabaseFile));
}

} // namespace TestSupport
