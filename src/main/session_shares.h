#pragma once

// What the session form and its boxes tell of an invoiced session's fees: which clients' fees
// are still open while another's is printed, and which invoices a reset of its invoice date
// bills again.

#include "foundation/billed_shares.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Main {

using Shares = std::optional<std::vector<BilledShares::Share>>;

// The session's shares as the file bills them, read without writing or waiting on another
// copy's write: a share another program printed counts by its invoice before any look gives it
// the number. Nothing when they cannot be read.
Shares ReadShares(int64_t sessionId, const char* procedure);

// The invoice date as the form shows it: a partly invoiced session's marked, with a tooltip that
// names its open fees; any other session's as stored, without a tooltip.
struct InvoiceDateNote {
    QString text;
    QString tooltip;
};
InvoiceDateNote NoteOnInvoiceDate(const QString& invoiceDate, const Shares& shares);

// Why an invoiced session cannot be changed or deleted; a partly invoiced one names its open
// fees.
QString InvoicedRefusal(const Shares& shares);

// The question before the reset of the invoice date; one with printed shares names their
// invoices, which the reset bills again.
QString ResetQuestion(const Shares& shares);

} // namespace Main
