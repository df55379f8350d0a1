#pragma once

// The provider list: what the provider report window chooses, its loader, selection text,
// print sequence and producer. No widgets.

#include "documents/report_frame.h"
#include "foundation/provider_record.h"

#include <QString>

#include <vector>

namespace ProviderReport {

struct Choices {
    int sort = 0; // 0 Name 1, 1 location
    bool postal = false;
    bool communication = false;
    bool notes = false;
};

QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context);
// The number of providers appended, or -1 after a reported failure.
int64_t LoadDataRecords(const Choices& choices, std::vector<ProviderRecord>& list);
// The whole print: load into the list, write the file, report the outcome.
Reports::Outcome PrintReport(const Choices& choices, std::vector<ProviderRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context);

} // namespace ProviderReport

namespace Reports {
ReportOutput CreateProviderReport(const QString& file, const std::vector<ProviderRecord>& list,
                                  const QString& selection,
                                  const ReportContext& context = CurrentContext());
} // namespace Reports
