#pragma once

// The report windows that the main window's Reports menu opens.

namespace ClientReport {
void OpenForm_ClientReport();
}
namespace ProviderReport {
void OpenForm_ProviderReport();
}
namespace IntakeReport {
void OpenForm_IntakeReport();
}
namespace SessionReport {
void OpenForm_SessionReport();
}
namespace InvoiceReport {
void OpenForm_InvoiceReport();
}
