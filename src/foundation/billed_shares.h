#pragma once

// Which client's share of a session is billed. A print records the invoice that bills a share in
// SessionClients.InvoiceNumber, beside the session's InvoiceDate, which marks the session as
// invoiced (and locks it) from its first share printed.
//
// The file is shared with programs that do not write the share's number (earlier versions, a
// workstation not yet updated), so the number alone is not trusted:
// - a session whose invoice date is empty has every share billable, whatever numbers they hold
//   (such a program's reset of the invoice date leaves them);
// - a number counts only when it names a stored invoice line of the share's session and client;
// - a session marked invoiced none of whose shares has such a number is billed as a whole, as
//   files from before the shares' numbers hold their invoiced sessions;
// - a share such a program printed gets its invoice's number when this program next looks
//   (Reconcile, before every preparation and inside the print), from the stored invoices
//   numbered after the largest this program has seen, kept in a Settings row.

#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

namespace BilledShares {

// The Settings row with the largest invoice number this program has looked at; no setting has
// the key.
inline constexpr const char* SeenKey = "LastInvoiceSeenForShares";

// An SQL condition: the share (an alias of SessionClients) of the session (an alias of
// Sessions) is billed.
QString BilledSql(const QString& share, const QString& session);
// An SQL condition: the share's number names a stored invoice line of its session and client.
QString NumberBillsShareSql(const QString& share);

// Brings the shares' numbers up to date in the caller's transaction: the numbers of sessions not
// invoiced are cleared, a share without a number (or with one that names no invoice of it) takes
// the number of an invoice printed since this program last looked that bills its session and
// client, and the largest invoice number is kept as seen. False on a failure (the engine's
// message in DBLib::EngineError), which the caller rolls back.
bool TakeNumbersOfOtherPrints(int64_t connection);
// The same in a transaction of its own; false, with nothing changed, on a failure.
bool Reconcile(int64_t connection);
// Keeps the largest invoice number stored as seen: the last statement of a print, whose own
// invoices bill their shares by number.
DBLib::Statement RecordSeen();

// One client's share of a session.
struct Share {
    int64_t clientId = 0;
    QString client; // "First Last", decoded
    int64_t feeCents = 0;
    bool billed = false;
    int64_t invoiceNumber = 0; // the invoice that bills it; 0 while open or when none is known
};

// The shares of a session in the order they were added; nothing when they cannot be read.
std::optional<std::vector<Share>> SharesOf(int64_t connection, int64_t sessionId);

// Whether some but not every share of the session is billed.
bool PartlyBilled(const std::vector<Share>& shares);

// The sessions dated before the day ("yyyy-MM-dd") with a share not billed; nothing when they
// cannot be read.
std::optional<std::set<int64_t>> SessionsWithOpenShares(int64_t connection, const QString& before);

} // namespace BilledShares
