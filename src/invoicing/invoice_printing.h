#pragma once

// Numbering the prepared invoices after the largest stored number, storing them, marking their
// sessions as invoiced and writing one PDF per invoice.

#include "foundation/issued_numbers.h"
#include "invoicing/invoicing_state.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace Invoicing {

struct PrintOutcome {
    bool stored = false;             // the invoices were numbered and stored
    std::vector<int64_t> numbers;    // the new invoice numbers, in order
    std::vector<int64_t> failedPdfs; // numbers whose PDF could not be written
    QStringList otherFiles;          // files of other programs under their names, left alone
    // Nothing stored: a second copy of the program printed the prepared invoices, prepared again
    // or restored a backup since they were read (said in a box).
    bool changedMeanwhile = false;
    // What the new numbers follow: every number known as issued (foundation/issued_numbers.h).
    IssuedNumbers::Held issued;
};

// The Print button: checks the currency and the output folder, then prints the prepared
// invoices dated up to and including the day given. Those dated later stay prepared, and the
// closing box says how many wait.
PrintOutcome PrintInvoices(const InvoicingData& data, const QDate& upTo);

// Numbers, stores and prints the temporary invoices dated up to and including the day
// ("2019-09-06"). Everything is read before anything is written, and the printed temporary
// invoices are removed in the same transaction that stores the numbered ones: a failure leaves
// the database as it was. The same transaction records the new invoices as not yet written;
// those whose PDF was written are taken out as the run goes. The numbers follow every number
// known as issued (foundation/issued_numbers.h), whatever the language of the invoice PDFs
// standing in the output folder; the closing box tells the numbers passed over, and how many
// prepared invoices, dated later, wait.
PrintOutcome PrintPendingInvoices(const InvoicingData& data, const QString& upTo, int64_t waiting);

// Writes one PDF per invoice of the list; the number of invoices passed to the document.
// The numbers whose PDF was not written are added to failed and stay recorded as unwritten; the
// others leave the record a few at a time as they are written. A file of another program under
// an invoice's name is not written over (others names it).
int64_t PrintInvoicePDFs(const PrintList& list, const QString& companyCountryName,
                         std::vector<int64_t>* failed = nullptr, QStringList* others = nullptr);

} // namespace Invoicing
