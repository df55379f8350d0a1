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
// question, and inside the print and the reset), it mends the numbers:
// - the numbers of sessions not invoiced are cleared;
// - a damaged number takes the newest stored invoice of its share's session and client, whenever
//   that was printed, or is cleared where none has the share. Even where the session was reset
//   after that invoice: the file holds the same rows where the share was billed again after the
//   reset, and billing a share twice is the worse mistake;
// - an empty share of an invoiced session takes the newest such invoice numbered after the mark
//   (the largest invoice number this program has seen, a Settings row) and after every number
//   that bills another share of its session as the file holds it. A reset clears the numbers and
//   the print after it numbers the shares it bills, so an invoice printed before the session's
//   last reset never bills an empty share again, while one another program printed since this
//   program last looked always bills its share, whatever number a damaged share of the session
//   takes in the same look. A mark that is no number or lies above the largest stored invoice
//   counts as none (a program that rewrites the Settings rows it knows, a backup restored from
//   before, a file this program never opened, a hand edit): the second bound alone holds, and
//   the look writes the mark.
// Every reader judges a share as that look would leave it, so the form, the refusals, archiving's
// count, Check DB and the next preparation give one answer. A look writes only when it changes
// something; the boxes that only tell (the session form, its refusals and its reset question)
// read the shares with SharesOf and write nothing.
//
// How a look finds damaged numbers: the looks before a preparation and before archiving's
// question read every share (Reading::EveryShare), so that the shares the preparation and the
// count then find by the index of the numbers (the empty ones and those outside the invoices'
// numbers) are every open one. The other looks (at the start, inside the print and the reset) go
// by that index: numbers outside the stored invoices' numbers, and those two shares hold
// (another client's invoice, another session's); without a readable mark they too read every
// share. Check DB reads every share.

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

// How a look finds damaged numbers: by the index of the numbers, or by reading every share.
enum class Reading { ByTheIndex, EveryShare };

// Brings the shares' numbers up to date in the caller's transaction, which holds the write lock,
// and keeps the largest invoice number as seen; writes nothing when nothing is to be mended (the
// reset's, which clears its own session's numbers itself). False on a failure (the engine's
// message in DBLib::EngineError), which the caller rolls back.
bool Mend(int64_t connection, Reading reading = Reading::ByTheIndex);
// As Mend, and clears the numbers of every session not invoiced whatever else the look finds:
// the print's, which numbers a share it bills only where no number of it bills it already.
bool TakeNumbersOfOtherPrints(int64_t connection);
// Looks without writing; when a number is to be mended, mends them in a transaction of its own.
// False, with nothing changed, on a failure.
bool Reconcile(int64_t connection, Reading reading = Reading::ByTheIndex);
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

// A share whose number bills nothing, or an empty share of a partly invoiced session that an
// earlier stored invoice has, with what the next look and preparation do. Such an empty share is
// what a reset of its session's invoice date after that invoice leaves, and what a number
// emptied by hand leaves: the file holds the same rows, and the next preparation bills it.
struct StrayShare {
    enum class Next {
        TakesInvoice,       // takes the invoice's number and is not billed again
        Billed,             // none has it: it counts as invoiced with its session
        Prepared,           // none has it: the next preparation bills it
        SessionNotInvoiced, // the next preparation bills it with its session
        PreparedAgain,      // empty, an earlier invoice has it: the next preparation bills it
    };
    QString sessionDate;
    QString client; // "First Last", decoded
    QString number; // as stored; empty for none
    Next next = Next::Billed;
    // The invoice it takes (TakesInvoice), or the newest that has it (PreparedAgain).
    int64_t invoice = 0;
};
// Every such share, every share read, by session date; nothing when they cannot be read.
std::optional<std::vector<StrayShare>> StrayShares(int64_t connection);

} // namespace BilledShares
