// The record windows in the table of windows.
#include "forms/window_entry_points.h"

#include "foundation/ui/windows.h"

#include <algorithm>
#include <utility>

// The windows listed here have headers because other windows open or refresh them. A window
// that only the menu opens gives its whole row, number included, from its window file instead,
// defined there in namespace WindowTable on a line of its own as
//     Windows::Row <Module>Window()
// and the build gathers it (cmake/gather_definitions.cmake) into GatheredFormsRows().

namespace WindowTable {

std::vector<Windows::Row> FormsRows()
{
    using Windows::Menu;
    std::vector<Windows::Row> rows{
        {.number = Windows::Clients,
         .module = "Clients",
         .open = Clients::OpenForm_Clients,
         .menu = {Menu::Maintain, 10},
         .picture = 111,
         .caption = {"Shared", "Clients", "Patients"}},
        {.number = Windows::Phrases,
         .module = "Phrases",
         .open = Phrases::OpenForm_Phrases,
         .menu = {Menu::Maintain, 20},
         .picture = 113,
         .caption = {"Main", "Phrases"}},
        {.number = Windows::Lookups,
         .module = "Lookups",
         .open = Lookups::OpenForm_Lookups,
         .menu = {Menu::Maintain, 50},
         .picture = 115,
         .caption = {"Main", "Lookups"}},
        {.number = Windows::Providers,
         .module = "Providers",
         .open = Providers::OpenForm_Providers,
         .menu = {Menu::Maintain, 60},
         .picture = 116,
         .caption = {"Main", "Providers"}},
        {.number = Windows::Templates,
         .module = "Templates",
         .open = Templates::OpenForm_Templates,
         .menu = {Menu::Maintain, 70},
         .picture = 117,
         .caption = {"Main", "Templates"}},
        {.number = Windows::Therapists,
         .module = "Therapists",
         .open = Therapists::OpenForm_Therapists,
         .menu = {Menu::Maintain, 80},
         .picture = 118,
         .caption = {"Shared", "Therapists"}},
        // Opened from the clients window for one client; several may be open at once.
        {.number = Windows::MailToClient, .module = "Clients", .help = ""},
    };
    for (Windows::Row& row : GatheredFormsRows())
        rows.push_back(std::move(row));
    return rows;
}

const Windows::Row* FormsRowOf(std::string_view module)
{
    static const std::vector<Windows::Row> rows = FormsRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [module](const Windows::Row& row) {
        return row.open && module == row.module;
    });
    return found == rows.end() ? nullptr : &*found;
}

} // namespace WindowTable
