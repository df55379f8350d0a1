#pragma once

// The one-page invoice PDF.

#include "documents/report_frame.h"
#include "foundation/invoice_records.h"

#include <QString>

namespace Reports {

// Writes the invoice of the header and its line to the file; true when the file was written.
// companyCountry is the practice's country ("" when none is set). An invoice whose Taxable is
// 0 carries no tax: its total is the fee. The tax is the one the header was issued with, or
// that of the settings for a header that carries none.
ReportOutput CreateInvoice(const QString& file, const InvoicePrintHeader& header,
                           const InvoicePrintDetail& line, const QString& companyCountry,
                           const ReportContext& context);
// The same with the current settings, texts and date.
ReportOutput CreateInvoice(const QString& file, const InvoicePrintHeader& header,
                           const InvoicePrintDetail& line, const QString& companyCountry);

} // namespace Reports
