// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "foundation/not_yet_available.h"
#include "invoicing/form_prepare_invoices.h"
#include "main/window_entry_points.h"

namespace PrepareInvoices {
void RefreshDetailList() {}
} // namespace PrepareInvoices

namespace Invoicing {
void OpenForm_Invoicing() { Lib::NotYetAvailable(); }
}
