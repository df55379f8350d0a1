#pragma once

// Turning the sessions not yet invoiced into temporary invoices: one invoice with one line per
// client of such a session, addressed to the client or to the client's bill-to provider.

#include "invoicing/invoice_batch.h"

#include <QString>

#include <cstdint>

namespace Invoicing {

enum class PrepareResult {
    Stopped,
    NothingFound,
    Prepared,
    // Nothing stored: a second copy of the program printed or changed sessions since they were
    // read (said in a box).
    ChangedMeanwhile,
};

// Prepares the temporary invoices of the sessions up to and including the cut-off date
// ("2019-09-06") in the invoicing currency, after asking before earlier prepared invoices are
// replaced. Everything is read before anything is written; the earlier temporary invoices are
// replaced in the same transaction that stores the new ones, so a failure leaves the database as it
// was. That transaction first looks whether the shares read as open still are, and no invoice was
// stored since: otherwise nothing is stored, and a box says so in plain words, as it does when
// another program kept the file busy too long. The main connection stays open.
PrepareResult PrepareInvoicesUpTo(const QString& cutoff, int64_t currencyId);

// The statements that empty both temporary tables.
Batch ClearTempTablesBatch();
// Empties both temporary tables in one transaction on the open main connection.
bool ClearTempTables();

} // namespace Invoicing
