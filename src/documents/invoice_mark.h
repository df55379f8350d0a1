#pragma once

// Whether a PDF in a folder is one this program wrote. Every document of the program carries the
// PDF writer's name as its producer and creator in its document information, and an invoice
// carries the word for "invoice" as its title: a PDF of a supplier or of any other program,
// however it is named, carries neither. Another tool that saves one of them again (a viewer
// keeping notes on it, qpdf) keeps its document information, if perhaps in another order or
// place in the file, and so the mark.

#include <string>

namespace Reports {

// True when the file is an invoice of this program, in whichever language it was printed, by
// any version of it. Anything that cannot be read is no invoice of this program.
bool IsInvoiceOfThisProgram(const std::string& file);

// True when the file is any document of this program: a report, a sheet or an invoice.
bool IsDocumentOfThisProgram(const std::string& file);

} // namespace Reports
