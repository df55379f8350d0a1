#pragma once

#include <QString>

#include <cstdint>
#include <source_location>

namespace Lib {

// Where a report comes from: the module and procedure names the box shows, and the source line
// of the statement that built it (taken where the Origin is written).
struct Origin {
    Origin(QString module, QString procedure,
           std::source_location where = std::source_location::current())
        : module(std::move(module)), procedure(std::move(procedure)),
          line(static_cast<int64_t>(where.line()))
    {
    }
    QString module;
    QString procedure;
    int64_t line = 0;
};

// What follows the box: the program goes on, or ends with exit code -1.
enum class Ending { Continue, Shutdown };

// The one box for unexpected failures, in two kinds. Blank parts are left out, and so is a line
// below 1. A report that ends the program (Ending::Shutdown) ends it with exit code -1.

// A failure of the database: the box adds the engine's last message and the database file. When
// that failure has a plain reason (DBLib::FailureReason: the file is read-only, the disk is
// full ...), the box opens with the reason in place of the advice to restart. A write into a
// file a restore replaced is no failure of it: DBLib::TellReplaced tells it in place of the box.
void ReportDatabaseError(const QString& message, const QString& detail, const Origin& origin,
                         Ending ending = Ending::Continue);
// Any other unexpected failure.
void ReportFailure(const QString& message, const QString& detail, const Origin& origin,
                   Ending ending = Ending::Continue);

} // namespace Lib
