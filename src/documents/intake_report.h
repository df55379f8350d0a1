#pragma once

// The intake form of one client: its loader, print sequence and producer. No widgets.

#include "documents/report_frame.h"
#include "foundation/client_record.h"

#include <QString>

#include <vector>

namespace IntakeReport {

// Loads the client with that ID into the list (which stays empty when there is none). False
// after a reported failure.
bool LoadRecordForID(int64_t id, std::vector<ClientRecord>& list);

// The print for the text of the ID field: an empty field asks for an ID first (nothing else
// happens: NoRecords), a missing client is told in the status, else the form is written.
Reports::Outcome PrintReport(const QString& idText, std::vector<ClientRecord>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context);

} // namespace IntakeReport

namespace Reports {
ReportOutput CreateIntakeReport(const QString& file, const std::vector<ClientRecord>& list,
                                const QString& selection,
                                const ReportContext& context = CurrentContext());
} // namespace Reports
