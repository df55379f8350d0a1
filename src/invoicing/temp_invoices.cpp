/*
 * Loads the prepared invoices for the review, decoding their encrypted texts and keeping a digest
 * of each stored row, and writes the review's deletions and edits back. The digest of a header
 * row, followed by those of its lines in ID order, identifies an invoice as it was shown. Every
 * change goes through WriteIfAsShown: it opens a unit of work and runs a batch in an immediate
 * transaction, with a check that re-reads the invoice through StoredAsShown and compares digests.
 * The batch's result becomes a Change. Editor input is also checked here, and each refusal becomes
 * one CR LF-ended line in the language's words.
 */
#include "invoicing/temp_invoices.h"

#include "foundation/crypto.h"
#include "foundation/error_report.h"
#include "foundation/invoice_records.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "invoicing/invoice_batch.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace PrepareInvoices {

namespace {

using DBLib::Value;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// The main connection for one unit of work of this module, closed when it goes out of scope.
DBLib::UnitOfWork Work(const char* procedure)
{
    return DBLib::UnitOfWork({QStringLiteral("PrepareInvoices"), QString::fromLatin1(procedure)});
}

// Only recipient texts pass through here, mirroring the recipient lambda in Decoded. City,
// province, country, reference and comment are stored plain either way.
QString Stored(const QString& text, bool encoded)
{
    return encoded ? Crypto::Encode(text) : text;
}

// The review's record of a prepared invoice: the recipient's texts decoded where the invoice is
// encrypted, the client's names always.
TempInvoiceHeaderRecord Decoded(const InvoicePrintHeader& stored)
{
    // Only the value 1 counts as encrypted; any other value, 2 for instance, leaves the recipient
    // texts as stored.
    const bool encoded = stored.Encrypted == 1;
    const auto recipient = [encoded](const QString& text) {
        return encoded ? Crypto::Decode(text) : text;
    };
    TempInvoiceHeaderRecord r;
    r.ID = stored.ID;
    r.Date = stored.Date;
    r.ClientID = stored.ClientID;
    r.Name1 = recipient(stored.Name1);
    r.Name2 = recipient(stored.Name2);
    r.CareOf = stored.CareOf;
    r.Address1 = recipient(stored.Address1);
    r.Address2 = recipient(stored.Address2);
    r.City = stored.City;
    r.Province = stored.Province;
    r.Postal = recipient(stored.Postal);
    r.Country = stored.Country;
    r.Taxable = stored.Taxable;
    r.CurrencyID = stored.CurrencyID;
    r.ProviderID = stored.ProviderID;
    r.ProvReference = stored.ProvReference;
    // The client's names are decoded whatever Encrypted says, because StoreHeader encodes them
    // every time.
    r.ClientFirstName = Crypto::Decode(stored.ClientFirstName);
    r.ClientLastName = Crypto::Decode(stored.ClientLastName);
    r.Comment = stored.Comment;
    r.MultipleClients = stored.MultipleClients;
    r.Encrypted = stored.Encrypted;
    return r;
}

// The invoice's header row and lines as the file holds them now, in the form InvoiceAsShown
// gives them: empty when the invoice is gone, nothing when the file could not be read.
std::optional<QByteArray> StoredInvoice(int64_t connection, int64_t invoiceId)
{
    QByteArray digest;
    {
        DBLib::Query header(connection,
                            QStringLiteral("select %1 from TempInvoiceHeaders where ID = ?")
                                .arg(TempInvoiceHeaderColumns().SelectList()),
                            {Value::Integer(invoiceId)});
        // Failed is checked after Next, so a header read that fails gives nothing even if a row
        // came back. An empty digest means no row was found and is returned as is, marking the
        // invoice as gone.
        if (header.Next())
            digest = header.Digest();
        if (header.Failed())
            return std::nullopt;
        if (digest.isEmpty())
            return digest;
    }
    DBLib::Query lines(
        connection,
        QStringLiteral("select %1 from TempInvoiceDetails where InvoiceID = ? order by ID")
            .arg(TempInvoiceDetailColumns().SelectList()),
        {Value::Integer(invoiceId)});
    while (lines.Next())
        digest += lines.Digest();
    if (lines.Failed())
        return std::nullopt;
    return digest;
}

// Runs the batch in one transaction while the file holds the invoice as it was shown, and
// writes nothing otherwise. A failure is reported under the key's words.
Change WriteIfAsShown(const char* procedure, const ShownInvoice& invoice,
                      const Invoicing::Batch& batch, const char* failureKey)
{
    DBLib::UnitOfWork work = Work(procedure);
    if (!work.Open())
        return Change::Failed;
    // This keeps an unreadable file apart from a changed invoice. In both cases the check returns
    // false and RunBatch refuses, but an unread file falls through to the failure report instead
    // of NotAsShown.
    bool unread = false;
    // This check is handed to RunBatch and reads on the unit's own connection.
    const auto asShown = [&] {
        const std::optional<bool> stored = StoredAsShown(work.Connection(), {invoice});
        unread = !stored;
        return stored.value_or(false);
    };
    // Immediate: a print of a second copy holding the file is waited for, and then seen.
    const Invoicing::BatchResult result =
        Invoicing::RunBatch(work.Connection(), batch, Invoicing::Begin::Immediate, asShown);
    if (result == Invoicing::BatchResult::Committed)
        return Change::Done;
    if (result == Invoicing::BatchResult::Refused && !unread)
        return Change::NotAsShown;
    // No fault of the file: the window tells the person in plain words.
    if (result == Invoicing::BatchResult::Busy)
        return Change::Busy;
    if (result == Invoicing::BatchResult::Replaced) {
        DBLib::TellReplaced();
        return Change::Replaced;
    }
    // A Refused result after an unread file, and any result not handled above, ends here with an
    // empty detail text.
    work.Report(T("PrepareInvoices", failureKey), QString());
    return Change::Failed;
}

} // namespace

// The vector is cleared first, so a failed open leaves it empty. Rows come ordered by ClientID,
// then Date.
int64_t LoadHeaderRecords(std::vector<TempInvoiceHeaderRecord>& records)
{
    records.clear();
    DBLib::UnitOfWork work = Work("LoadHeaderRecords");
    if (!work.Open())
        return 0;
    DBLib::Query query(work.Connection(),
                       QStringLiteral("select %1 from TempInvoiceHeaders order by ClientID, Date")
                           .arg(TempInvoiceHeaderColumns().SelectList()));
    // The reader is bound to the query's columns once and then gives the current row's values on
    // each Next.
    const auto row = TempInvoiceHeaderColumns().Reader(query);
    while (query.Next()) {
        records.push_back(Decoded(row.Record()));
        // The digest is of the stored row, still encoded, not of the decoded values just set.
        records.back().Digest = query.Digest();
    }
    if (query.Failed()) {
        work.Report(T("Shared", "QueryError"), query.Error());
        return 0;
    }
    return static_cast<int64_t>(records.size());
}

int64_t LoadDetailRecords(std::vector<TempInvoiceDetailRecord>& records)
{
    records.clear();
    DBLib::UnitOfWork work = Work("LoadDetailRecords");
    if (!work.Open())
        return 0;
    DBLib::Query query(work.Connection(),
                       QStringLiteral("select %1 from TempInvoiceDetails order by InvoiceID, ID")
                           .arg(TempInvoiceDetailColumns().SelectList()));
    const auto row = TempInvoiceDetailColumns().Reader(query);
    while (query.Next())
        records.push_back({row.Record(), query.Digest()});
    if (query.Failed()) {
        work.Report(T("Shared", "QueryError"), query.Error());
        return 0;
    }
    return static_cast<int64_t>(records.size());
}

ShownInvoice InvoiceAsShown(const TempInvoiceHeaderRecord& invoice,
                            const std::vector<TempInvoiceDetailRecord>& lines)
{
    // The pointers stay within this call, so the lines only need to live until it returns. Lines
    // of other invoices are skipped.
    std::vector<const TempInvoiceDetailRecord*> own;
    for (const TempInvoiceDetailRecord& line : lines)
        if (line.InvoiceID == invoice.ID)
            own.push_back(&line);
    // This sorts by ID to match the "order by ID" in StoredInvoice; otherwise an unchanged invoice
    // would compare as changed.
    std::sort(own.begin(), own.end(), [](const auto* a, const auto* b) { return a->ID < b->ID; });
    ShownInvoice shown{invoice.ID, invoice.Digest};
    for (const TempInvoiceDetailRecord* line : own)
        shown.digest += line->Digest;
    return shown;
}

// The query's select list may name more columns than the header's own. Only those found by name,
// in ReadColumns order, enter the digest, so it equals the digest of a plain TempInvoiceHeaders
// read.
QByteArray HeaderDigest(const DBLib::Query& query)
{
    std::vector<DBLib::Query::Found> own;
    for (const auto& column : TempInvoiceHeaderColumns().ReadColumns())
        own.push_back(query.Find(QLatin1String(column.name)));
    return query.Digest(own);
}

std::optional<bool> StoredAsShown(int64_t connection, const std::vector<ShownInvoice>& invoices)
{
    // This stops at the first invoice that cannot be read (nothing) or differs (false), so a later
    // unreadable one is never reached. An empty list gives true.
    for (const ShownInvoice& invoice : invoices) {
        const std::optional<QByteArray> stored = StoredInvoice(connection, invoice.id);
        if (!stored)
            return std::nullopt;
        // A gone invoice reads as empty and gives false, even when the shown digest is empty too.
        if (stored->isEmpty() || *stored != invoice.digest)
            return false;
    }
    return true;
}

Change DeleteTempInvoice(const ShownInvoice& invoice)
{
    // The lines are deleted before their header.
    const Invoicing::Batch batch{
        {QStringLiteral("delete from TempInvoiceDetails where InvoiceID = ?"),
         {Value::Integer(invoice.id)}},
        {QStringLiteral("delete from TempInvoiceHeaders where ID = ?"),
         {Value::Integer(invoice.id)},
         1}};
    return WriteIfAsShown("DeleteHeader", invoice, batch, "DeleteHeaderFailed");
}

Change DeleteTempLine(int64_t lineId, const ShownInvoice& invoice, bool alsoInvoice)
{
    // The InvoiceID condition means a line number belonging to another invoice matches no row.
    Invoicing::Batch batch{
        {QStringLiteral("delete from TempInvoiceDetails where ID = ? and InvoiceID = ?"),
         {Value::Integer(lineId), Value::Integer(invoice.id)},
         1}};
    if (alsoInvoice)
        batch.push_back({QStringLiteral("delete from TempInvoiceHeaders where ID = ?"),
                         {Value::Integer(invoice.id)},
                         1});
    return WriteIfAsShown("DeleteDetail", invoice, batch, "DeleteDetailFailed");
}

HeaderCheck CheckHeaderInput(const HeaderInput& input, const QDate& today)
{
    // Every check is evaluated, and each one that fails adds its own line. For example, empty
    // name1 and city give the NeedName1 and NeedCity texts, each followed by CR LF. Today's date
    // is accepted; only later dates are refused.
    const std::pair<bool, const char*> checks[] = {
        {input.date > today, "NoFutureDateAllowed"},
        {input.name1.trimmed().isEmpty(), "NeedName1"},
        {input.address1.trimmed().isEmpty(), "NeedAddress1"},
        {input.city.trimmed().isEmpty(), "NeedCity"},
        {input.province.trimmed().isEmpty(), "NeedProvince"},
        {input.postal.trimmed().isEmpty(), "NeedPostal"},
    };
    HeaderCheck check;
    // The message is built in the array's order, with the date first.
    for (const auto& [failed, key] : checks)
        if (failed)
            check.message += T("PrepareInvoices", key) + QStringLiteral("\r\n");
    check.ok = check.message.isEmpty();
    return check;
}

DurationReading ReadDuration(const QString& text)
{
    QString number = text.trimmed();
    if (number.isEmpty())
        return {0, DurationProblem::Empty};
    const bool negative = number.startsWith(QLatin1Char('-'));
    // Only one sign is removed, so "--5" leaves "-5", which fails the digit test and reads as
    // NoNumber. A lone "+" leaves an empty string, which is also NoNumber.
    if (negative || number.startsWith(QLatin1Char('+')))
        number.remove(0, 1);
    const auto digits = [](const QString& part) {
        return std::all_of(part.begin(), part.end(),
                           [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    };
    // The first '.' or ',' splits the text. In "1.2.3" the fraction "2.3" is not all digits, so it
    // reads as NoNumber, while "45.5" reads as Fraction and "." reads as NoNumber.
    const qsizetype mark = number.indexOf(QRegularExpression(QStringLiteral("[.,]")));
    if (mark >= 0) {
        const QString whole = number.left(mark), fraction = number.mid(mark + 1);
        const bool reads = !(whole + fraction).isEmpty() && digits(whole) && digits(fraction);
        return {0, reads ? DurationProblem::Fraction : DurationProblem::NoNumber};
    }
    if (number.isEmpty() || !digits(number))
        return {0, DurationProblem::NoNumber};
    // Beyond 64 bits the digits are too large all the same.
    bool fits = false;
    const qulonglong value = number.toULongLong(&fits);
    // Zero is tested before the sign, so "-0" and "000" both read as Zero. "-30" reads as
    // Negative.
    if (fits && value == 0)
        return {0, DurationProblem::Zero};
    if (negative)
        return {0, DurationProblem::Negative};
    // A value of 1440 passes and 1441 is TooLarge. A twenty-digit number does not fit in 64 bits
    // and also reads as TooLarge, not NoNumber.
    if (!fits || value > static_cast<qulonglong>(MaxLineMinutes))
        return {0, DurationProblem::TooLarge};
    return {static_cast<int64_t>(value), DurationProblem::None};
}

QString DurationRefusal(DurationProblem problem)
{
    // Empty and Zero share one refusal. The TooLarge text receives the limit, 1440, as its
    // argument.
    switch (problem) {
    case DurationProblem::None:
        return {};
    case DurationProblem::Empty:
    case DurationProblem::Zero:
        return T("PrepareInvoices", "NeedSessionDuration");
    case DurationProblem::NoNumber:
        return T("PrepareInvoices", "DurationNoNumber");
    case DurationProblem::Fraction:
        return T("PrepareInvoices", "DurationFraction");
    case DurationProblem::Negative:
        return T("PrepareInvoices", "DurationNegative");
    case DurationProblem::TooLarge:
        return T("PrepareInvoices", "DurationTooLarge").arg(MaxLineMinutes);
    }
    return {};
}

DetailCheck CheckDetailInput(const DetailInput& input, const QDate& today, int64_t decimalSeparator)
{
    DetailCheck check;
    // On any problem the minutes stay 0, so check.minutes is usable only when the duration was
    // accepted.
    const DurationReading duration = ReadDuration(input.durationText);
    check.minutes = duration.minutes;
    const Lib::FeeReading fee = Lib::ReadFee(input.feeText, decimalSeparator);
    const QString feeRefusal = Lib::FeeRefusal(fee.problem);
    const bool feeInvalid = fee.problem != Lib::FeeProblem::None;
    check.feeCents = fee.cents;
    // A refused fee stays as typed, to be corrected.
    check.feeText = feeInvalid ? input.feeText : Lib::FormatCentsGrouped(fee.cents);
    // The message lists the date, the duration and the session type in that order, and the fee's
    // refusal after them.
    const std::pair<bool, QString> checks[] = {
        {input.date > today, T("PrepareInvoices", "NoFutureDateAllowed")},
        {duration.problem != DurationProblem::None, DurationRefusal(duration.problem)},
        {input.sessionType.trimmed().isEmpty(), T("PrepareInvoices", "NeedSessionType")},
    };
    for (const auto& [failed, refusal] : checks)
        if (failed)
            check.message += refusal + QStringLiteral("\r\n");
    if (feeInvalid)
        check.message += feeRefusal + QStringLiteral("\r\n");
    // The flag is set before the zero-fee warning is added. A fee of "0" with everything else fine
    // therefore gives ok true and a message holding only the FeeWarning text, with no CR LF.
    check.ok = check.message.isEmpty();
    // A fee of 0 is told, last and without a line break, but does not stop the save.
    if (!feeInvalid && check.feeCents == 0)
        check.message += T("PrepareInvoices", "FeeWarning");
    return check;
}

Change StoreHeader(const ShownInvoice& invoice, int64_t encrypted, const HeaderInput& input)
{
    // Whether to encode comes from the caller's encrypted value, not from the input. The client's
    // names are encoded in every case, matching Decoded.
    const bool encoded = encrypted == 1;
    const auto text = [](const QString& value) { return Value::Text(value.trimmed()); };
    // The values follow the placeholders' order, including Postal before Province. The date is
    // stored as yyyy-MM-dd.
    const Invoicing::Batch batch{
        {QStringLiteral("update TempInvoiceHeaders set Date = ?, Name1 = ?, Name2 = ?, "
                        "Address1 = ?, Address2 = ?, City = ?, Postal = ?, Province = ?, "
                        "Country = ?, Taxable = ?, ProvReference = ?, ClientFirstName = ?, "
                        "ClientlastName = ?, Comment = ? where ID = ?"),
         {Value::Text(input.date.toString(QStringLiteral("yyyy-MM-dd"))),
          Value::Text(Stored(input.name1.trimmed(), encoded)),
          Value::Text(Stored(input.name2.trimmed(), encoded)),
          Value::Text(Stored(input.address1.trimmed(), encoded)),
          Value::Text(Stored(input.address2.trimmed(), encoded)), text(input.city),
          Value::Text(Stored(input.postal.trimmed(), encoded)), text(input.province),
          text(input.country), Value::Integer(input.taxable ? 1 : 0), text(input.reference),
          Value::Text(Crypto::Encode(input.clientFirstName.trimmed())),
          Value::Text(Crypto::Encode(input.clientLastName.trimmed())), text(input.comment),
          Value::Integer(invoice.id)},
         1}};
    return WriteIfAsShown("SaveHeaderRecord", invoice, batch, "UpdateHeaderFailed");
}

int64_t LineSessionTypeId(int64_t connection, int64_t lineId)
{
    // Several 'SET' lookups may share the line's description. The boolean sort puts the one whose
    // ID equals the line's SessionTypeID first, then the lowest ID. With matches 4 and 9, a line
    // holding 9 gets 9 and a line holding 7 gets 4.
    DBLib::Query query(connection,
                       QStringLiteral("select L.ID from TempInvoiceDetails D join Lookups L on "
                                      "(L.Description = D.SessionType) join LookupTypes T on "
                                      "(L.LookupTypeID = T.ID) where D.ID = ? and T.LookupType = "
                                      "'SET' order by L.ID = D.SessionTypeID desc, L.ID limit 1"),
                       {Value::Integer(lineId)});
    // No matching row gives 0.
    return query.Next() ? query.Integer("ID") : 0;
}

Change StoreDetail(int64_t lineId, const ShownInvoice& invoice, const DetailInput& input,
                   const DetailCheck& checked)
{
    // The minutes and cents come from the checked values, not from the input's texts, so
    // CheckDetailInput must run on this input first. The date and session type are taken from the
    // input.
    const Invoicing::Batch batch{
        {QStringLiteral("update TempInvoiceDetails set SessionDate = ?, SessionMinutes = ?, "
                        "SessionType = ?, FeeCents = ? where ID = ? and InvoiceID = ?"),
         {Value::Text(input.date.toString(QStringLiteral("yyyy-MM-dd"))),
          Value::Integer(checked.minutes), Value::Text(input.sessionType.trimmed()),
          Value::Integer(checked.feeCents), Value::Integer(lineId), Value::Integer(invoice.id)},
         1}};
    return WriteIfAsShown("SaveDetailRecord", invoice, batch, "UpdateDetailFailed");
}

} // namespace PrepareInvoices
