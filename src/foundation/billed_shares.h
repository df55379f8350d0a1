#pragma once

// Which client's share of a session is billed. A print records the invoice that bills a share in
// SessionClients.InvoiceNumber, beside the session's InvoiceDate, which marks the session as
// invoiced (and locks it) from its first share printed.
//
// The file is shared with programs that write no share's number (earlier versions, a workstation
// not yet updated), and a number may be damaged, so the number alone is not trusted:
// - a session whose invoice date is empty has every share billable, whatever numbers they hold
//   (such a program's reset of the invoice date leaves them);
// - a number bills its share only when it names a stored invoice line of the share's session and
//   client; a number that names none is damaged and counts as none;
// - a session marked invoiced none of whose shares has a number that bills it is billed as a
//   whole, as files from before the shares' numbers hold their invoiced sessions.
//
// When this program looks (Reconcile: at the start, before a preparation, before archiving's
// question, and inside the print), it mends the numbers:
// - the numbers of sessions not invoiced are cleared;
// - a damaged number takes the newest stored invoice that bills its share, whenever that was
//   printed, so the share is not billed twice; where none bills it, it is cleared;
// - an empty share of an invoiced session takes the newest invoice that bills it, numbered after
//   the mark (the largest invoice number this program has seen, a Settings row) and after the
//   newest invoice that bills another share of its session by number. A reset clears the
//   numbers and the print after it numbers the shares it bills, so an invoice printed before the
//   session's last reset never bills an empty share again. Without the mark (a program that
//   rewrites the Settings rows it knows, a backup restored from before, a file this program
//   never opened) the second bound alone holds; the first look writes the mark.
// A look writes only when it changes something; the boxes that only tell (the session form, its
// refusals and its reset question) read the shares as a look would leave them, with SharesOf.
//
// A look finds damaged numbers by the index of the numbers: those outside the stored invoices'
// numbers, and those two shares hold (another client's invoice, another session's). One that
// names an invoice no share holds (of a session archived since) is mended by the first look, and
// by the look after Check DB found one (LookAtEveryShare). The preparation, after its look,
// finds its shares by the same index: the empty ones and those outside the invoices' numbers.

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
// An SQL condition found by the index of the numbers: the share holds no number, or one no
// stored invoice has. Every share a look leaves open is one of them.
QString MayBeOpenSql(const QString& share);

// Brings the shares' numbers up to date in the caller's transaction, which holds the write lock,
// and keeps the largest invoice number as seen. False on a failure (the engine's message in
// DBLib::EngineError), which the caller rolls back.
bool TakeNumbersOfOtherPrints(int64_t connection);
// Looks without writing; when a number is to be mended, mends them in a transaction of its own.
// False, with nothing changed, on a failure.
bool Reconcile(int64_t connection);
// The next look reads every share's number, not only those the index finds: Check DB found a
// damaged one inside the stored invoices' numbers.
void LookAtEveryShare();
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

// The shares of a session in the order they were added, as a look would leave them, read
// without writing; nothing when they cannot be read.
std::optional<std::vector<Share>> SharesOf(int64_t connection, int64_t sessionId);

// Whether some but not every share of the session is billed.
bool PartlyBilled(const std::vector<Share>& shares);

// The sessions dated before the day ("yyyy-MM-dd") with a share not billed; nothing when they
// cannot be read.
std::optional<std::set<int64_t>> SessionsWithOpenShares(int64_t connection, const QString& before);

// A share whose number names no stored invoice billing it, and what a look does with it.
struct DamagedShare {
    QString sessionDate;
    QString client;       // "First Last", decoded
    QString number;       // as stored
    int64_t billedBy = 0; // the invoice whose number it takes; 0: none bills it
    bool open = false;    // none bills it and another share of its session is billed
};
// Every such share, by session date; nothing when they cannot be read.
std::optional<std::vector<DamagedShare>> DamagedShares(int64_t connection);

} // namespace BilledShares
