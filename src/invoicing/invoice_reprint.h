#pragma once

// Printing a stored invoice again by its number.

#include "invoicing/invoicing_state.h"

#include <QString>

#include <cstdint>

namespace Invoicing {

// The Reprint button with the text of the number field. Returns the status text to show, or
// an empty text when the status stays as it was.
QString ReprintInvoice(const QString& numberText, const InvoicingData& data);

// Loads the stored invoice and writes its reprint PDF (named in LastReportFile); true when it
// was written. The main connection must be open.
bool ReprintInvoiceNumber(int64_t number, const QString& companyCountryName);

// Opens LastReportFile with the program associated with PDF files.
void OpenPDF();

} // namespace Invoicing
