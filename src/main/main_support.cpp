#include "main/main_support.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "foundation/records.h"

#include <QByteArray>

#include <sqlite3.h>


namespace Main::Support {

QString Money(int64_t cents) { return Lib::FormatCentsGrouped(cents); }

QString Decode(const QString& stored) { return Crypto::Decode(stored); }

Connection::Connection() = default;

Connection::~Connection()
{
    if (db_)
        sqlite3_close(db_);
}

bool Connection::Open()
{
    if (db_)
        return true;
    const QByteArray path = AppState.DatabaseFile.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 20000);
    return true;
}

QString Connection::LastError() const
{
    return db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
}

Query::Query(Connection& connection, const QString& sql)
{
    if (!connection.IsOpen())
        return;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.Handle(), text.constData(), static_cast<int>(text.size()),
                           &stmt_, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

Query::~Query()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void Query::Bind(int index, const QString& text)
{
    if (!stmt_)
        return;
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(stmt_, index + 1, bytes.constData(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
}

bool Query::Next()
{
    if (!stmt_ || failed_)
        return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        failed_ = true;
    return false;
}

int Query::ColumnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

QString Query::Text(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text)
        return {};
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
}

int64_t Query::Integer(int column) const { return sqlite3_column_int64(stmt_, column); }

} // namespace Main::Support
