#pragma once

// Small services of the main window's files: the database connection of a unit of work and
// the shared formats.

#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>

namespace Main::Support {

// Money text of the DecimalSeparator setting (1,234.50 or 1.234,50).
QString Money(int64_t cents);
// The plain text of a stored (scrambled) text.
QString Decode(const QString& stored);

// The ordinary connection (DatabaseNumber) for one unit of work: the caller's when it holds
// one open, else opened here and closed again at the end of the unit.
class Connection {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool Open(); // false when the file cannot be opened
    bool IsOpen() const;
    QString LastError() const;

private:
    bool owned_ = false;
};

// A query on the ordinary connection.
class Query : public DBLib::Query {
public:
    Query(Connection&, const QString& sql, const DBLib::Params& params = {});
};

} // namespace Main::Support
