#include "invoicing/invoice_printing.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "foundation/ui/eventloop.h"
#include "invoicing/invoice_batch.h"
#include "invoicing/invoice_document.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoicing_state.h"
#include "platform/platform.h"
#include "reports/report_frame.h"

#include <QStringList>

#include <algorithm>

namespace Invoicing {

namespace {

using DBLib::Value;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Reads the temporary invoices into the print lists and the batch that stores them; false after
// its report when a query fails.
bool ReadPendingInvoices(int64_t next, const QString& today, const QString& currency,
                         PrintList& list, Batch& batch)
{
    DBLib::Query headers(
        AppState.DatabaseNumber,
        QStringLiteral("select t.ID, t.Date, t.ClientID, t.Name1, t.Name2, t.Address1, "
                       "t.Address2, t.City, t.Province, t.Postal, t.Country, t.Taxable, "
                       "t.ProvReference, t.ClientFirstName, t.ClientLastName, t.Comment, "
                       "t.CurrencyID, t.Encrypted, L.Description from TempInvoiceHeaders t left "
                       "join Lookups L on (L.ID = t.CurrencyID) order by t.ID"));
    while (headers.Next()) {
        InvoicePrintHeader header;
        header.InvoiceNumber = next;
        header.Date = headers.Text(1);
        header.ClientID = headers.Integer(2);
        header.Name1 = headers.Text(3);
        header.Name2 = headers.Text(4);
        header.Address1 = headers.Text(5);
        header.Address2 = headers.Text(6);
        header.City = headers.Text(7);
        header.Province = headers.Text(8);
        header.Postal = headers.Text(9);
        header.Country = headers.Text(10);
        header.Taxable = headers.Integer(11);
        header.ProvReference = headers.Text(12);
        header.ClientFirstName = headers.Text(13);
        header.ClientLastName = headers.Text(14);
        header.Comment = headers.Text(15);
        header.CurrencyID = headers.Integer(16);
        header.Encrypted = headers.Integer(17);
        // The currency the invoice is stored with, which its reprint names too; the window's
        // may have changed since the invoice was prepared.
        header.Currency = headers.IsNull(18) ? currency : headers.Text(18);
        // Stored with the invoice, so every reprint shows the sums of this first print.
        header.Tax = IssuedTax{SettingsRecord.TaxRate, SettingsRecord.TaxName};
        list.headers.push_back(header);
        batch.push_back(
            {QStringLiteral("insert into InvoiceHeaders (InvoiceNumber, Date, ClientID, Name1, "
                            "Name2, Address1, Address2, City, Province, Postal, Country, Taxable, "
                            "ProvReference, ClientFirstName, ClientLastName, Comment, CurrencyID, "
                            "Encrypted, TaxRate, TaxName) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {Value::Integer(next),
              Value::Text(header.Date),
              Value::Integer(header.ClientID),
              Value::Text(header.Name1),
              Value::Text(header.Name2),
              Value::Text(header.Address1),
              Value::Text(header.Address2),
              Value::Text(header.City),
              Value::Text(header.Province),
              Value::Text(header.Postal),
              Value::Text(header.Country),
              Value::Integer(header.Taxable),
              Value::Text(header.ProvReference),
              Value::Text(header.ClientFirstName),
              Value::Text(header.ClientLastName),
              Value::Text(header.Comment),
              Value::Integer(header.CurrencyID),
              Value::Integer(header.Encrypted),
              Value::Integer(header.Tax->Rate),
              Value::Text(header.Tax->Name)}});

        DBLib::Query lines(AppState.SecondDatabaseNumber,
                           QStringLiteral("select ID, InvoiceID, SessionID, SessionDate, "
                                          "SessionMinutes, SessionTypeID, SessionType, FeeCents "
                                          "from TempInvoiceDetails where InvoiceID = ?"),
                           {Value::Integer(headers.Integer(0))});
        while (lines.Next()) {
            InvoicePrintDetail line;
            line.InvoiceNumber = next;
            line.SessionID = lines.Integer(2);
            line.SessionDate = lines.Text(3);
            line.SessionMinutes = lines.Integer(4);
            line.SessionTypeID = lines.Integer(5);
            line.SessionType = lines.Text(6);
            line.FeeCents = lines.Integer(7);
            list.details.push_back(line);
            batch.push_back(
                {QStringLiteral("insert into InvoiceDetails (InvoiceNumber, SessionID, "
                                "SessionDate, SessionMinutes, SessionTypeID, SessionType, "
                                "FeeCents) values (?, ?, ?, ?, ?, ?, ?)"),
                 {Value::Integer(next), Value::Integer(line.SessionID),
                  Value::Text(line.SessionDate), Value::Integer(line.SessionMinutes),
                  Value::Integer(line.SessionTypeID), Value::Text(line.SessionType),
                  Value::Integer(line.FeeCents)}});
            batch.push_back({QStringLiteral("update Sessions set InvoiceDate = ? where ID = ?"),
                             {Value::Text(today), Value::Integer(line.SessionID)}});
        }
        // An invoice without its lines would be issued but its sessions billed again later.
        if (lines.Failed()) {
            ReportFailure(T("Invoicing", "DetailQueryFailed"), QString(), "PrintPendingInvoices");
            return false;
        }
        ++next;
    }
    if (headers.Failed()) {
        ReportFailure(T("Invoicing", "HeaderQueryFailed"), QString(), "PrintPendingInvoices");
        return false;
    }
    return true;
}

// What was done when some PDFs could not be written: every invoice is stored, those written
// are named with their folder, and the others are left to Reprint. Nothing is called created
// that does not exist.
QString PartlyWrittenText(const PrintOutcome& outcome)
{
    QStringList written, notWritten;
    for (const int64_t number : outcome.numbers) {
        const bool failed = std::find(outcome.failedPdfs.begin(), outcome.failedPdfs.end(),
                                      number) != outcome.failedPdfs.end();
        (failed ? notWritten : written) << QString::number(number);
    }
    const QString separator = QStringLiteral(", ");
    QString text;
    if (!written.isEmpty())
        text = T("Invoicing", "PDFsWritten") + SettingsRecord.PDFOutputPath + QStringLiteral(": ") +
               written.join(separator) + QStringLiteral("\r\n\r\n");
    return text + T("Invoicing", "PDFsNotWritten") + notWritten.join(separator);
}

QString BatchText(const Batch& batch)
{
    QStringList statements;
    for (const Statement& statement : batch)
        statements << statement.sql;
    return statements.join(QStringLiteral(";\r\n"));
}

// On the open main connection, and the second one for the invoices' lines.
PrintOutcome StoreAndPrint(const InvoicingData& data)
{
    PrintOutcome outcome;
    const int64_t largest = DBLib::GetDBInteger(
        AppState.DatabaseNumber,
        QStringLiteral("select ifnull(max(InvoiceNumber), 0) from InvoiceHeaders"), 0);
    // -1 is a failed read (its box has been shown): numbering from 0 would reuse numbers.
    if (largest < 0)
        return outcome;
    const QString today = Platform::Today().toString(QStringLiteral("yyyy-MM-dd"));
    Batch batch;
    PrintList list;
    if (!ReadPendingInvoices(largest + 1, today, data.currency, list, batch))
        return outcome;
    const Batch clear = ClearTempTablesBatch();
    batch.insert(batch.end(), clear.begin(), clear.end());
    if (RunBatch(AppState.DatabaseNumber, batch) != BatchResult::Committed) {
        ReportFailure(T("Shared", "DBInsertFailed"), BatchText(batch), "PrintPendingInvoices");
        return outcome;
    }
    outcome.stored = true;
    for (const InvoicePrintHeader& header : list.headers)
        outcome.numbers.push_back(header.InvoiceNumber);
    if (PrintInvoicePDFs(list, data.companyCountryName, &outcome.failedPdfs) > 0)
        EventLoop::Post(EventLoop::EventSessionsChanged);
    return outcome;
}

} // namespace

int64_t PrintInvoicePDFs(const PrintList& list, const QString& companyCountryName,
                         std::vector<int64_t>* failed)
{
    int64_t count = 0;
    for (const InvoicePrintHeader& header : list.headers) {
        AppState.LastReportFile = Reports::ReportFile(T("Shared", "Invoice") + QLatin1Char('_') +
                                                      QString::number(header.InvoiceNumber));
        InvoicePrintDetail detail;
        for (const InvoicePrintDetail& line : list.details) {
            if (line.InvoiceNumber == header.InvoiceNumber) {
                detail = line;
                break;
            }
        }
        if (!Reports::CreateInvoice(AppState.LastReportFile, header, detail, companyCountryName) &&
            failed)
            failed->push_back(header.InvoiceNumber);
        ++count;
    }
    return count;
}

PrintOutcome PrintPendingInvoices(const InvoicingData& data)
{
    PrintOutcome outcome;
    {
        const Lib::Origin origin(QStringLiteral("Invoicing"),
                                 QStringLiteral("PrintPendingInvoices"));
        DBLib::UnitOfWork headers(origin);
        DBLib::UnitOfWork lines(AppState.SecondDatabaseNumber, AppState.DatabaseFile, origin);
        if (!headers.Open() || !lines.Open())
            return outcome;
        outcome = StoreAndPrint(data);
    }
    if (!outcome.stored)
        return outcome;
    if (outcome.failedPdfs.empty()) {
        ShowInformation(T("Invoicing", "InvoicingFinished") + QStringLiteral("\r\n\r\n") +
                        SettingsRecord.PDFOutputPath);
    } else {
        Platform::ShowMessage(T("Shared", "Warning"), PartlyWrittenText(outcome),
                              Platform::Icon::Warning);
    }
    return outcome;
}

PrintOutcome PrintInvoices(const InvoicingData& data)
{
    if (!HaveCurrency(data))
        return {};
    if (SettingsRecord.PDFOutputPath.trimmed().isEmpty()) {
        const QString folder = Lib::AppPath();
        ShowInformation(T("Shared", "OutputPathNotSet") + QLatin1Char('\n') + folder);
        SettingsRecord.PDFOutputPath = folder;
        if (!Lib::CanWriteToFolder(folder)) {
            Platform::ShowMessage(T("Shared", "Warning"),
                                  T("Invoicing", "FolderNotWritable") + folder,
                                  Platform::Icon::Warning);
            return {};
        }
    }
    int64_t count = 0;
    {
        DBLib::UnitOfWork work({QStringLiteral("Invoicing"), QStringLiteral("PrintInvoices")});
        if (!work.Open())
            return {};
        count = DBLib::RecordCount(work.Connection(),
                                   QStringLiteral("select count(*) from TempInvoiceHeaders"));
    }
    if (count > 0)
        return PrintPendingInvoices(data);
    ShowInformation(T("Invoicing", "NoInvoicesToPrint"));
    return {};
}

} // namespace Invoicing
