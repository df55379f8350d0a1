#pragma once

// The invoices of the database in use that a backup lacks, and what a restore of the backup does
// to each fee they billed: the question before the restore names them.

#include <QString>

#include <cstdint>
#include <vector>

namespace Restore {

// One fee an invoice the backup lacks billed: one client's share of one session. The backup's
// share is that of the same session and client, whatever its date: the next preparation goes by
// the share.
struct LackedFee {
    enum class After {
        BilledAgain,    // the backup holds the share open: the next preparation bills it again
        BilledInBackup, // the backup bills the share with an invoice of its own
        NotInBackup,    // the backup holds no such share: nothing bills it again
    };
    int64_t invoice = 0;
    int64_t sessionId = 0;
    int64_t clientId = 0;
    QString client; // "First Last", as the invoice names the client
    // Whom the invoice was addressed to: the client, or "Provider (for First Last)".
    QString addressee;
    // "yyyy-MM-dd": the backup's date of the session where it holds the share (the date the next
    // preparation bills it under), else the invoice's.
    QString sessionDate;
    After after = After::BilledAgain;
    int64_t backupInvoice = 0; // the backup's invoice that bills it (BilledInBackup)
    // The backup's prepared invoices bill the open share once more; the restore takes those
    // lines out, so the next print does not send them a second time.
    bool prepared = false;
};

// The invoices the database in use holds that a backup does not: a restore takes them back.
// Their numbers stay issued.
struct LackedInvoices {
    bool known = false;           // the database in use could be read (a damaged one cannot)
    std::vector<int64_t> numbers; // smallest first
    std::vector<LackedFee> fees;  // by invoice number
};

// Reads, for the lacked invoices' numbers, the fees they billed from the database in use and how
// the backup (a checked copy of it) holds each, and its prepared lines of them; false when
// either cannot be read.
bool ReadLackedFees(const QString& databaseFile, const QString& backupCopy, LackedInvoices& lacked);

// The question before the restore: the invoices the backup lacks and to whom they went, which of
// their fees the backup's prepared invoices bill (the restore takes them out), which the next
// preparation bills again (a second invoice to whom the first was sent), what to do when they
// were sent, and which fees are not billed again and why.
QString RestoreQuestion(const LackedInvoices& lacked);

} // namespace Restore
