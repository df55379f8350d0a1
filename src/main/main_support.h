#pragma once

// Small services of the main window's files: reading the database and the shared formats.

#include <QString>

#include <cstdint>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace Main::Support {

// Money text of the DecimalSeparator setting (1,234.50 or 1.234,50).
QString Money(int64_t cents);
// The plain text of a stored (scrambled) text.
QString Decode(const QString& stored);

// A read connection to the database file for one unit of work.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool Open();  // false when the file cannot be opened
    bool IsOpen() const { return db_ != nullptr; }
    QString LastError() const;
    sqlite3* Handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// One query read row by row.
class Query {
public:
    Query(Connection& connection, const QString& sql);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    bool IsValid() const { return stmt_ != nullptr; }
    void Bind(int index, const QString& text);  // 0-based
    bool Next();
    int ColumnCount() const;
    QString Text(int column) const;
    int64_t Integer(int column) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
};

} // namespace Main::Support
