/*
 * Writes the database report: a bold heading row, then one row per table in list order holding its
 * name, its right-aligned count and its description. PrintDatabaseReport writes the report to the
 * output folder and turns the output into the print outcome.
 */
#include "documents/database_report.h"

#include "pdf/pdf.h"

namespace Reports {

ReportOutput CreateDatabaseReport(const QString& file,
                                  const std::vector<DatabaseTableEntry>& tables,
                                  const QString& /*selection*/, const ReportContext& context)
{
    ReportDocument doc;
    if (!BeginReport(doc, context.Text("Reports", "DatabaseReport"), false, context))
        return Failed(doc, file);
    doc.AddPage("", "");
    SetDataFont(doc, "B");
    Row(doc,
        {{50, context.Text("Reports", "TableName")},
         {30, context.Text("Shared", "Records"), "R"},
         {0, context.Text("Shared", "Information")}},
        5, true);
    doc.Ln(5);

    SetDataFont(doc, "");
    for (const DatabaseTableEntry& table : tables) {
        // The descriptions stand clear of the right-aligned counts.
        Row(doc,
            {{50, table.TableName},
             NumberCell(30, table.RecordCount, "R"),
             {8, QString()},
             {0, table.Info}},
            5, false);
        doc.Ln(5);
        ++doc.state.RecordCounter;
    }
    return FinishReport(doc, file);
}

Printed PrintDatabaseReport(const std::vector<DatabaseTableEntry>& tables,
                            const std::function<void(const QString&)>& status)
{
    // One context serves the file name, the report and the outcome, so all three use the same
    // settings and texts.
    const ReportContext context = CurrentContext();
    const ReportOutput output = CreateDatabaseReport(
        ReportFile(context, context.Text("Database", "DBReport")), tables, QString(), context);
    return {ReportResult(output,
                         {QStringLiteral("DatabaseInfo"), QStringLiteral("PrintDatabaseReport"),
                          false, status},
                         context),
            output};
}

} // namespace Reports
