// Report windows that are not built yet. Each entry goes when its window lands.
#include "foundation/not_yet_available.h"
#include "reports/report_windows.h"

namespace ClientReport {
void OpenForm_ClientReport() { Lib::NotYetAvailable(); }
}
namespace ProviderReport {
void OpenForm_ProviderReport() { Lib::NotYetAvailable(); }
}
namespace IntakeReport {
void OpenForm_IntakeReport() { Lib::NotYetAvailable(); }
}
namespace SessionReport {
void OpenForm_SessionReport() { Lib::NotYetAvailable(); }
}
namespace InvoiceReport {
void OpenForm_InvoiceReport() { Lib::NotYetAvailable(); }
}
