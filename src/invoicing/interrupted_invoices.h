#pragma once

// What a print or a reprint that was killed left in the output folder.

#include "documents/report_frame.h"

namespace Invoicing {

// Removes the hidden, partly written files of the invoices a killed run of the same kind was
// writing (".Invoice_17.PDF." and six letters or digits): the run's files are named by the text
// (group, key) and a number, in whichever language was set when it ran. Every other file stays.
void RemoveInterruptedInvoices(const Reports::ReportContext& context, const char* group,
                               const char* key);

} // namespace Invoicing
