/*
 * Draws the database report PDF. It writes one bold header row (table name, record count and
 * information), then one row per table entry. Each entry adds to ReportState.RecordCounter, which
 * the page footer prints. PrintDatabaseReport names the file from a language text and keeps it in
 * AppState.LastReportFile. It then runs the report and hands the outcome to ReportResult for the
 * status text and any messages.
 */
#include "reports/database_report.h"

#include "pdf/pdf.h"

namespace Reports {

bool CreateDatabaseReport(const QString& file, const std::vector<DatabaseTableEntry>& tables,
                          const QString& /*selection*/, const ReportContext& context)
{
    // Passing false installs the page header and footer, so every page shows the title and the
    // record count.
    if (!BeginReport(context.Text("Reports", "DatabaseReport"), false, context))
        return false;
    Pdf::AddPage("", "");
    SetDataFont("B");
    Cell(50, 5, context.Text("Reports", "TableName"), 0, "L", true);
    Gap();
    Cell(30, 5, context.Text("Shared", "Records"), 0, "R", true);
    Gap();
    // Width 0 runs this cell to the right margin, and ln 1 ends the line.
    Cell(0, 5, context.Text("Shared", "Information"), 1, "L", true);
    Pdf::Ln(5);

    SetDataFont("");
    for (const DatabaseTableEntry& table : tables) {
        Cell(50, 5, table.TableName, 0);
        Gap();
        Cell(30, 5, table.RecordCount, 0, "R");
        // The descriptions stand clear of the right-aligned counts.
        Pdf::SetX(Pdf::GetX() + 10);
        // Width 0 lets the information wrap over the rest of the line; the paragraph ends each of
        // its lines and leaves x at the left margin.
        Paragraph(0, 5, table.Info, "L");
        Pdf::Ln(5);
        // Counted as each row is drawn, so each page footer shows the records drawn so far.
        ++ReportState.RecordCounter;
    }
    return FinishReport(file);
}

Outcome PrintDatabaseReport(const std::vector<DatabaseTableEntry>& tables,
                            const std::function<void(const QString&)>& status)
{
    const ReportContext context = CurrentContext();
    AppState.LastReportFile = ReportFile(context.Text("Database", "DBReport"));
    const bool made = CreateDatabaseReport(AppState.LastReportFile, tables, QString(), context);
    // A failure is reported under the module and procedure names given here, and status receives
    // the result text.
    return ReportResult(
        made, AppState.LastReportFile,
        {QStringLiteral("DatabaseInfo"), QStringLiteral("PrintDatabaseReport"), false, status});
}

} // namespace Reports
