#include "invoicing/invoice_document.h"

#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/records.h"
#include "invoicing/invoice_numbers.h"
#include "pdf/pdf.h"
#include "reports/reports.h"

#include <QFileInfo>

namespace Reports {

namespace {

QString T(const char* group, const char* key) {
    return Languages::Language(group, key);
}

std::string U(const QString& text) {
    return text.toStdString();
}

QString Unquoted(const QString& text) {
    return Lib::TrimChars(text, QStringLiteral("'"));
}

void Cell(float w, float h, const QString& text, const char* align, int ln, int fill = 0) {
    Pdf::Cell(w, h, U(text), static_cast<int>(ReportState.Border), static_cast<float>(ln), align,
              fill, 0);
}

void Gap() {
    Pdf::SetX(Pdf::GetX() + 1);
}

// The texts as the document prints them: decoded where stored encoded, apostrophes and blanks
// that the data entry left at the ends removed.
struct Recipient {
    QString name1, name2, address1, address2, postal, city, province, country;
    QString date, reference, client;
};

Recipient ReadRecipient(const InvoicePrintHeader& header) {
    const auto recipientText = [&](const QString& stored) {
        return header.Encrypted == 1 ? Crypto::Decode(stored)
                                     : Lib::TrimChars(stored, QStringLiteral(" "));
    };
    Recipient r;
    r.name1 = recipientText(header.Name1);
    r.name2 = recipientText(header.Name2);
    r.address1 = recipientText(header.Address1);
    r.address2 = recipientText(header.Address2);
    r.postal = recipientText(header.Postal);
    r.city = Unquoted(header.City);
    r.province = Unquoted(header.Province);
    r.country = Unquoted(header.Country);
    r.date = Unquoted(header.Date);
    r.reference = Unquoted(header.ProvReference);
    r.client = Crypto::Decode(header.ClientFirstName) + QLatin1Char(' ') +
               Crypto::Decode(header.ClientLastName);
    return r;
}

void SenderBlock(float x, const Recipient& r, const QString& companyCountry) {
    const SettingsRecordData& s = SettingsRecord;
    QStringList rows{s.CompanyName, s.CompanyAddress};
    if (s.Language == QLatin1String("EN"))
        rows << s.CompanyCity + QStringLiteral(", ") + s.CompanyProvince << s.CompanyPostal;
    else
        rows << s.CompanyPostal + QLatin1Char(' ') + s.CompanyCity;
    if (!companyCountry.isEmpty() && companyCountry != r.country)
        rows << companyCountry;
    if (!s.CompanyEmail.isEmpty())
        rows << s.CompanyEmail;
    if (!s.CompanyPhone.isEmpty())
        rows << s.CompanyPhone;
    Pdf::SetXY(x, 10);
    for (const QString& row : rows) {
        Pdf::SetX(x);
        Cell(70, 5, row, "L", 1);
    }
}

void RecipientBlock(const Recipient& r, const QString& companyCountry) {
    Pdf::SetY(55);
    Cell(80, 5, r.name2.isEmpty() ? r.name1 : r.name1 + QLatin1Char(' ') + r.name2, "L", 1);
    Cell(80, 5, r.address1, "L", 1);
    if (!r.address2.isEmpty())
        Cell(80, 5, r.address2, "L", 1);
    Pdf::Ln(5);
    if (SettingsRecord.Language == QLatin1String("EN")) {
        Cell(80, 5, r.city + QStringLiteral(", ") + r.province, "L", 1);
        Cell(80, 5, r.postal, "L", 1);
    } else {
        Cell(80, 5, r.postal + QLatin1Char(' ') + r.city, "L", 1);
    }
    if (!r.country.isEmpty() && r.country != companyCountry)
        Cell(80, 5, r.country, "L", 1);
}

void DataBlock(float x, int64_t number, const Recipient& r) {
    QList<QPair<QString, QString>> items{
        {T("Reports", "InvoiceNumber"), QString::number(number)},
        {T("Shared", "InvoiceDate"), r.date}};
    if (!r.reference.isEmpty())
        items.append({T("Shared", "ProvRefAbbr"), r.reference});
    items.append({SettingsRecord.UseClientNaming != 0 ? T("Shared", "Client")
                                                       : T("Shared", "Patient"),
                  r.client});
    Pdf::SetXY(x, 55);
    for (const auto& [label, value] : items) {
        Pdf::SetX(x);
        Cell(70, 6, label + QLatin1Char(':'), "L", 0);
        Pdf::SetX(x);
        Cell(70, 6, value, "R", 1);
    }
}

void LineTable(float uw, const InvoicePrintHeader& header, const InvoicePrintDetail& line) {
    const int fill = static_cast<int>(ReportState.Fill);
    const int fontSize = static_cast<int>(SettingsRecord.DataFontSize);
    Pdf::SetFont("Arial", "B", fontSize);
    Pdf::SetY(100);
    Cell(30, 6, T("Shared", "Date"), "L", 0, fill);
    Gap();
    Cell(20, 6, T("Shared", "Minutes"), "R", 0, fill);
    Gap();
    Cell(uw - 95, 6, T("Shared", "SessionType"), "L", 0, fill);
    Gap();
    Cell(30, 6, T("Shared", "Fee"), "R", 0, fill);

    Pdf::SetFont("Arial", "", fontSize);
    Pdf::SetY(110);
    Cell(30, 6, Unquoted(line.SessionDate), "L", 0);
    Gap();
    Cell(20, 6, QString::number(line.SessionMinutes), "R", 0);
    Gap();
    Cell(uw - 95, 6, Unquoted(line.SessionType), "L", 0);
    Gap();
    Cell(10, 6, header.Currency, "L", 0);
    Cell(20, 6, Lib::FormatCentsGrouped(line.FeeCents), "R", 0);
}

void Totals(float uw, const InvoicePrintHeader& header, const InvoicePrintDetail& line) {
    const int fill = static_cast<int>(ReportState.Fill);
    const int fontSize = static_cast<int>(SettingsRecord.DataFontSize);
    const bool taxable = header.Taxable != 0;
    const int64_t tax = taxable ? Invoicing::TaxCents(line.FeeCents, SettingsRecord.TaxRate) : 0;
    const int64_t total = Invoicing::AddCents(line.FeeCents, tax);

    Pdf::SetFont("Arial", "", fontSize);
    Pdf::SetY(Pdf::GetPageHeight() - 55);
    Cell(100, 6, T("Reports", "TaxRegistration") + QStringLiteral(": ") + SettingsRecord.TaxID,
         "L", 0, fill);
    // Without tax the bar stays, empty: no rate and no amount that could be taken for a charge.
    Cell(uw - 143, 6,
         taxable ? SettingsRecord.TaxName + QStringLiteral("  ") +
                       Lib::FormatCents(SettingsRecord.TaxRate) + QLatin1Char('%')
                 : QString(),
         "R", 0, fill);
    Gap();
    Cell(10, 6, taxable ? header.Currency : QString(), "L", 0, fill);
    Cell(20, 6, taxable ? Lib::FormatCentsGrouped(tax) : QString(), "R", 1, fill);

    Pdf::SetFont("Arial", "B", fontSize);
    Cell(uw - 43, 6, T("Reports", "TotalAmount"), "R", 0, fill);
    Gap();
    Cell(10, 6, header.Currency, "L", 0, fill);
    Cell(20, 6, Lib::FormatCentsGrouped(total), "R", 0, fill);
}

void Foot(float uw) {
    Pdf::SetFont("Arial", "", static_cast<int>(SettingsRecord.DataFontSize));
    Pdf::SetY(Pdf::GetPageHeight() - 70);
    Cell(uw - 12, 6, SettingsRecord.InvoiceSlogan, "C", 1);
    Pdf::SetY(Pdf::GetPageHeight() - 40);
    for (const QString& tag :
         {SettingsRecord.TagLine1, SettingsRecord.TagLine2, SettingsRecord.TagLine3})
        Cell(uw - 12, 6, tag, "C", 1);
}

// --- the frame, until the shared report frame is in place ---

std::string FormatText() {
    switch (SettingsRecord.PDFFormat) {
    case 0: return "595.28,841.89";
    case 1: return "419.53,595.28";
    case 3: return "612.00,1008.00";
    default: return "612.00,792.00";
    }
}

void BeginDocument(const QString& title) {
    ReportState.Title = title;
    Pdf::Create(SettingsRecord.PDFOrientation == 0 ? "P" : "L", "mm", FormatText());
    Pdf::SetCreator(U(ReportState.Creator));
    Pdf::SetAuthor(U(ReportState.Author));
    Pdf::SetSubject(U(ReportState.Subject));
    Pdf::SetTitle(U(ReportState.Title));
    Pdf::SetKeywords(U(ReportState.Keywords));
    Pdf::SetAutoPageBreak(1, 20);
    Pdf::SetFillColor(static_cast<float>(ReportState.FillGrey1), -1, -1);
    ReportState.UsableWidth =
        Pdf::GetPageWidth() - (Pdf::GetRightMargin() + Pdf::GetLeftMargin());
    ReportState.RecordCounter = 0;
}

bool FinishDocument(const QString& file) {
    Pdf::SetErrorCode(0);
    Pdf::Save(file.toStdString());
    Pdf::FreeOutput();
    const QFileInfo info(file);
    return info.exists() && info.size() > 0 && Pdf::GetErrorCode() == 0;
}

} // namespace

bool CreateInvoice(const QString& file, const InvoicePrintHeader& header,
                   const InvoicePrintDetail& line, const QString& companyCountry) {
    BeginDocument(T("Shared", "Invoice"));
    Pdf::AddPage("", "");
    const float uw = ReportState.UsableWidth;
    Pdf::SetMargins(22, 10, 10);
    Pdf::SetFont("Arial", "", static_cast<int>(SettingsRecord.DataFontSize));

    const Recipient recipient = ReadRecipient(header);
    SenderBlock(uw - 70, recipient, companyCountry);
    RecipientBlock(recipient, companyCountry);
    DataBlock(uw - 70, header.InvoiceNumber, recipient);
    LineTable(uw, header, line);
    Totals(uw, header, line);
    Foot(uw);
    return FinishDocument(file);
}

} // namespace Reports
