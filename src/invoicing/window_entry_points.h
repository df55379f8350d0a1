#pragma once

// The entry points of this subsystem's windows, for the layers above.

#include "invoicing/form_invoicing.h"
#include "invoicing/form_prepare_invoices.h"

#include "foundation/ui/window_table.h"

#include <vector>

namespace WindowTable {
// The invoicing windows, for the table of windows.
std::vector<Windows::Row> InvoicingRows();
} // namespace WindowTable
