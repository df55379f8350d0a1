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
    Cell(doc, 50, 5, context.Text("Reports", "TableName"), 0, "L", true);
    Gap(doc);
    Cell(doc, 30, 5, context.Text("Shared", "Records"), 0, "R", true);
    Gap(doc);
    Cell(doc, 0, 5, context.Text("Shared", "Information"), 1, "L", true);
    doc.Ln(5);

    SetDataFont(doc, "");
    for (const DatabaseTableEntry& table : tables) {
        Cell(doc, 50, 5, table.TableName, 0);
        Gap(doc);
        Cell(doc, 30, 5, table.RecordCount, 0, "R");
        // The descriptions stand clear of the right-aligned counts.
        doc.SetX(doc.GetX() + 10);
        Paragraph(doc, 0, 5, table.Info, "L");
        doc.Ln(5);
        ++doc.state.RecordCounter;
    }
    return FinishReport(doc, file);
}

Printed PrintDatabaseReport(const std::vector<DatabaseTableEntry>& tables,
                            const std::function<void(const QString&)>& status)
{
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
