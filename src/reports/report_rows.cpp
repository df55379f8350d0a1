// The report windows in the table of windows.
#include "reports/report_windows.h"

#include "foundation/ui/windows.h"

namespace WindowTable {

std::vector<Windows::Row> ReportRows()
{
    using Windows::Menu;
    return {
        {.number = Windows::ClientReport,
         .module = "ClientReport",
         .open = ClientReport::OpenForm_ClientReport,
         .menu = {Menu::Reports, 10},
         .picture = 119,
         .caption = {"Main", "ClientReport", "PatientReport"}},
        {.number = Windows::ProviderReport,
         .module = "ProviderReport",
         .open = ProviderReport::OpenForm_ProviderReport,
         .menu = {Menu::Reports, 20},
         .picture = 119,
         .caption = {"Shared", "ProviderReport"}},
        {.number = Windows::IntakeReport,
         .module = "IntakeReport",
         .open = IntakeReport::OpenForm_IntakeReport,
         .menu = {Menu::Reports, 30},
         .picture = 119,
         .caption = {"Shared", "IntakeReport"}},
        {.number = Windows::SessionReport,
         .module = "SessionReport",
         .open = SessionReport::OpenForm_SessionReport,
         .menu = {Menu::Reports, 40},
         .picture = 119,
         .caption = {"Shared", "SessionReport"}},
        {.number = Windows::InvoiceReport,
         .module = "InvoiceReport",
         .open = InvoiceReport::OpenForm_InvoiceReport,
         .menu = {Menu::Reports, 50},
         .picture = 119,
         .caption = {"Shared", "InvoiceReport"}},
    };
}

} // namespace WindowTable
