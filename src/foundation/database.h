#pragma once

// The database file of the run and its connections. Its owner (the start-up, or a test's
// fixture) creates it and lends it while it lives; the core's units of work that name no file
// work on the lent one.

#include "foundation/file_seen.h"
#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>
#include <map>

namespace DBLib {

// The numbered connections to the file: the ordinary one, and two more for reads that run
// beside it (an invoice's lines, a session's clients and providers).
inline constexpr int64_t MainConnection = 1234;
inline constexpr int64_t SecondConnection = 4321;
inline constexpr int64_t ThirdConnection = 0;

class Database {
public:
    Database() = default;
    explicit Database(QString path) : path_(std::move(path)) {}

    const QString& Path() const { return path_; }

    // The audited columns of the file: lower-case(table + "-" + column) -> AuditColumns.ID.
    const std::map<QString, int64_t>& AuditColumns() const { return auditColumns_; }
    void SetAuditColumns(std::map<QString, int64_t> columns) { auditColumns_ = std::move(columns); }

    // The file the program's windows read (DBLib::ProgramFile).
    const FileSeen& Seen() const { return seen_; }
    void SetSeen(FileSeen seen) { seen_ = std::move(seen); }

private:
    QString path_;
    FileSeen seen_;
    std::map<QString, int64_t> auditColumns_;
};

// The database lent last and still lent; one without a file while none is.
Database& Current();

// Lends a database from its owner to every layer while it lives: the start-up lends the run's,
// a test's fixture its own. A lending that ends leaves nothing lent, unless another was lent
// since.
class Lend {
public:
    explicit Lend(Database& database);
    ~Lend();
    Lend(const Lend&) = delete;
    Lend& operator=(const Lend&) = delete;

private:
    Database* database_;
};

} // namespace DBLib
