/*
 * Helpers that read, write, damage or lock the current test database through raw sqlite3
 * connections of their own, next to DBLib's. Most open a DirectConnection for one call and close
 * it again. So nothing stays open between calls except the holders, which keep a connection and a
 * transaction until they are destroyed. UnreadableColumn works through an automatic extension, so
 * it affects only connections opened after it is made. DatabaseTest sets up a fresh database file
 * for each test and closes every DBLib database after it.
 */
#include "support/database.h"
#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_loader.h"
#include "foundation/settings_store.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace TestSupport {

namespace {

// A connection that does not go through DBLib, so tests see the file as it is.
struct DirectConnection {
    // Opens the file read-write without SQLITE_OPEN_CREATE, so a missing file fails. That failure
    // is recorded as a non-fatal test failure and the caller goes on with whatever handle sqlite3
    // left.
    sqlite3* db = nullptr;
    DirectConnection()
    {
        if (sqlite3_open_v2(QFile::encodeName(DBLib::Current().Path()).constData(), &db,
                            SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << DBLib::Current().Path().toStdString();
        // Waits up to 20 s for a lock held by the program's own connection instead of failing at
        // once with SQLITE_BUSY.
        sqlite3_busy_timeout(db, 20000);
    }
    ~DirectConnection() { sqlite3_close_v2(db); }
};

// SQLite numbers parameters from 1, so params[0] binds to the first `?`. SQLITE_TRANSIENT makes
// SQLite copy the text, which it must, because `utf8` dies at the end of its case block.
void Bind(sqlite3_stmt* stmt, const DBLib::Params& params)
{
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const DBLib::Value& value = params[i];
        switch (value.kind()) {
        case DBLib::Value::Kind::Text: {
            const QByteArray utf8 = value.text().toUtf8();
            sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case DBLib::Value::Kind::Integer:
            sqlite3_bind_int64(stmt, index, value.integer());
            break;
        case DBLib::Value::Kind::Null:
            sqlite3_bind_null(stmt, index);
            break;
        }
    }
}

} // namespace

QString CreateTestDatabase(const QString& fileName)
{
    // Each call gets a new folder (db1, db2, …), so a second database in one test never overwrites
    // the first.
    static int counter = 0;
    const QString folder = MakeFolder(QStringLiteral("db%1").arg(++counter));
    const QString path = QDir(folder).filePath(fileName);
    if (!MakeDB::CreateDatabase(path))
        return {};
    return path;
}

void ExecTestSQL(const QString& sql)
{
    DirectConnection connection;
    char* error = nullptr;
    // sqlite3_exec runs each statement of the text in turn and stops at the first error. The
    // message it allocates must be freed with sqlite3_free.
    if (sqlite3_exec(connection.db, sql.toUtf8().constData(), nullptr, nullptr, &error) !=
        SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": " << (error ? error : "");
        sqlite3_free(error);
    }
}

// Gives the first column of the first row as text. A missing row, a NULL value and a failed
// prepare all give an empty string, which toLongLong turns into 0 for CountRows and LastID.
QString QueryTestValue(const QString& sql, const DBLib::Params& params)
{
    DirectConnection connection;
    sqlite3_stmt* stmt = nullptr;
    QString value;
    if (sqlite3_prepare_v2(connection.db, sql.toUtf8().constData(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "query failed: " << sql.toStdString() << ": "
                      << sqlite3_errmsg(connection.db);
        return {};
    }
    Bind(stmt, params);
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return value;
}

void LoadSettingsWithRow(const QString& key, const QString& value)
{
    {
        DBLib::UnitOfWork work({QStringLiteral("Test"), QStringLiteral("StoreSettings")});
        ASSERT_TRUE(work.Open());
        ASSERT_TRUE(Settings::StoreSettings(work.Connection(), Settings::Current()));
    }
    ExecTestInsert(QStringLiteral("update Settings set ValueStr = ? where KeyStr = ?"),
                   {DBLib::Value::Text(value), DBLib::Value::Text(key)});
    ASSERT_EQ(QueryTestValue(QStringLiteral("select ValueStr from Settings where KeyStr = ?"),
                             {DBLib::Value::Text(key)}),
              value);
    // Only now does the program read the changed row back into its settings.
    Main::LoadSettings();
}

int64_t CountRows(const QString& table, const QString& where)
{
    // `table` and `where` are pasted into the SQL text; an empty `where` counts every row.
    return QueryTestValue(QStringLiteral("select count(*) from ") + table +
                          (where.isEmpty() ? QString() : QStringLiteral(" where ") + where))
        .toLongLong();
}

int64_t LastID(const QString& table)
{
    // max(ID) is NULL on an empty table, which comes back as 0.
    return QueryTestValue(QStringLiteral("select max(ID) from ") + table).toLongLong();
}

// Rows are ordered by ID, with columns joined by '|' and rows by newlines. NULL shows as "<null>":
// a row 3, 'A', NULL gives "3|A|<null>". An empty table gives an empty string.
QString TableSnapshot(const QString& table)
{
    DirectConnection connection;
    sqlite3_stmt* stmt = nullptr;
    const QString sql = QStringLiteral("select * from %1 order by ID").arg(table);
    if (sqlite3_prepare_v2(connection.db, sql.toUtf8().constData(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "query failed: " << sql.toStdString();
        return {};
    }
    QStringList rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QStringList columns;
        for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            columns << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
        }
        rows << columns.join(QLatin1Char('|'));
    }
    sqlite3_finalize(stmt);
    return rows.join(QLatin1Char('\n'));
}

void MakeOldInvoiceShape()
{
    ExecTestSQL(QStringLiteral("ALTER TABLE InvoiceHeaders DROP COLUMN TaxName; "
                               "ALTER TABLE InvoiceHeaders DROP COLUMN TaxRate"));
}

void MakeLastBuildsUnwrittenTable(const std::vector<int64_t>& numbers)
{
    // IF NOT EXISTS lets a second call add numbers to the same table. InvoiceNumber is UNIQUE, so
    // a number already there fails its insert and adds a test failure.
    ExecTestSQL(QStringLiteral("CREATE TABLE IF NOT EXISTS UnwrittenInvoices (\r\n"
                               "    ID INTEGER PRIMARY KEY AUTOINCREMENT,\r\n"
                               "    InvoiceNumber INTEGER UNIQUE NOT NULL REFERENCES "
                               "InvoiceHeaders (InvoiceNumber)\r\n)"));
    for (const int64_t number : numbers)
        ExecTestSQL(QStringLiteral("INSERT INTO UnwrittenInvoices (InvoiceNumber) VALUES (%1)")
                        .arg(number));
}

// Keeps only the items that read as numbers, sorted, so the order of writing does not matter.
// "7,run,3" gives "3,7", and a missing key gives "".
QString RecordedUnwritten()
{
    const QString stored = QueryTestValue(QStringLiteral(
        "select ifnull((select ValueStr from Settings where KeyStr = 'UnwrittenInvoiceNumbers'), "
        "'')"));
    std::vector<int64_t> numbers;
    // What reads as no number marks a run (its time, what stood under its names).
    for (const QString& item : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int64_t value = item.toLongLong(&number);
        if (number)
            numbers.push_back(value);
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList texts;
    for (const int64_t number : numbers)
        texts << QString::number(number);
    return texts.join(QLatin1Char(','));
}

// One line per table in name order, each column as "name type notnull default pk". After that
// comes one line per index or trigger as "type name on table", so two schemas can be compared as
// text.
QString SchemaShape()
{
    const QString tables = QueryTestValue(QStringLiteral(
        "select group_concat(line, char(10)) from (select m.name || ': ' || (select "
        "group_concat(p.name || ' ' || p.type || ' ' || p.\"notnull\" || ' ' || "
        "ifnull(p.dflt_value, '-') || ' ' || p.pk, ', ') from pragma_table_info(m.name) p) "
        "as line from sqlite_master m where m.type = 'table' order by m.name)"));
    const QString others = QueryTestValue(
        QStringLiteral("select group_concat(line, char(10)) from (select type || ' ' || name || "
                       "' on ' || tbl_name as line from sqlite_master where type in ('index', "
                       "'trigger') order by name)"));
    return tables + QLatin1Char('\n') + others;
}

void InsertReferringRow(const QString& table, const QString& column, int64_t id)
{
    // A second DBLib connection under its own handle, so the main connection's state is left
    // alone.
    const int64_t db = 77;
    ASSERT_TRUE(DBLib::OpenDatabase(db, DBLib::Current().Path()));
    QStringList columns{column};
    QStringList values{QString::number(id)};
    {
        DBLib::Query info(db, QStringLiteral("select name, \"notnull\", dflt_value, pk from "
                                             "pragma_table_info('%1')")
                                  .arg(table));
        while (info.Next())
            if (info.Integer(1) && info.IsNull(2) && !info.Integer(3) && info.Text(0) != column) {
                columns << info.Text(0);
                values << QStringLiteral("1");
            }
    }
    // Switches off CHECK constraints on this connection only, so the placeholder 1s are not
    // refused by them.
    ASSERT_TRUE(DBLib::ExecSilently(db, QStringLiteral("pragma ignore_check_constraints = 1")));
    ASSERT_TRUE(DBLib::ExecSilently(db, QStringLiteral("insert into %1 (%2) values (%3)")
                                            .arg(table, columns.join(','), values.join(','))))
        << DBLib::EngineError(db).toStdString();
    DBLib::CloseDatabase(db);
}

// The three rows make sure the index has entries. Page numbers start at 1, so page * size - 1 is
// the last byte of the index's root page. With page 5 and size 4096, that is byte 20479, which is
// flipped with a fixed mask. It returns false when no index page is found or the file won't open.
bool DamageSettingsIndex()
{
    ExecTestSQL("insert into Settings (KeyStr, ValueStr) values ('DamageA', '1'), "
                "('DamageB', '2'), ('DamageC', '3')");
    const qint64 page = QueryTestValue("select rootpage from sqlite_master where type = "
                                       "'index' and tbl_name = 'Settings'")
                            .toLongLong();
    const qint64 size = QueryTestValue("pragma page_size").toLongLong();
    QFile file(DBLib::Current().Path());
    if (page <= 0 || size <= 0 || !file.open(QIODevice::ReadWrite))
        return false;
    const qint64 at = page * size - 1;
    char byte = 0;
    return file.seek(at) && file.getChar(&byte) && file.seek(at) &&
           file.putChar(static_cast<char>(byte ^ 0x55));
}

bool DamageRowsPage(const QString& table, int offset, int leaf)
{
    // `leaf` is a zero-based position among the table's leaf pages in page order.
    const qint64 page = QueryTestValue("select pageno from dbstat where name = ? and pagetype = "
                                       "'leaf' order by pageno limit 1 offset ?",
                                       {DBLib::Value::Text(table), DBLib::Value::Integer(leaf)})
                            .toLongLong();
    const qint64 size = QueryTestValue("pragma page_size").toLongLong();
    QFile file(DBLib::Current().Path());
    // For page 3, size 4096 and offset 100, the four bytes start at 8292. If fewer than four bytes
    // can be read, the function returns false and writes nothing.
    const qint64 at = (page - 1) * size + offset;
    if (page <= 0 || size <= 0 || !file.open(QIODevice::ReadWrite) || !file.seek(at))
        return false;
    QByteArray bytes = file.read(4);
    for (char& byte : bytes)
        byte = static_cast<char>(byte ^ 0x5a);
    return bytes.size() == 4 && file.seek(at) && file.write(bytes) == 4;
}

void LoadAuditColumnMap()
{
    std::map<QString, int64_t> columns;
    DirectConnection connection;
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(connection.db,
                                 "select ID, TableName, ColumnName from AuditColumns", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Keys are "table-column" in lower case: Clients and Fee1 give "clients-fee1". Two rows
        // that differ only in letter case keep the later ID.
        const QString key =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1))) +
            QLatin1Char('-') +
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
        columns[key.toLower()] = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    DBLib::Current().SetAuditColumns(std::move(columns));
}

// Returns the rowid of this statement's insert, because the connection is new and has made no
// other insert. It returns 0 on failure or when the statement inserted nothing.
int64_t ExecTestInsert(const QString& sql, const DBLib::Params& params)
{
    DirectConnection connection;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(connection.db, sql.toUtf8().constData(), -1, &stmt, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": "
                      << sqlite3_errmsg(connection.db);
        return 0;
    }
    Bind(stmt, params);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        ADD_FAILURE() << "SQL failed: " << sql.toStdString() << ": "
                      << sqlite3_errmsg(connection.db);
        return 0;
    }
    return sqlite3_last_insert_rowid(connection.db);
}

ExclusiveHolder::ExclusiveHolder(const QString& path)
{
    // No busy timeout is set here, so BEGIN EXCLUSIVE fails at once if another connection holds a
    // lock, and `held_` stays false.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        return;
    held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

ExclusiveHolder::~ExclusiveHolder()
{
    if (held_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

bool RestoredElsewhere(const QString& database, const QString& from)
{
    const QString copy = database + QStringLiteral(".restoring");
    // QFile::copy won't overwrite an existing target, so any earlier copy is removed first. The
    // rename then puts the whole file in place in one step rather than writing over the database
    // bit by bit.
    QFile::remove(copy);
    return QFile::copy(from, copy) && std::rename(QFile::encodeName(copy).constData(),
                                                  QFile::encodeName(database).constData()) == 0;
}

HeldTransaction::HeldTransaction(const QString& path, const char* statements)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        return;
    // Held only if the statements succeed and leave a transaction open. "BEGIN; UPDATE …" holds,
    // while a text that ends with COMMIT holds nothing and has nothing to roll back.
    held_ = sqlite3_exec(db_, statements, nullptr, nullptr, nullptr) == SQLITE_OK &&
            !sqlite3_get_autocommit(db_);
}

HeldTransaction::~HeldTransaction()
{
    if (held_)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
}

namespace {

// Read by DenyColumn on every connection. The pointers are kept, not copied, so the strings must
// outlive the UnreadableColumn.
const char* deniedTable = nullptr;
const char* deniedColumn = nullptr;

int DenyColumn(void*, int action, const char* table, const char* column, const char*, const char*)
{
    // Only reads of that one table and column are refused. SQLITE_DENY makes the statement fail to
    // prepare with an authorization error.
    const bool denied = action == SQLITE_READ && table && column &&
                        std::strcmp(table, deniedTable) == 0 &&
                        std::strcmp(column, deniedColumn) == 0;
    return denied ? SQLITE_DENY : SQLITE_OK;
}

// Runs as an automatic extension on each connection opened afterwards, giving it the authorizer.
int InstallDenial(sqlite3* db, char**, const void*)
{
    sqlite3_set_authorizer(db, &DenyColumn, nullptr);
    return SQLITE_OK;
}

} // namespace

UnreadableColumn::UnreadableColumn(const char* table, const char* column)
{
    deniedTable = table;
    deniedColumn = column;
    // Connections that are already open keep reading the column.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&InstallDenial));
}

UnreadableColumn::~UnreadableColumn()
{
    // This clears every automatic extension registered in the process, not only this one.
    // Connections opened earlier keep their authorizer.
    sqlite3_reset_auto_extension();
}

void DatabaseTest::SetUp()
{
    ProgramTest::SetUp();
    databaseFile = CreateTestDatabase();
    ASSERT_FALSE(databaseFile.isEmpty()) << "the test database could not be created";
    UseDatabaseFile(databaseFile);
    // No box may stand after opening the database file; any box left here would be answered by the
    // test's own script.
    ASSERT_TRUE(desktop->boxes.empty());
}

void DatabaseTest::TearDown()
{
    // The base teardown runs first, while the databases are still open; only then are they closed.
    ProgramTest::TearDown();
    DBLib::CloseAllDatabases();
}

void DatabaseTest::OpenDatabase()
{
    ASSERT_TRUE(DBLib::OpenDatabase(DBLib::MainConnection, DBLib::Current().Path()));
}

} // namespace TestSupport
