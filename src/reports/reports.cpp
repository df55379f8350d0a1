/*
 * Keeps the report producers' page state in one global record that InitDefaults resets.
 */
#include "reports/reports.h"
#include "foundation/records.h"

ReportStateRecord ReportState;

namespace Reports {

void InitDefaults()
{
    // Resets every field, the record counter too, before the metadata texts are set.
    ReportState = ReportStateRecord{};
    ReportState.Creator = QStringLiteral("Tandrevo PDF writer");
    ReportState.Author = ProgramInfo().MakerName;
    ReportState.Subject = QStringLiteral("PDF Report");
    ReportState.Keywords = QStringLiteral("PDF, Report, ") + ProgramInfo().ProductName;
}

} // namespace Reports
