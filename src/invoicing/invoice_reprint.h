#pragma once

// Printing a stored invoice again by its number.

#include <QString>

#include <cstdint>

namespace Invoicing {

// The Reprint button with the text of the number field. Returns the status text to show, or
// an empty text when the status stays as it was.
QString ReprintInvoice(const QString& numberText);

// Loads the stored invoice into the print records and writes its reprint PDF (named in
// LastReportFile); true when it was written. The main connection must be open.
bool ReprintInvoiceNumber(int64_t number);

// Opens LastReportFile with the program associated with PDF files.
void OpenPDF();

} // namespace Invoicing
