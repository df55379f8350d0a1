#pragma once

// The invoice list: what the invoice report window chooses, its loaders, selection text,
// print sequence and producer. No widgets.

#include "documents/report_frame.h"
#include "foundation/invoice_records.h"

#include <QString>

#include <vector>

namespace InvoiceReport {

struct Choices {
    int sort = 0;   // 0 number, 1 date
    QString cutoff; // 2024-06-30: invoices of that day and before
};

QString BuildSelectionText(const Choices& choices, const Reports::ReportContext& context);
// The invoice headers (totals 0); the count, or -1 after a reported failure.
int64_t LoadDataRecords(const Choices& choices, std::vector<InvoicePrintHeader>& list);
// Every invoice's total of its lines (64-bit cents); false after a reported failure.
bool LoadInvoiceTotals(std::vector<InvoicePrintHeader>& list);
// Totals that cannot be read stop the print like a failed load: no list with wrong sums.
Reports::Outcome PrintReport(const Choices& choices, std::vector<InvoicePrintHeader>& list,
                             const QString& file, const std::function<void(const QString&)>& status,
                             const Reports::ReportContext& context);

} // namespace InvoiceReport

namespace Reports {
ReportOutput CreateInvoiceReport(const QString& file, const std::vector<InvoicePrintHeader>& list,
                                 const QString& selection,
                                 const ReportContext& context = CurrentContext());
} // namespace Reports
