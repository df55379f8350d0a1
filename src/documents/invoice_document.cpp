#include "documents/invoice_document.h"

#include "documents/invoice_numbers.h"
#include "documents/report_frame.h"
#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "pdf/pdf.h"

#include <algorithm>

namespace Reports {

namespace {

QString Unquoted(const QString& text)
{
    return Lib::TrimChars(text, QStringLiteral("'"));
}

// The texts as the document prints them: decoded where stored encoded, apostrophes and blanks
// that the data entry left at the ends removed.
struct Recipient {
    QString name1, name2, address1, address2, postal, city, province, country;
    QString date, reference, client;
};

Recipient ReadRecipient(const InvoicePrintHeader& header)
{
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

bool English(ReportDocument& doc)
{
    return doc.context.settings.Language == QLatin1String("EN");
}

// The parts that are not empty, joined: an empty city or province leaves no lone separator.
QString Joined(const QStringList& parts, const QString& separator)
{
    QStringList filled;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            filled << part;
    return filled.join(separator);
}

// The rows of the place: city and province, then the postal code, in English; postal code and
// city otherwise.
QStringList PlaceRows(ReportDocument& doc, const QString& city, const QString& province,
                      const QString& postal)
{
    if (English(doc))
        return {Joined({city, province}, QStringLiteral(", ")), postal};
    return {Joined({postal, city}, QStringLiteral(" "))};
}

// Empty rows are left out, so an empty part of an address leaves no blank line; x < 0 prints
// at the left margin.
void PrintRows(ReportDocument& doc, float x, float width, float height, const QStringList& rows)
{
    for (const QString& row : rows) {
        if (row.trimmed().isEmpty())
            continue;
        if (x >= 0)
            doc.SetX(x);
        Cell(doc, width, height, row, 1);
    }
}

bool AnyFilled(const QStringList& rows)
{
    for (const QString& row : rows)
        if (!row.trimmed().isEmpty())
            return true;
    return false;
}

void SenderBlock(ReportDocument& doc, float x, const Recipient& r, const QString& companyCountry)
{
    const SettingsRecordData& s = doc.context.settings;
    QStringList rows{s.CompanyName, s.CompanyAddress};
    rows << PlaceRows(doc, s.CompanyCity, s.CompanyProvince, s.CompanyPostal);
    if (!companyCountry.isEmpty() && companyCountry != r.country)
        rows << companyCountry;
    rows << s.CompanyEmail << s.CompanyPhone;
    doc.SetXY(x, 10);
    PrintRows(doc, x, 70, 5, rows);
}

void RecipientBlock(ReportDocument& doc, const Recipient& r, const QString& companyCountry)
{
    doc.SetY(55);
    const QStringList street{Joined({r.name1, r.name2}, QStringLiteral(" ")), r.address1,
                             r.address2};
    QStringList place = PlaceRows(doc, r.city, r.province, r.postal);
    if (!r.country.isEmpty() && r.country != companyCountry)
        place << r.country;
    PrintRows(doc, -1, 80, 5, street);
    // The empty row that sets the place off from the street.
    if (AnyFilled(street) && AnyFilled(place))
        doc.Ln(5);
    PrintRows(doc, -1, 80, 5, place);
}

void DataBlock(ReportDocument& doc, float x, int64_t number, const Recipient& r)
{
    const ReportContext& c = doc.context;
    QList<QPair<QString, QString>> items{
        {c.Text("Reports", "InvoiceNumber"), QString::number(number)},
        {c.Text("Shared", "InvoiceDate"), r.date}};
    if (!r.reference.isEmpty())
        items.append({c.Text("Shared", "ProvRefAbbr"), r.reference});
    items.append(
        {c.ClientNaming() ? c.Text("Shared", "Client") : c.Text("Shared", "Patient"), r.client});
    doc.SetXY(x, 55);
    for (const auto& [label, value] : items) {
        // The value ends where the pair ends and gives way to its label; a label takes half the
        // pair at most.
        const float labelEnd =
            std::min(35.0f, static_cast<float>(doc.GetStringWidth(
                                (label + QStringLiteral(": ")).toStdString(), 1)) +
                                1);
        doc.SetX(x);
        Cell(doc, labelEnd, 6, label + QLatin1Char(':'), 0);
        doc.SetX(x + labelEnd);
        Cell(doc, 70 - labelEnd, 6, value, 1, "R");
    }
}

void LineTable(ReportDocument& doc, float uw, const InvoicePrintHeader& header,
               const InvoicePrintDetail& line)
{
    const ReportContext& c = doc.context;
    SetDataFont(doc, "B");
    doc.SetY(100);
    Cell(doc, 30, 6, c.Text("Shared", "Date"), 0, "L", true);
    Gap(doc);
    Cell(doc, 20, 6, c.Text("Shared", "Minutes"), 0, "R", true);
    Gap(doc);
    Cell(doc, uw - 95, 6, c.Text("Shared", "SessionType"), 0, "L", true);
    Gap(doc);
    Cell(doc, 30, 6, c.Text("Shared", "Fee"), 0, "R", true);

    SetDataFont(doc, "");
    doc.SetY(110);
    Cell(doc, 30, 6, Unquoted(line.SessionDate), 0);
    Gap(doc);
    Cell(doc, 20, 6, QString::number(line.SessionMinutes), 0, "R");
    Gap(doc);
    Cell(doc, uw - 95, 6, Unquoted(line.SessionType), 0);
    Gap(doc);
    Cell(doc, 10, 6, header.Currency, 0);
    Cell(doc, 20, 6, Lib::FormatCentsGrouped(line.FeeCents), 0, "R");
}

void Totals(ReportDocument& doc, float uw, const InvoicePrintHeader& header,
            const InvoicePrintDetail& line)
{
    const ReportContext& c = doc.context;
    const SettingsRecordData& s = c.settings;
    const bool taxable = header.Taxable != 0;
    const int64_t rate = header.Tax ? header.Tax->Rate : s.TaxRate;
    const QString& taxName = header.Tax ? header.Tax->Name : s.TaxName;
    const int64_t tax = taxable ? Invoicing::TaxCents(line.FeeCents, rate) : 0;
    const int64_t total = Invoicing::AddCents(line.FeeCents, tax);

    SetDataFont(doc, "");
    doc.SetY(doc.GetPageHeight() - 55);
    Cell(doc, 100, 6, c.Text("Reports", "TaxRegistration") + QStringLiteral(": ") + s.TaxID, 0, "L",
         true);
    // Without tax the bar stays, empty: no rate and no amount that could be taken for a charge.
    Cell(doc, uw - 143, 6,
         taxable ? taxName + QStringLiteral("  ") + Lib::FormatCents(rate) + QLatin1Char('%')
                 : QString(),
         0, "R", true);
    Gap(doc);
    Cell(doc, 10, 6, taxable ? header.Currency : QString(), 0, "L", true);
    Cell(doc, 20, 6, taxable ? Lib::FormatCentsGrouped(tax) : QString(), 1, "R", true);

    SetDataFont(doc, "B");
    Cell(doc, uw - 43, 6, c.Text("Reports", "TotalAmount"), 0, "R", true);
    Gap(doc);
    Cell(doc, 10, 6, header.Currency, 0, "L", true);
    Cell(doc, 20, 6, Lib::FormatCentsGrouped(total), 0, "R", true);
}

void Foot(ReportDocument& doc, float uw)
{
    const SettingsRecordData& s = doc.context.settings;
    SetDataFont(doc, "");
    doc.SetY(doc.GetPageHeight() - 70);
    Cell(doc, uw - 12, 6, s.InvoiceSlogan, 1, "C");
    doc.SetY(doc.GetPageHeight() - 40);
    for (const QString& tag : {s.TagLine1, s.TagLine2, s.TagLine3})
        Cell(doc, uw - 12, 6, tag, 1, "C");
}

} // namespace

ReportOutput CreateInvoice(const QString& file, const InvoicePrintHeader& header,
                           const InvoicePrintDetail& line, const QString& companyCountry)
{
    return CreateInvoice(file, header, line, companyCountry, CurrentContext());
}

ReportOutput CreateInvoice(const QString& file, const InvoicePrintHeader& header,
                           const InvoicePrintDetail& line, const QString& companyCountry,
                           const ReportContext& context)
{
    ReportDocument doc;
    if (!BeginReport(doc, context.Text("Shared", "Invoice"), true, context))
        return Failed(doc, file);
    doc.AddPage("", "");
    // The blocks are placed for the writer's default margins; the rows then start at 22 mm.
    const float uw = doc.state.UsableWidth;
    doc.SetMargins(22, 10, 10);
    SetDataFont(doc, "");

    const Recipient recipient = ReadRecipient(header);
    SenderBlock(doc, uw - 70, recipient, companyCountry);
    RecipientBlock(doc, recipient, companyCountry);
    DataBlock(doc, uw - 70, header.InvoiceNumber, recipient);
    LineTable(doc, uw, header, line);
    Totals(doc, uw, header, line);
    Foot(doc, uw);
    return FinishReport(doc, file);
}

} // namespace Reports
