/*
 * Looks list reports up in the table the build gathers. The table is made on first use and then
 * kept, so pointers from FindListReport stay valid; both lookups return the first match.
 */
#include "documents/list_report.h"

namespace Reports {

QString TextOf(const ListText& text, const ReportContext& context)
{
    return context.Text(text.group,
                        text.patientKey && !context.ClientNaming() ? text.patientKey : text.key);
}

const std::vector<ListReport>& ListReports()
{
    static const std::vector<ListReport> reports = GatheredListReports();
    return reports;
}

const ListReport* FindListReport(int number)
{
    for (const ListReport& report : ListReports())
        if (report.number == number)
            return &report;
    return nullptr;
}

int ListReportNumber(std::string_view module)
{
    for (const ListReport& report : ListReports())
        if (module == report.module)
            return report.number;
    return 0;
}

} // namespace Reports
