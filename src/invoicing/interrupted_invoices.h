#pragma once

// What a print or a reprint that was killed left behind: the part files in the output folder,
// and in the file the invoices a print numbered whose PDF was not written.

#include "documents/report_frame.h"
#include "foundation/unwritten_invoices.h"
#include "invoicing/invoice_batch.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Invoicing {

// What stands in a folder under the names a run gives its files ("Invoice_17.PDF",
// "Rechnung_17.PDF", letter case aside, as a share of another system may fold it), as a walk of
// the folder found them by their names alone.
class StandingInvoices {
public:
    StandingInvoices() = default;
    explicit StandingInvoices(std::string folder) : folder_(std::move(folder)) {}
    void Add(int64_t number, std::string_view name);
    // The largest number above the one given whose name holds an invoice PDF of this program
    // (documents/invoice_mark.h): no run writes over it. A file of another program under such a
    // name (a supplier's "Rechnung_20240117.pdf" in the documents folder) issues no number. Only
    // the names above it are looked at, the largest first, until one is this program's.
    int64_t LargestAbove(int64_t above) const;

private:
    std::string folder_;
    std::vector<std::pair<int64_t, std::string>> names_;
};

// Removes the hidden, partly written files of the invoices a killed run of the same kind was
// writing (".Invoice_17.PDF." and six letters or digits): the run's files are named by the text
// (group, key) and a number, in whichever language was set when it ran. Every other file stays.
// What stands under the run's names, found in the same walk.
StandingInvoices RemoveInterruptedInvoices(const Reports::ReportContext& context, const char* group,
                                           const char* key);

// Whether a file that is no invoice PDF of this program stands under the name (a supplier's
// invoice, say, or one a share that folds letter case names alike): no run writes over it, and
// the invoice stays recorded as unwritten until that file is moved away.
bool AnotherFileStandsAt(const QString& file);
// The sentence that names such files, which a run left as they were; empty for none.
QString OtherFilesText(const QStringList& files);

// False, after the box that names the folder, when no PDF can be written into it (missing, or
// without the right to write): a run that could write none is refused before it begins.
bool MayWriteInvoicesInto(const QString& folder);

// The numbered invoices whose PDF is not written yet are recorded in the file
// (foundation/unwritten_invoices.h) from the transaction that numbers them until a print or a
// reprint has written each one.

// The time a run's numbers are stored, as the file system tells the time of a file it writes.
int64_t StoredAtNow();
// The words the print names an invoice with, in every language ("Invoice", "Rechnung"): looked
// up in the text tables, so once for many numbers.
QStringList InvoiceWords();
// The files the print names the invoice in the folder, one a word ("Invoice_17.PDF",
// "Rechnung_17.PDF"), encoded for the file system.
std::vector<std::string> InvoiceFilesIn(const QString& folder, const QStringList& words,
                                        int64_t number);
// What stands in the output folder under those names of the numbers, each name that holds a
// file: a run notes it before it writes them, so that only a file it wrote counts as its PDF,
// whatever the clock did. Names looked at, not the folder walked: a few looks for the few
// numbers a run writes next, in a folder of thousands of files.
std::vector<UnwrittenInvoices::Stood>
WhatStandsUnderTheirNames(const std::vector<int64_t>& numbers);
// The statement that records the new invoices as stored at that time, with what stands under
// the names of the first few; it belongs in the batch that numbers them, before any is written.
Batch RecordUnwrittenBatch(const std::vector<int64_t>& numbers, int64_t storedAtMs);
// The invoices' PDFs are written (on the open main connection): one transaction for them all. A
// record that cannot be removed stays: a needless reminder, which the next start or the
// invoicing window offers to mend, is better than a missing one.
void ForgetUnwritten(const std::vector<int64_t>& numbers);

// Keeps the record of a run that writes recorded invoices in order, on the open main
// connection: every few PDFs, and when it ends, one transaction takes those written out, puts
// those that could not be written where no file counts as theirs, and notes what stands under
// the names of the few it writes next.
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
