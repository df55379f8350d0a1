// The report windows in the table of windows: each list report's row from its definition, and
// the rows of the intake and session windows.
#include "reports/report_windows.h"

#include "documents/list_report.h"
#include "foundation/ui/windows.h"

#include <algorithm>

namespace WindowTable {

std::vector<Windows::Row> ReportRows()
{
    using Windows::Menu;
    // Every row, the two fixed ones and each list report's, uses the same picture.
    constexpr int picture = 119;
    std::vector<Windows::Row> rows{
        {.number = Windows::IntakeReport,
         .module = "IntakeReport",
         .open = IntakeReport::OpenForm_IntakeReport,
         .menu = {Menu::Reports, 30},
         .picture = picture,
         .caption = {"Shared", "IntakeReport"}},
        {.number = Windows::SessionReport,
         .module = "SessionReport",
         .open = SessionReport::OpenForm_SessionReport,
         .menu = {Menu::Reports, 40},
         .picture = picture,
         .caption = {"Shared", "SessionReport"}},
    };
    for (const Reports::ListReport& report : Reports::ListReports()) {
        const int number = report.number;
        rows.push_back(
            {.number = number,
             .module = report.module,
             .open = [number] { ReportWindows::OpenListReport(number); },
             .menu = {Menu::Reports, report.menuPlace},
             .picture = picture,
             .caption = {report.menuText.group, report.menuText.key, report.menuText.patientKey}});
    }
    // Orders the menu by place. Being stable, rows with equal places keep the order they were
    // added in, fixed rows first. For example, a list report at place 35 lands between intake (30)
    // and session (40).
    std::stable_sort(rows.begin(), rows.end(), [](const Windows::Row& a, const Windows::Row& b) {
        return a.menu.place < b.menu.place;
    });
    return rows;
}

} // namespace WindowTable
