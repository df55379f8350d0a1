#pragma once

// The database report: the database's tables with their record counts and descriptions.

#include "documents/report_frame.h"

#include <QString>

#include <functional>
#include <vector>

// One table of the database as the database window lists it.
struct DatabaseTableEntry {
    QString TableName;
    QString RecordCount; // decimal; "-1" when the count failed
    QString Info;        // the table's description
};

namespace Reports {

// Writes the tables in list order; the selection text is not printed. True when written.
ReportOutput CreateDatabaseReport(const QString& file,
                                  const std::vector<DatabaseTableEntry>& tables,
                                  const QString& selection, const ReportContext& context);

// The database window's DB-Report: the report in the output folder, then the print outcome
// (status text through status and the viewer; no warning box).
Printed PrintDatabaseReport(const std::vector<DatabaseTableEntry>& tables,
                            const std::function<void(const QString&)>& status);

} // namespace Reports
