#pragma once

// The client (patient) list: what the client report window chooses, its loader, selection
// text, print sequence and producer. No widgets.

#include "documents/report_frame.h"
#include "foundation/client_record.h"

#include <QString>

#include <vector>

namespace ClientReport {

struct Choices {
    int sort = 0; // 0 last name, first name; 1 first name, last name
    bool address = false;
    bool communication = false;
    bool other = false;
    bool custom = false;
    bool inactive = false;
};

// The report's name: for the file and the document title.
QString ReportTitle(const Reports::ReportContext& context);
QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context);
// Loads and sorts; the number of clients, or -1 after a reported failure.
int64_t LoadDataRecords(const Choices& choices, std::vector<ClientRecord>& list);
Reports::Outcome PrintReport(const Choices& choices, std::vector<ClientRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context);

} // namespace ClientReport

namespace Reports {
ReportOutput CreateClientReport(const QString& file, const std::vector<ClientRecord>& list,
                                const QString& selection,
                                const ReportContext& context = CurrentContext());
// The caption of custom field n (1 to 4): the setting's first 20 characters, else the built-in.
QString CustomCaption(const ReportContext& context, int n);
} // namespace Reports
