#pragma once

// Whether an invoice PDF in a folder is one this program wrote. Every document of the program
// carries the PDF writer's name as its producer and creator in its document information, and an
// invoice carries the word for "invoice" as its title: an invoice PDF of a supplier or of any
// other program, however it is named, carries neither.

#include <string>

namespace Reports {

// True when the file is an invoice of this program, in whichever language it was printed, by
// any version of it. The file's last bytes are read, where the writer puts the document
// information; anything that cannot be read is no invoice of this program.
bool IsInvoiceOfThisProgram(const std::string& file);

} // namespace Reports
