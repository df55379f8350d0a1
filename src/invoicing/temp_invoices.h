#pragma once

// The prepared (temporary) invoices as the review window and its editors see them: loading
// them decoded, deleting invoices and lines, storing edits, and checking an editor's input.

#include "foundation/invoice_records.h"
#include "foundation/lib_db.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace PrepareInvoices {

struct TempInvoiceHeaderRecord {
    int64_t ID = 0;
    QString Date;
    int64_t ClientID = 0;
    QString Name1, Name2, CareOf, Address1, Address2, City, Province, Postal, Country;
    int64_t Taxable = 0;
    int64_t CurrencyID = 0;
    QString Currency;
    int64_t ProviderID = 0;
    QString ProvReference, ClientFirstName, ClientLastName, Comment;
    int64_t MultipleClients = 0;
    int64_t Encrypted = 0;
    QByteArray Digest; // of the stored row, from the read that gave these values
};

// A prepared line as the review holds it (InvoiceID names its prepared invoice).
struct TempInvoiceDetailRecord : InvoicePrintDetail {
    QByteArray Digest; // of the stored row, from the read that gave these values
};

// Each opens and closes the main connection; the number of records, 0 after a reported
// failure (the records read so far stay).
int64_t LoadHeaderRecords(std::vector<TempInvoiceHeaderRecord>& records);
int64_t LoadDetailRecords(std::vector<TempInvoiceDetailRecord>& records);

// A prepared invoice as the review showed it: its number, and a digest of its header row and of
// its lines as they were read. The numbers start at 1 again with every preparation (in this
// program or in a second one on the same file), so a number alone names no invoice: a change
// writes only while the file holds the invoice as shown.
struct ShownInvoice {
    int64_t id = 0;
    QByteArray digest;
    bool operator==(const ShownInvoice&) const = default;
};
// The invoice with those of the lines that are its own.
ShownInvoice InvoiceAsShown(const TempInvoiceHeaderRecord& invoice,
                            const std::vector<TempInvoiceDetailRecord>& lines);
// The digest of the header row a query holds, as InvoiceAsShown takes it: of the prepared
// invoice's own columns, which its select list names among others.
QByteArray HeaderDigest(const DBLib::Query& query);
// Whether the file holds each invoice as shown, on the caller's connection (inside its
// transaction, so that nothing changes until it writes); nothing when it could not be read.
std::optional<bool> StoredAsShown(int64_t connection, const std::vector<ShownInvoice>& invoices);

enum class Change {
    Done,
    NotAsShown, // the invoice is gone or another since it was shown: nothing written, no box
    Busy,       // another connection kept the file past the busy timeout: nothing written, no
                // box (the window says so)
    Replaced,   // a restore put another file in place of the one read: nothing written, told
                // in plain words (DBLib::TellReplaced)
    Failed      // reported
};

// Deletes the invoice and its lines in one transaction.
Change DeleteTempInvoice(const ShownInvoice& invoice);
// Deletes the line of the invoice, and with alsoInvoice the invoice, in one transaction.
Change DeleteTempLine(int64_t lineId, const ShownInvoice& invoice, bool alsoInvoice);

// An invoice header as the editor holds it (texts plain; stored encoded where Encrypted says).
struct HeaderInput {
    QDate date;
    QString name1, name2, address1, address2, city, province, postal, country;
    bool taxable = true;
    QString reference, clientFirstName, clientLastName, comment;
};
struct DetailInput {
    QDate date;
    QString durationText;
    QString sessionType;
    QString feeText;
};

// The validation message (lines ending in CR LF; empty when all is well) and whether the
// input may be saved.
struct HeaderCheck {
    QString message;
    bool ok = false;
};
HeaderCheck CheckHeaderInput(const HeaderInput& input, const QDate& today);

// A session's duration as typed into the line editor: whole minutes, more than 0 and no more
// than a day's. Blanks around the number and a leading "+" are allowed; anything else that is
// not a plain number is refused as none, a fraction ("45.5") as no whole minutes.
inline constexpr int64_t MaxLineMinutes = 24 * 60;
enum class DurationProblem { None, Empty, NoNumber, Fraction, Zero, Negative, TooLarge };
struct DurationReading {
    int64_t minutes = 0; // 0 unless taken
    DurationProblem problem = DurationProblem::None;
};
DurationReading ReadDuration(const QString& text);
// The refusal for the problem, in the interface's language; empty for None.
QString DurationRefusal(DurationProblem problem);

struct DetailCheck {
    QString message;
    bool ok = false;
    int64_t minutes = 0;
    int64_t feeCents = 0;
    QString feeText; // the fee as it is shown again after the check (empty when unreadable)
};
// Reads the fee under the decimal separator it was typed with. A negative fee and numbers
// beyond the columns' range are refused; a fee of 0 is only a warning.
DetailCheck CheckDetailInput(const DetailInput& input, const QDate& today,
                             int64_t decimalSeparator);

// The session-type lookup whose description the line carries, on the connection the caller
// opened: the line's own SessionTypeID first (a new type changes the text only); 0 when none.
int64_t LineSessionTypeId(int64_t connection, int64_t lineId);

// One update of the invoice's row, or of its line's, in one transaction.
Change StoreHeader(const ShownInvoice& invoice, int64_t encrypted, const HeaderInput& input);
Change StoreDetail(int64_t lineId, const ShownInvoice& invoice, const DetailInput& input,
                   const DetailCheck& checked);

} // namespace PrepareInvoices
