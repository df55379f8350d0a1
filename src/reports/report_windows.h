#pragma once

// The report windows that the main window's Reports menu opens.

#include "foundation/ui/window_table.h"

#include <vector>

namespace ReportWindows {
// Opens the window of the list report of that number (documents/list_report.h), or brings it to
// the front.
void OpenListReport(int number);
} // namespace ReportWindows
namespace IntakeReport {
void OpenForm_IntakeReport();
}
namespace SessionReport {
void OpenForm_SessionReport();
}
namespace WindowTable {
// The report windows, for the table of windows: the list reports' from their definitions.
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
