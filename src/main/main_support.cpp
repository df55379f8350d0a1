#include "main/main_support.h"

#include "foundation/records.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>

namespace Main::Support {

QString Money(int64_t cents)
{
    const bool comma = SettingsRecord.DecimalSeparator == 1;
    const QChar decimalMark = comma ? QLatin1Char(',') : QLatin1Char('.');
    const QChar groupMark = comma ? QLatin1Char('.') : QLatin1Char(',');
    const bool negative = cents < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(cents)
                                        : static_cast<uint64_t>(cents);
    const QString whole = QString::number(magnitude / 100);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += groupMark;
        grouped += whole[i];
    }
    return (negative ? QStringLiteral("-") : QString()) + grouped + decimalMark +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

QString Decode(const QString& stored)
{
    if (stored.isEmpty())
        return {};
    QString reversed(stored);
    std::reverse(reversed.begin(), reversed.end());
    QByteArray bytes = QByteArray::fromBase64(reversed.toLatin1());
    if (!bytes.isEmpty() && bytes.back() == '\0')
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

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
