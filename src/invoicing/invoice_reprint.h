#pragma once

// Printing a stored invoice again by its number.

#include "documents/report_frame.h"
#include "invoicing/invoicing_state.h"

#include <QString>

#include <cstdint>

namespace Invoicing {

// The Reprint button with the text of the number field. Returns the status text to show, or
// an empty text when the status stays as it was.
QString ReprintInvoice(const QString& numberText, const InvoicingData& data);

// Loads the stored invoice and writes its reprint PDF; the output names the file (none when the
// invoice could not be loaded). The main connection must be open.
Reports::ReportOutput ReprintInvoiceNumber(int64_t number, const QString& companyCountryName);

// Loads the stored invoice and its first line as a print of it draws them, silently; false
// when it cannot be loaded (no such invoice, its currency gone, no line, a failed query). The
// main connection must be open.
bool LoadStoredInvoice(int64_t number, InvoicePrintHeader& header, InvoicePrintDetail& detail);

} // namespace Invoicing
