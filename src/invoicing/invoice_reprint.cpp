#include "invoicing/invoice_reprint.h"

#include "foundation/error_report.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/records.h"
#include "invoicing/invoice_document.h"
#include "invoicing/invoice_numbers.h"
#include "invoicing/invoicing_state.h"
#include "platform/platform.h"
#include "reports/report_frame.h"

#include <QFileInfo>

namespace Invoicing {

namespace {

using DBLib::Value;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

bool LoadStoredHeader(int64_t number, InvoicePrintHeader& h)
{
    DBLib::Query query(
        AppState.DatabaseNumber,
        QStringLiteral("select i.ID, i.InvoiceNumber, i.Date, i.ClientID, i.Name1, i.Name2, "
                       "i.Address1, i.Address2, i.City, i.Province, i.Postal, i.Country, "
                       "i.Taxable, i.ProvReference, i.ClientFirstName, i.ClientLastName, "
                       "i.Comment, i.CurrencyID, L.Description as Currency, Encrypted, "
                       "i.TaxRate, i.TaxName from InvoiceHeaders i join Lookups L on (L.ID = "
                       "i.CurrencyID) where i.InvoiceNumber = ?"),
        {Value::Integer(number)});
    if (query.Next()) {
        h.InvoiceNumber = number;
        h.Date = query.Text(2);
        h.ClientID = query.Integer(3);
        h.Name1 = query.Text(4);
        h.Name2 = query.Text(5);
        h.CareOf.clear();
        h.Address1 = query.Text(6);
        h.Address2 = query.Text(7);
        h.City = query.Text(8);
        h.Province = query.Text(9);
        h.Postal = query.Text(10);
        h.Country = query.Text(11);
        h.Taxable = query.Integer(12);
        h.ProvReference = query.Text(13);
        h.ClientFirstName = query.Text(14);
        h.ClientLastName = query.Text(15);
        h.Comment = query.Text(16);
        h.CurrencyID = query.Integer(17);
        h.Currency = query.Text(18);
        h.Encrypted = query.Integer(19);
        // An invoice stored before its tax was kept prints with the tax of the settings.
        if (query.IsNull(20))
            h.Tax.reset();
        else
            h.Tax = IssuedTax{query.Integer(20), query.Text(21)};
        return true;
    }
    if (query.Failed()) {
        ReportFailure(T("Shared", "QueryError"), query.Error(), "ReprintInvoiceNumber");
        return false;
    }
    ShowInformation(T("Invoicing", "InvoiceNotExistent"));
    return false;
}

bool LoadStoredLine(int64_t number, InvoicePrintDetail& d)
{
    DBLib::Query query(AppState.DatabaseNumber,
                       QStringLiteral("select ID, InvoiceNumber, SessionID, SessionDate, "
                                      "SessionMinutes, SessionType, FeeCents from InvoiceDetails "
                                      "where InvoiceNumber = ?"),
                       {Value::Integer(number)});
    if (query.Next()) {
        d.InvoiceNumber = number;
        d.SessionID = query.Integer(2);
        d.SessionDate = query.Text(3);
        d.SessionMinutes = query.Integer(4);
        d.SessionType = query.Text(5);
        d.FeeCents = query.Integer(6);
        return true;
    }
    if (query.Failed())
        ReportFailure(T("Shared", "QueryError"), query.Error(), "ReprintInvoiceNumber");
    else
        ReportFailure(T("Invoicing", "InvoiceDetailsMissing"), QString(), "ReprintInvoiceNumber");
    return false;
}

QString TellOutcome(bool written)
{
    if (written && !AppState.LastReportFile.isEmpty()) {
        if (SettingsRecord.AutoOpenReports == 1) {
            OpenPDF();
            return QLatin1Char(' ') + T("Shared", "PDFCreated") + AppState.LastReportFile;
        }
        ShowInformation(T("Invoicing", "InvoiceReprinted"));
        return QString();
    }
    const QFileInfo file(AppState.LastReportFile);
    if (!AppState.LastReportFile.isEmpty() && file.isFile() && file.size() > 0) {
        Platform::ShowMessage(T("Shared", "Warning"), T("Shared", "PDFOpen"),
                              Platform::Icon::Warning);
    } else {
        Lib::ReportFailure(T("Shared", "PrintError"),
                           T("Shared", "PDFFailure") + AppState.LastReportFile,
                           {QStringLiteral("Invoicing"), QStringLiteral("ReprintInvoice")});
    }
    return QString();
}

} // namespace

bool ReprintInvoiceNumber(int64_t number, const QString& companyCountryName)
{
    InvoicePrintHeader header;
    InvoicePrintDetail detail;
    if (!LoadStoredHeader(number, header) || !LoadStoredLine(number, detail))
        return false;
    AppState.LastReportFile = Reports::ReportFile(T("Invoicing", "InvoiceReprint") +
                                                  QLatin1Char('_') + QString::number(number));
    return Reports::CreateInvoice(AppState.LastReportFile, header, detail, companyCountryName)
        .made();
}

QString ReprintInvoice(const QString& numberText, const InvoicingData& data)
{
    // No currency of the window is needed: a stored invoice prints with its own.
    const std::optional<int64_t> number = ParseInvoiceNumber(numberText);
    if (!number) {
        ShowInformation(T("Invoicing", "NeedValidInvoice"));
        return QString();
    }
    DBLib::UnitOfWork work({QStringLiteral("Invoicing"), QStringLiteral("ReprintInvoice")});
    if (!work.Open())
        return QString();
    QString status;
    if (DBLib::RecordCount(work.Connection(),
                           QStringLiteral("select count(*) from InvoiceHeaders where "
                                          "InvoiceNumber = ?"),
                           {Value::Integer(*number)}) != 1) {
        ShowInformation(T("Invoicing", "InvoiceNotFound"));
    } else {
        AppState.LastReportFile.clear();
        status = TellOutcome(ReprintInvoiceNumber(*number, data.companyCountryName));
    }
    return status;
}

void OpenPDF()
{
    Reports::OpenPDF(AppState.LastReportFile);
}

} // namespace Invoicing
