/*
 * Gathers every subsystem's window rows into one table built once, then finds rows by number and
 * opens them through their open functions.
 */
#include "main/window_table.h"

#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/form_select.h"
#include "main/template_picker.h"
#include "main/window_entry_points.h"

namespace WindowTable {

std::vector<Windows::Row> MainRows()
{
    // Rows without an open function cannot be opened through Open, which returns false for them.
    return {
        // The main window's Help button opens the chapter on sessions.
        {.number = Windows::Main, .module = "Main", .help = "Session"},
        {.number = Windows::TemplatePicker,
         .module = "Main",
         .open = [] { Main::OpenTemplatePicker(false); },
         .help = "SelectPerson"},
        {.number = Windows::PersonPicker,
         .module = "Select",
         .open =
             [] {
                 SelectPerson::OpenForm_Select(SelectPerson::Clients, {}, QString(), nullptr,
                                               nullptr, nullptr);
             },
         .help = "SelectPerson"},
        // The login runs a loop of its own before the main window opens.
        {.number = Windows::Login, .module = "Main", .help = ""},
        // What the check for updates found.
        {.number = Windows::UpdateInformation, .module = "Main", .help = ""},
    };
}

const std::vector<Windows::Row>& All()
{
    // Built on the first call only; every later call returns the same rows.
    static const std::vector<Windows::Row> rows = [] {
        std::vector<Windows::Row> all;
        for (auto&& part :
             {MainRows(), FormsRows(), ReportRows(), InvoicingRows(), MaintenanceRows()})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    }();
    return rows;
}

const Windows::Row* Find(int number)
{
    // A linear search; when numbers repeat, the first row wins.
    for (const Windows::Row& row : All())
        if (row.number == number)
            return &row;
    return nullptr;
}

bool Open(int number)
{
    const Windows::Row* row = Find(number);
    // False for a number with no row, or for a row with no open function.
    if (!row || !row->open)
        return false;
    row->open();
    return true;
}

} // namespace WindowTable
