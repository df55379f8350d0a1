#include "invoicing/invoice_reprint.h"

#include "documents/invoice_document.h"
#include "documents/invoice_mark.h"
#include "documents/invoice_numbers.h"
#include "documents/report_frame.h"
#include "foundation/database.h"
#include "foundation/error_report.h"
#include "foundation/issued_numbers.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"
#include "invoicing/interrupted_invoices.h"
#include "invoicing/invoicing_state.h"
#include "platform/platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>
#include <string>

namespace Invoicing {

namespace {

using DBLib::Value;

QString T(const char* group, const char* key)
{
    return Languages::Language(group, key);
}

// Whether a failure to load is told in a box.
enum class Tell { Boxes, Nothing };

bool LoadStoredHeader(int64_t number, InvoicePrintHeader& h, Tell tell)
{
    DBLib::Query query(DBLib::MainConnection,
                       QStringLiteral("select %1, L.Description as Currency, i.TaxRate, "
                                      "i.TaxName from InvoiceHeaders i join Lookups L on (L.ID = "
                                      "i.CurrencyID) where i.InvoiceNumber = ?")
                           .arg(InvoiceHeaderColumns().SelectList(QStringLiteral("i"))),
                       {Value::Integer(number)});
    if (query.Next()) {
        // What the invoice document does not read stays as it was.
        const InvoicePrintHeader kept = h;
        h = InvoiceHeaderColumns().Reader(query).Record();
        h.ID = kept.ID;
        h.ProviderID = kept.ProviderID;
        h.TotalCents = kept.TotalCents;
        h.MultipleClients = kept.MultipleClients;
        h.InvoiceNumber = number;
        h.CareOf.clear();
        h.Currency = query.Text("Currency");
        // An invoice stored before its tax was kept prints with the tax of the settings.
        h.Tax = IssuedTaxOf(query);
        return true;
    }
    if (tell == Tell::Nothing)
        return false;
    if (query.Failed()) {
        ReportFailure(T("Shared", "QueryError"), query.Error(), "ReprintInvoiceNumber");
        return false;
    }
    ShowInformation(T("Invoicing", "InvoiceNotExistent"));
    return false;
}

bool LoadStoredLine(int64_t number, InvoicePrintDetail& d, Tell tell)
{
    DBLib::Query query(DBLib::MainConnection,
                       QStringLiteral("select %1 from InvoiceDetails where InvoiceNumber = ?")
                           .arg(InvoiceDetailColumns().SelectList()),
                       {Value::Integer(number)});
    if (query.Next()) {
        const InvoicePrintDetail kept = d;
        d = InvoiceDetailColumns().Reader(query).Record();
        d.ID = kept.ID;
        d.SessionTypeID = kept.SessionTypeID;
        d.InvoiceID = kept.InvoiceID;
        d.InvoiceNumber = number;
        return true;
    }
    if (tell == Tell::Nothing)
        return false;
    if (query.Failed())
        ReportFailure(T("Shared", "QueryError"), query.Error(), "ReprintInvoiceNumber");
    else
        ReportFailure(T("Invoicing", "InvoiceDetailsMissing"), QString(), "ReprintInvoiceNumber");
    return false;
}

// Whether the invoice keeps the tax it was issued with; one stored before it did prints with
// the tax of the settings.
bool TaxedAsStored(int64_t connection, int64_t number)
{
    return DBLib::RecordCount(connection,
                              QStringLiteral("select count(*) from InvoiceHeaders where "
                                             "InvoiceNumber = ? and TaxRate is null"),
                              {Value::Integer(number)}) == 0;
}

QString TellOutcome(const Reports::ReportOutput& output)
{
    if (output.made() && !output.file.isEmpty()) {
        Reports::TellOutputFolder(Reports::CurrentContext());
        if (Settings::Current().AutoOpenReports == 1) {
            Reports::OpenPDF(output.file);
            return QLatin1Char(' ') + T("Shared", "PDFCreated") + output.file;
        }
        ShowInformation(T("Invoicing", "InvoiceReprinted"));
        return QString();
    }
    const QFileInfo file(output.file);
    if (!output.file.isEmpty() && file.isFile() && file.size() > 0) {
        Platform::ShowMessage(T("Shared", "Warning"), T("Shared", "PDFOpen"),
                              Platform::Icon::Warning);
    } else {
        Lib::ReportFailure(T("Shared", "PrintError"), T("Shared", "PDFFailure") + output.file,
                           {QStringLiteral("Invoicing"), QStringLiteral("ReprintInvoice")});
    }
    return QString();
}

// The PDF of this program that stands in the output folder for the number, in any language;
// empty for none.
QString StandingPdfOf(int64_t number)
{
    const QString folder = Reports::OutputFolderPath(Reports::CurrentContext());
    for (const std::string& file : InvoiceFilesIn(folder, InvoiceWords(), number))
        if (Reports::IsInvoiceOfThisProgram(file))
            return QDir::toNativeSeparators(QFile::decodeName(file.c_str()));
    return QString();
}

// Where the invoice's PDF stands, the path on a line of its own: after the text a box would
// break it at its first slash.
QString WhereItsPdfStands(const QString& pdf)
{
    return QStringLiteral("\r\n\r\n") + T("Invoicing", "ItsPdfStands") + QStringLiteral("\r\n") +
           pdf;
}

// An invoice the file does not hold: one issued before a restore of an older backup, or one whose
// PDF this program printed with another database, is told as such, with its PDF where it stands;
// any other number is not found.
void TellNotHeld(int64_t connection, int64_t number)
{
    const std::optional<IssuedNumbers::Held> issued = IssuedNumbers::Read(connection);
    const QString pdf = StandingPdfOf(number);
    if (issued && issued->TakenBackByARestore(number)) {
        QString text = T("Invoicing", "IssuedBeforeRestoreNotHeld").arg(number);
        if (!pdf.isEmpty())
            text += WhereItsPdfStands(pdf);
        ShowInformation(text);
    } else if (!pdf.isEmpty()) {
        ShowInformation(T("Invoicing", "PrintedWithAnotherDatabase").arg(number) +
                        WhereItsPdfStands(pdf));
    } else {
        ShowInformation(T("Invoicing", "InvoiceNotFound"));
    }
}

} // namespace

bool LoadStoredInvoice(int64_t number, InvoicePrintHeader& header, InvoicePrintDetail& detail)
{
    return LoadStoredHeader(number, header, Tell::Nothing) &&
           LoadStoredLine(number, detail, Tell::Nothing);
}

Reports::ReportOutput ReprintInvoiceNumber(int64_t number, const QString& companyCountryName)
{
    InvoicePrintHeader header;
    InvoicePrintDetail detail;
    if (!LoadStoredHeader(number, header, Tell::Boxes) ||
        !LoadStoredLine(number, detail, Tell::Boxes))
        return {QString(), Reports::FinishFailure::Drawing}; // nothing to draw
    const Reports::ReportContext context = Reports::CurrentContext();
    RemoveInterruptedInvoices(context, "Invoicing", "InvoiceReprint");
    Reports::ReportOutput output = Reports::CreateInvoice(
        Reports::ReportFile(context, context.Text("Invoicing", "InvoiceReprint") +
                                         QLatin1Char('_') + QString::number(number)),
        header, detail, companyCountryName, context);
    // A print that did not write this invoice is made good.
    if (output.made())
        ForgetUnwritten({number});
    return output;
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
        TellNotHeld(work.Connection(), *number);
    } else if (TaxedAsStored(work.Connection(), *number) || HaveTaxRate()) {
        status = TellOutcome(ReprintInvoiceNumber(*number, data.companyCountryName));
    }
    return status;
}

} // namespace Invoicing
