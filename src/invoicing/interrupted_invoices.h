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

// The time a run's numbers are stored, as the file system tells the time of a file it writes.
int64_t StoredAtNow();
// The statement that records the new invoices as stored at that time; it belongs in the batch
// that numbers them.
Batch RecordUnwrittenBatch(const std::vector<int64_t>& numbers, int64_t storedAtMs);
// The invoices' PDFs are written (on the open main connection): one transaction for them all. A
// record that cannot be removed stays: a needless reminder, which the next start or the
// invoicing window offers to mend, is better than a missing one.
void ForgetUnwritten(const std::vector<int64_t>& numbers);

// Keeps the record of a run that writes recorded invoices in order, on the open main
// connection: every few PDFs, and when it ends, one transaction takes those written out and puts
// those that could not be written where no file counts as theirs.
class RecordOfTheRun {
public:
    RecordOfTheRun() = default;
    ~RecordOfTheRun();
    RecordOfTheRun(const RecordOfTheRun&) = delete;
    RecordOfTheRun& operator=(const RecordOfTheRun&) = delete;

    void Written(int64_t number);
    void NotWritten(int64_t number);

private:
    void SettleWhenDue();
    void Settle();

    std::vector<int64_t> written_;
    std::vector<int64_t> notWritten_;
};

} // namespace Invoicing
