// Report windows that are not built yet. Each entry goes when its window lands.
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

namespace ClientReport {
void OpenForm_ClientReport() { NotYetAvailable(); }
}
namespace ProviderReport {
void OpenForm_ProviderReport() { NotYetAvailable(); }
}
namespace IntakeReport {
void OpenForm_IntakeReport() { NotYetAvailable(); }
}
namespace SessionReport {
void OpenForm_SessionReport() { NotYetAvailable(); }
}
namespace InvoiceReport {
void OpenForm_InvoiceReport() { NotYetAvailable(); }
}
