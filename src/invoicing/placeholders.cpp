// Windows of this subsystem that are not built yet. Each entry goes when its window lands.
#include "invoicing/form_prepare_invoices.h"
#include "foundation/languages.h"
#include "main/window_entry_points.h"
#include "platform/platform.h"

namespace {
// Shown by the entry points below until their windows land.
void NotYetAvailable()
{
    Platform::ShowMessage(Languages::Language("Shared", "Information"),
                          QStringLiteral("Not yet available."), Platform::Icon::Information);
}
} // namespace

namespace PrepareInvoices {
void RefreshDetailList() {}
} // namespace PrepareInvoices

namespace Invoicing {
void OpenForm_Invoicing() { NotYetAvailable(); }
}
