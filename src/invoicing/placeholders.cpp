// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "invoicing/form_prepare_invoices.h"

namespace PrepareInvoices {
void RefreshDetailList() {}
} // namespace PrepareInvoices
