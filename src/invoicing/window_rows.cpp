// The invoicing windows in the table of windows.
#include "invoicing/window_entry_points.h"

#include "foundation/ui/windows.h"

namespace WindowTable {

std::vector<Windows::Row> InvoicingRows()
{
    using Windows::Menu;
    return {
        {.number = Windows::Invoicing,
         .module = "Invoicing",
         .open = Invoicing::OpenForm_Invoicing,
         .menu = {Menu::Misc, 30, true},
         .picture = 122,
         .caption = {"Main", "Invoicing"}},
        // The review of the invoices the invoicing window prepared; with none it does not open.
        {.number = Windows::PrepareInvoices, .module = "PrepareInvoices"},
    };
}

} // namespace WindowTable
