#pragma once

// What a print or a reprint that was killed left behind: the part files in the output folder,
// and in the file the invoices a print numbered whose PDF was not written.

#include "documents/report_frame.h"
#include "invoicing/invoice_batch.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Invoicing {

// Removes the hidden, partly written files of the invoices a killed run of the same kind was
// writing (".Invoice_17.PDF." and six letters or digits): the run's files are named by the text
// (group, key) and a number, in whichever language was set when it ran. Every other file stays.
void RemoveInterruptedInvoices(const Reports::ReportContext& context, const char* group,
                               const char* key);

// False, after the box that names the folder, when no PDF can be written into it (missing, or
// without the right to write): a run that could write none is refused before it begins.
bool MayWriteInvoicesInto(const QString& folder);

// The numbered invoices whose PDF is not written yet are recorded in the file
// (foundation/unwritten_invoices.h) from the transaction that numbers them until a print or a
// reprint has written each one.

// The statement that records the new invoices; it belongs in the batch that numbers them.
Batch RecordUnwrittenBatch(const std::vector<int64_t>& numbers);
// The invoices' PDFs are written (on the open main connection): one transaction for them all. A
// record that cannot be removed stays: a needless reminder, which Reprint or the next start
// ends, is better than a missing one.
void ForgetUnwritten(const std::vector<int64_t>& numbers);
// When recorded invoices have no whole PDF, a box names them and points to Reprint; those that
// have one are taken out of the record. Opens the file itself; gives the numbers named.
std::vector<int64_t> TellUnwrittenInvoices();

} // namespace Invoicing
