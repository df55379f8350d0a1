#include "invoicing/invoice_printing.h"

#include "documents/invoice_document.h"
#include "documents/report_frame.h"
#include "foundation/billed_shares.h"
#include "foundation/database.h"
#include "foundation/invoice_ranges.h"
#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/ui/eventloop.h"
#include "invoicing/interrupted_invoices.h"
#include "invoicing/invoice_batch.h"
#include "invoicing/invoicing_state.h"
#include "invoicing/stale_lines.h"
#include "invoicing/temp_invoices.h"
#include "invoicing/unwritten_pdfs.h"
#include "platform/durable_files.h"
#include "platform/platform.h"

#include <QDir>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <unordered_map>

namespace Invoicing {

namespace {

using DBLib::Value;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// The client's share of the session is billed by the invoice: its other shares stay billable
// until their own invoices are printed. One share a line, should a client be on a session twice.
QString BillShareSql()
{
    return QStringLiteral("update SessionClients set InvoiceNumber = ? where ID = (select min(ID) "
                          "from SessionClients sc where SessionID = ? and ClientID = ? and not %1)")
        .arg(BilledShares::NumberBillsShareSql(QStringLiteral("sc")));
}

// Reads the temporary invoices dated up to the day into the print lists and the batch that
// stores them and removes them from the temporary tables, and each as it was read; false after
// its report when a query fails.
bool ReadPendingInvoices(int64_t next, const QString& today, const QString& currency,
                         const QString& upTo, PrintList& list, Batch& batch,
                         std::vector<PrepareInvoices::ShownInvoice>& read)
{
    DBLib::Query headers(DBLib::MainConnection,
                         QStringLiteral("select %1, L.Description as Currency from "
                                        "TempInvoiceHeaders t left join Lookups L on (L.ID = "
                                        "t.CurrencyID) where t.Date <= ? order by t.ID")
                             .arg(TempInvoiceHeaderColumns().SelectList(QStringLiteral("t"))),
                         {Value::Text(upTo)});
    const auto headerRow = TempInvoiceHeaderColumns().Reader(headers);
    Batch printed;
    while (headers.Next()) {
        InvoicePrintHeader header = headerRow.Record();
        const int64_t tempId = header.ID;
        PrepareInvoices::TempInvoiceHeaderRecord readHeader;
        readHeader.ID = tempId;
        readHeader.Digest = PrepareInvoices::HeaderDigest(headers);
        std::vector<PrepareInvoices::TempInvoiceDetailRecord> readLines;
        // An issued invoice is not stored yet, names no provider and is addressed as prepared.
        header.ID = -1;
        header.InvoiceNumber = next;
        header.CareOf.clear();
        header.ProviderID = 0;
        header.MultipleClients = 0;
        // The currency the invoice is stored with, which its reprint names too; the window's
        // may have changed since the invoice was prepared.
        header.Currency = headers.IsNull("Currency") ? currency : headers.Text("Currency");
        // Stored with the invoice, so every reprint shows the sums of this first print.
        header.Tax = IssuedTax{Settings::Current().TaxRate, Settings::Current().TaxName};
        list.headers.push_back(header);
        batch.push_back({InsertIssuedInvoiceSql(), InsertIssuedInvoiceParams(header)});

        DBLib::Query lines(DBLib::SecondConnection,
                           QStringLiteral("select %1 from TempInvoiceDetails where InvoiceID = ?")
                               .arg(TempInvoiceDetailColumns().SelectList()),
                           {Value::Integer(tempId)});
        const auto lineRow = TempInvoiceDetailColumns().Reader(lines);
        while (lines.Next()) {
            InvoicePrintDetail line = lineRow.Record();
            readLines.push_back({line, lines.Digest()});
            line.ID = -1;
            line.InvoiceID = 0;
            line.InvoiceNumber = next;
            list.details.push_back(line);
            batch.push_back(
                {InvoiceDetailColumns().InsertSql(), InvoiceDetailColumns().InsertParams(line)});
            batch.push_back({QStringLiteral("update Sessions set InvoiceDate = ? where ID = ?"),
                             {Value::Text(today), Value::Integer(line.SessionID)}});
            batch.push_back({BillShareSql(),
                             {Value::Integer(next), Value::Integer(line.SessionID),
                              Value::Integer(header.ClientID)}});
        }
        // An invoice without its lines would be issued but its sessions billed again later.
        if (lines.Failed()) {
            ReportFailure(T("Invoicing", "DetailQueryFailed"), QString(), "PrintPendingInvoices");
            return false;
        }
        read.push_back(PrepareInvoices::InvoiceAsShown(readHeader, readLines));
        printed.push_back({QStringLiteral("delete from TempInvoiceDetails where InvoiceID = ?"),
                           {Value::Integer(tempId)}});
        printed.push_back({QStringLiteral("delete from TempInvoiceHeaders where ID = ?"),
                           {Value::Integer(tempId)}});
        ++next;
    }
    if (headers.Failed()) {
        ReportFailure(T("Invoicing", "HeaderQueryFailed"), QString(), "PrintPendingInvoices");
        return false;
    }
    batch.insert(batch.end(), printed.begin(), printed.end());
    return true;
}

// Inside the transaction that stores them: whether the file still holds the prepared invoices as
// the print read them, numbered after the same numbers issued. A second copy of the program (at
// another workstation) may have printed them or prepared again since. Nothing when unread.
std::optional<bool> StillAsRead(int64_t connection, const IssuedNumbers::Held& numbered,
                                const std::vector<PrepareInvoices::ShownInvoice>& read)
{
    const std::optional<IssuedNumbers::Held> now = IssuedNumbers::Read(connection);
    if (!now)
        return std::nullopt;
    if (now->LargestStored() != numbered.LargestStored() || now->recorded != numbered.recorded)
        return false;
    return PrepareInvoices::StoredAsShown(connection, read);
}

// Nothing stored, said in plain words; the session list is read again, as after a print (and
// the invoicing window has the review read the invoices again).
void TellChangedMeanwhile()
{
    Platform::ShowMessage(T("Shared", "Warning"), T("Invoicing", "ChangedMeanwhile"),
                          Platform::Icon::Warning);
    EventLoop::Post(EventLoop::EventSessionsChanged);
}

// Nothing stored: a second copy of the program put a backup in the file's place while this print
// waited for its lock. The engine would refuse the write as to a read-only file, which is no fault
// to report: told as every write that meets a replaced file is, in the print's words.
void TellRestoredMeanwhile()
{
    DBLib::TellReplaced(T("Invoicing", "RestoredMeanwhile"));
}

// Nothing stored: another copy of the program kept the file past the busy timeout, which is no
// fault to report.
void TellFileKeptBusy()
{
    Platform::ShowMessage(T("Shared", "Warning"), T("Invoicing", "FileKeptBusy"),
                          Platform::Icon::Warning);
}

// The numbers the print passed over, when it did: those a restore of an older backup took back,
// and those of invoice PDFs of this program in the folder that the file does not hold. The cause
// is told only where it is known.
QString SkippedText(const PrintOutcome& outcome)
{
    if (outcome.numbers.empty())
        return QString();
    const IssuedNumbers::Held& issued = outcome.issued;
    const QString gap = QStringLiteral("\r\n\r\n");
    QString text;
    if (issued.recorded > issued.LargestStored())
        text += gap + T("Invoicing", issued.recorded == issued.LargestStored() + 1
                                         ? "IssuedBeforeRestoreOne"
                                         : "IssuedBeforeRestore")
                          .arg(InvoiceRanges::Span(issued.LargestStored() + 1, issued.recorded));
    if (issued.standing > 0)
        text += gap + T("Invoicing", issued.stored.empty() && issued.recorded == 0
                                         ? "PdfsOfAnotherDatabase"
                                         : "PdfsStanding")
                          .arg(issued.standing);
    if (!text.isEmpty())
        text += gap + T("Invoicing", "NumbersBeginAt").arg(outcome.numbers.front());
    return text;
}

// The prepared invoices dated after the day of the print, which it leaves prepared.
QString WaitingText(int64_t waiting, const QString& upTo)
{
    if (waiting <= 0)
        return QString();
    return QStringLiteral("\r\n\r\n") + T("Invoicing", "InvoicesWaiting").arg(upTo).arg(waiting);
}

// What was done when some PDFs could not be written: every invoice is stored, those written
// are told in ranges with their folder, and so are the others, which the next start and the
// invoicing window offer to write. Nothing is called created that does not exist.
QString PartlyWrittenText(const PrintOutcome& outcome, const QString& folder)
{
    std::vector<int64_t> failed = outcome.failedPdfs;
    std::sort(failed.begin(), failed.end());
    std::vector<int64_t> written;
    for (const int64_t number : outcome.numbers)
        if (!std::binary_search(failed.begin(), failed.end(), number))
            written.push_back(number);
    const QString gap = QStringLiteral("\r\n\r\n");
    QString text;
    if (!written.empty())
        text = T("Invoicing", "PDFsWritten") + folder + QLatin1Char(':') + gap +
               InvoiceRanges::Text(written) + gap;
    text += T("Invoicing", "PDFsNotWritten") + gap + InvoiceRanges::Text(failed);
    const QString others = OtherFilesText(outcome.otherFiles);
    return others.isEmpty() ? text : text + gap + others;
}

QString BatchText(const Batch& batch)
{
    QStringList statements;
    for (const Statement& statement : batch)
        statements << statement.sql;
    return statements.join(QStringLiteral(";\r\n"));
}

// On the open main connection, and the second one for the invoices' lines. A number is never
// given twice: the new ones follow every number issued (foundation/issued_numbers.h).
PrintOutcome StoreAndPrint(const InvoicingData& data, const QString& upTo,
                           const StandingInvoices& standing)
{
    PrintOutcome outcome;
    const std::optional<IssuedNumbers::Held> issued = IssuedNumbers::Read(
        DBLib::MainConnection, [&standing](int64_t above) { return standing.LargestAbove(above); });
    // Numbering from a number not read would reuse numbers.
    if (!issued) {
        ReportFailure(T("Shared", "QueryError"), DBLib::LastEngineError(), "PrintPendingInvoices");
        return outcome;
    }
    outcome.issued = *issued;
    const int64_t after = issued->Largest();
    const QString today = Platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    Batch batch;
    PrintList list;
    std::vector<PrepareInvoices::ShownInvoice> read;
    if (!ReadPendingInvoices(after + 1, today, data.currency, upTo, list, batch, read))
        return outcome;
    // Counted before the print began, gone now.
    if (list.headers.empty()) {
        TellChangedMeanwhile();
        outcome.changedMeanwhile = true;
        return outcome;
    }
    std::vector<int64_t> numbers;
    for (const InvoicePrintHeader& header : list.headers)
        numbers.push_back(header.InvoiceNumber);
    const Batch unwritten = RecordUnwrittenBatch(numbers, StoredAtNow());
    batch.insert(batch.end(), unwritten.begin(), unwritten.end());
    const DBLib::Statement seen = BilledShares::RecordSeen();
    batch.push_back({seen.sql, seen.params});
    // Looked at inside the transaction that stores them: invoices printed or prepared again
    // since they were read are not stored again, and a session changed since it was prepared,
    // or a share another program printed meanwhile, is never billed as it was. The transaction
    // holds the write lock before it looks, so a second copy printing at the same moment has
    // committed by then.
    std::optional<bool> asRead;
    bool reconciled = false;
    std::optional<std::vector<StaleLine>> stale;
    const BatchResult result = RunBatch(DBLib::MainConnection, batch, Begin::Immediate, [&] {
        asRead = StillAsRead(DBLib::MainConnection, outcome.issued, read);
        if (!asRead || !*asRead)
            return false;
        reconciled = BilledShares::TakeNumbersOfOtherPrints(DBLib::MainConnection);
        if (reconciled)
            stale = StaleLines(DBLib::MainConnection, upTo);
        return stale && stale->empty();
    });
    if (result == BatchResult::Busy) {
        TellFileKeptBusy();
        return outcome;
    }
    if (result == BatchResult::Replaced) {
        outcome.changedMeanwhile = true;
        TellRestoredMeanwhile();
        return outcome;
    }
    if (result == BatchResult::Refused) {
        outcome.changedMeanwhile = asRead && !*asRead;
        if (outcome.changedMeanwhile)
            TellChangedMeanwhile();
        else if (asRead && !reconciled)
            ReportFailure(T("Shared", "DBInsertFailed"), QString(), "PrintPendingInvoices");
        else if (stale)
            Platform::ShowMessage(T("Shared", "Warning"), StaleLinesText(*stale),
                                  Platform::Icon::Warning);
        else
            ReportFailure(T("Invoicing", "DetailQueryFailed"), QString(), "PrintPendingInvoices");
        return outcome;
    }
    if (result != BatchResult::Committed) {
        // A failure of the file or its disk is told by its reason, which the statements do not
        // add to.
        const bool plain = !DBLib::LastFailureReason().isEmpty();
        ReportFailure(T("Shared", "DBInsertFailed"), plain ? QString() : BatchText(batch),
                      "PrintPendingInvoices");
        return outcome;
    }
    outcome.stored = true;
    outcome.numbers = numbers;
    if (PrintInvoicePDFs(list, data.companyCountryName, &outcome.failedPdfs, &outcome.otherFiles) >
        0)
        EventLoop::Post(EventLoop::EventSessionsChanged);
    return outcome;
}

// Invoices are numbered after the last printed one: one dated before it (a clock set back, a
// date changed in the header editor) would break the order of numbers and dates. The user
// decides; true when the run may go on. Only the invoices dated up to the day are printed.
bool MayNumberAfterALaterInvoice(int64_t connection, const QString& upTo)
{
    DBLib::Query last(connection,
                      QStringLiteral("select InvoiceNumber, Date from InvoiceHeaders order by "
                                     "InvoiceNumber desc limit 1"));
    if (!last.Next())
        return true;
    const QString lastDate = last.Text("Date");
    const QString earliest = DBLib::GetDBString(
        connection,
        QStringLiteral("select ifnull(min(Date), '') from TempInvoiceHeaders where Date <= ?"), {},
        {Value::Text(upTo)});
    if (earliest.isEmpty() || earliest >= lastDate)
        return true;
    return Platform::ShowMessage(T("Shared", "Confirm"),
                                 T("Invoicing", "DatedBeforeLastInvoice")
                                     .arg(last.Integer("InvoiceNumber"))
                                     .arg(lastDate),
                                 Platform::Icon::Warning, Platform::Buttons::YesNo,
                                 Platform::Answer::No) == Platform::Answer::Yes;
}

} // namespace

int64_t PrintInvoicePDFs(const PrintList& list, const QString& companyCountryName,
                         std::vector<int64_t>* failed, QStringList* others)
{
    // One context for the whole run: every invoice of it is named and drawn alike.
    const Reports::ReportContext context = Reports::CurrentContext();
    // The output folder, a user's documents perhaps, is walked once for the run.
    const Platform::OneSweepPerFolder sweep;
    std::unordered_map<int64_t, const InvoicePrintDetail*> firstLines;
    for (const InvoicePrintDetail& line : list.details)
        firstLines.emplace(line.InvoiceNumber, &line);
    // Taken out of the record a few at a time, not one transaction per invoice.
    RecordOfTheRun record;
    int64_t count = 0;
    for (const InvoicePrintHeader& header : list.headers) {
        const QString file =
            Reports::ReportFile(context, context.Text("Shared", "Invoice") + QLatin1Char('_') +
                                             QString::number(header.InvoiceNumber));
        const auto line = firstLines.find(header.InvoiceNumber);
        const InvoicePrintDetail detail =
            line != firstLines.end() ? *line->second : InvoicePrintDetail();
        const bool another = AnotherFileStandsAt(file);
        if (another && others)
            others->push_back(QDir::toNativeSeparators(file));
        if (!another && Reports::CreateInvoice(file, header, detail, companyCountryName, context)) {
            record.Written(header.InvoiceNumber);
        } else {
            record.NotWritten(header.InvoiceNumber);
            if (failed)
                failed->push_back(header.InvoiceNumber);
        }
        ++count;
    }
    return count;
}

PrintOutcome PrintPendingInvoices(const InvoicingData& data, const QString& upTo, int64_t waiting)
{
    PrintOutcome outcome;
    // What a killed run left goes before this one numbers, in the one walk of the folder that
    // also finds the invoice PDFs standing there, which no new invoice is written over.
    const StandingInvoices standing =
        RemoveInterruptedInvoices(Reports::CurrentContext(), "Shared", "Invoice");
    {
        const Lib::Origin origin(QStringLiteral("Invoicing"),
                                 QStringLiteral("PrintPendingInvoices"));
        DBLib::UnitOfWork headers(origin);
        DBLib::UnitOfWork lines(DBLib::SecondConnection, DBLib::Current().Path(), origin);
        if (!headers.Open() || !lines.Open())
            return outcome;
        outcome = StoreAndPrint(data, upTo, standing);
    }
    if (!outcome.stored)
        return outcome;
    const QString folder = Reports::OutputFolder(Reports::CurrentContext());
    if (outcome.failedPdfs.empty()) {
        ShowInformation(T("Invoicing", "InvoicingFinished") + QStringLiteral("\r\n\r\n") + folder +
                        SkippedText(outcome) + WaitingText(waiting, upTo));
    } else {
        Platform::ShowMessage(T("Shared", "Warning"),
                              PartlyWrittenText(outcome, folder) + SkippedText(outcome) +
                                  WaitingText(waiting, upTo),
                              Platform::Icon::Warning);
    }
    return outcome;
}

PrintOutcome PrintInvoices(const InvoicingData& data, const QDate& upTo)
{
    const QString day = upTo.toString(QStringLiteral("yyyy-MM-dd"));
    if (!HaveCurrency(data) || !HaveTaxRate())
        return {};
    const Reports::ReportContext context = Reports::CurrentContext();
    Reports::TellOutputFolder(context);
    // A folder that takes no PDF, the one set as well as the default, is refused before
    // anything is numbered: invoices stored without their PDFs would wait for a later run.
    if (!MayWriteInvoicesInto(Reports::OutputFolder(context)))
        return {};
    int64_t count = 0;
    int64_t waiting = 0;
    {
        DBLib::UnitOfWork work({QStringLiteral("Invoicing"), QStringLiteral("PrintInvoices")});
        if (!work.Open())
            return {};
        count = DBLib::RecordCount(
            work.Connection(),
            QStringLiteral("select count(*) from TempInvoiceHeaders where Date <= ?"),
            {Value::Text(day)});
        if (count >= 0)
            waiting = DBLib::RecordCount(
                work.Connection(),
                QStringLiteral("select count(*) from TempInvoiceHeaders where Date > ?"),
                {Value::Text(day)});
        if (count > 0 && !MayNumberAfterALaterInvoice(work.Connection(), day))
            return {};
    }
    if (count > 0)
        return PrintPendingInvoices(data, day, std::max<int64_t>(waiting, 0));
    if (count == 0 && waiting > 0)
        ShowInformation(T("Invoicing", "NoneUpToDate").arg(day).arg(waiting));
    else
        ShowInformation(T("Invoicing", "NoInvoicesToPrint"));
    return {};
}

} // namespace Invoicing
