#pragma once

// The report windows that the main window's Reports menu opens.

#include "foundation/ui/window_table.h"

#include <vector>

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
namespace WindowTable {
// The report windows, for the table of windows.
std::vector<Windows::Row> ReportRows();
} // namespace WindowTable

#include <QString>

#include <functional>

class QLineEdit;

namespace IntakeReport {
// The person picker lives above the reports: the program hands its opener in at start-up.
// It gets the filter text and the ID, first-name and last-name fields to fill.
using PersonSearch = std::function<void(const QString& filter, QLineEdit* id, QLineEdit* firstName,
                                        QLineEdit* lastName)>;
void SetPersonSearch(PersonSearch search);
} // namespace IntakeReport
