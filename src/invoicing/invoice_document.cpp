/*
 * Lays out a one-line invoice as a PDF. CreateInvoice opens the report and adds a page, then reads
 * the recipient's texts once through ReadRecipient. It draws the sender block in the right column,
 * the recipient block at the left, the data block beside it, the line table, the totals and the
 * foot, and FinishReport writes the file. All the blocks read the report context's settings and
 * share the writer's position, so each sets its own x or y before it prints. A country line
 * appears only in the block whose country differs from the other's, so a letter within one country
 * names none.
 */
#include "invoicing/invoice_document.h"

#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "invoicing/invoice_numbers.h"
#include "pdf/pdf.h"
#include "reports/report_frame.h"

#include <algorithm>

namespace Reports {

namespace {

QString Unquoted(const QString& text)
{
    // Only apostrophes are named here, while recipientText in ReadRecipient trims blanks. City,
    // province, country, date and reference are read this way whether or not the header is
    // encrypted.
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
    // Only Encrypted equal to 1 decodes, and a decoded text is not trimmed. Any other value, 0
    // included, counts as plain text and has its blanks trimmed.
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
    // The client's names are always decoded, whatever Encrypted says, and are joined by one blank.
    r.client = Crypto::Decode(header.ClientFirstName) + QLatin1Char(' ') +
               Crypto::Decode(header.ClientLastName);
    return r;
}

bool English()
{
    // Only the exact code "EN" chooses the English layout; every other setting takes the other
    // one.
    return Context().settings.Language == QLatin1String("EN");
}

// The parts that are not empty, joined: an empty city or province leaves no lone separator.
QString Joined(const QStringList& parts, const QString& separator)
{
    // Parts are tested trimmed but kept as given: {"Berlin", " ", "BY"} with ", " gives "Berlin,
    // BY".
    QStringList filled;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty())
            filled << part;
    return filled.join(separator);
}

// The rows of the place: city and province, then the postal code, in English; postal code and
// city otherwise.
QStringList PlaceRows(const QString& city, const QString& province, const QString& postal)
{
    // City "Toronto", province "ON" and postal "M5V 2T6" give the rows "Toronto, ON" and "M5V 2T6"
    // in English, and the single row "M5V 2T6 Toronto" otherwise, where the province is dropped.
    if (English())
        return {Joined({city, province}, QStringLiteral(", ")), postal};
    return {Joined({postal, city}, QStringLiteral(" "))};
}

// Empty rows are left out, so an empty part of an address leaves no blank line; x < 0 prints
// at the left margin.
void PrintRows(float x, float width, float height, const QStringList& rows)
{
    for (const QString& row : rows) {
        if (row.trimmed().isEmpty())
            continue;
        // x is set again before every row, so each row of a block starts at the same column.
        if (x >= 0)
            Pdf::SetX(x);
        Cell(width, height, row, 1);
    }
}

bool AnyFilled(const QStringList& rows)
{
    for (const QString& row : rows)
        if (!row.trimmed().isEmpty())
            return true;
    return false;
}

void SenderBlock(float x, const Recipient& r, const QString& companyCountry)
{
    const SettingsRecordData& s = Context().settings;
    // The rows are the name, the address, the place rows, the company's country only when it
    // differs from the recipient's, then email and phone; PrintRows drops the empty ones.
    QStringList rows{s.CompanyName, s.CompanyAddress};
    rows << PlaceRows(s.CompanyCity, s.CompanyProvince, s.CompanyPostal);
    if (!companyCountry.isEmpty() && companyCountry != r.country)
        rows << companyCountry;
    rows << s.CompanyEmail << s.CompanyPhone;
    Pdf::SetXY(x, 10);
    PrintRows(x, 70, 5, rows);
}

void RecipientBlock(const Recipient& r, const QString& companyCountry)
{
    Pdf::SetY(55);
    // Both name parts share one row, so an empty name2 adds no line.
    const QStringList street{Joined({r.name1, r.name2}, QStringLiteral(" ")), r.address1,
                             r.address2};
    QStringList place = PlaceRows(r.city, r.province, r.postal);
    if (!r.country.isEmpty() && r.country != companyCountry)
        place << r.country;
    PrintRows(-1, 80, 5, street);
    // The empty row that sets the place off from the street.
    if (AnyFilled(street) && AnyFilled(place))
        Pdf::Ln(5);
    PrintRows(-1, 80, 5, place);
}

void DataBlock(float x, int64_t number, const Recipient& r)
{
    const ReportContext& c = Context();
    // These pairs are printed from y 55 in the right column, level with the recipient block. The
    // provider reference appears only when present, and ClientNaming chooses between the client
    // and patient labels.
    QList<QPair<QString, QString>> items{
        {c.Text("Reports", "InvoiceNumber"), QString::number(number)},
        {c.Text("Shared", "InvoiceDate"), r.date}};
    if (!r.reference.isEmpty())
        items.append({c.Text("Shared", "ProvRefAbbr"), r.reference});
    items.append(
        {c.ClientNaming() ? c.Text("Shared", "Client") : c.Text("Shared", "Patient"), r.client});
    Pdf::SetXY(x, 55);
    for (const auto& [label, value] : items) {
        // The value ends where the pair ends and gives way to its label; a label takes half the
        // pair at most.
        const float labelEnd =
            std::min(35.0f, static_cast<float>(Pdf::GetStringWidth(
                                (label + QStringLiteral(": ")).toStdString(), 1)) +
                                1);
        // A label measuring 20 gives labelEnd 21 and a value cell 49 wide; one measuring 40 is
        // capped at 35, leaving 35 for the value.
        Pdf::SetX(x);
        Cell(labelEnd, 6, label + QLatin1Char(':'), 0);
        Pdf::SetX(x + labelEnd);
        Cell(70 - labelEnd, 6, value, 1, "R");
    }
}

void LineTable(float uw, const InvoicePrintHeader& header, const InvoicePrintDetail& line)
{
    const ReportContext& c = Context();
    SetDataFont("B");
    Pdf::SetY(100);
    // The fixed columns of 30, 20 and 30 and the session-type column of uw − 95 total uw − 15
    // before the gaps; headers stand at y 100 and the single line at 110.
    Cell(30, 6, c.Text("Shared", "Date"), 0, "L", true);
    Gap();
    Cell(20, 6, c.Text("Shared", "Minutes"), 0, "R", true);
    Gap();
    Cell(uw - 95, 6, c.Text("Shared", "SessionType"), 0, "L", true);
    Gap();
    Cell(30, 6, c.Text("Shared", "Fee"), 0, "R", true);

    SetDataFont("");
    Pdf::SetY(110);
    Cell(30, 6, Unquoted(line.SessionDate), 0);
    Gap();
    Cell(20, 6, QString::number(line.SessionMinutes), 0, "R");
    Gap();
    Cell(uw - 95, 6, Unquoted(line.SessionType), 0);
    Gap();
    // The fee column's 30 is split into a currency cell of 10 and an amount of 20, lining up under
    // the header.
    Cell(10, 6, header.Currency, 0);
    Cell(20, 6, Lib::FormatCentsGrouped(line.FeeCents), 0, "R");
}

void Totals(float uw, const InvoicePrintHeader& header, const InvoicePrintDetail& line)
{
    const ReportContext& c = Context();
    const SettingsRecordData& s = c.settings;
    const bool taxable = header.Taxable != 0;
    // The header's own tax, when it has one, wins over the settings' rate and name; without it the
    // current settings are used.
    const int64_t rate = header.Tax ? header.Tax->Rate : s.TaxRate;
    const QString& taxName = header.Tax ? header.Tax->Name : s.TaxName;
    // A fee of 12345 at rate 1900 gives tax 2345 and total 14690; an untaxed invoice totals its
    // fee.
    const int64_t tax = taxable ? Invoicing::TaxCents(line.FeeCents, rate) : 0;
    const int64_t total = Invoicing::AddCents(line.FeeCents, tax);

    SetDataFont("");
    Pdf::SetY(Pdf::GetPageHeight() - 55);
    // The registration cell (100) and the rate cell (uw − 143) together span uw − 43, the width of
    // the total label below, so the currency and amount cells of both rows line up.
    Cell(100, 6, c.Text("Reports", "TaxRegistration") + QStringLiteral(": ") + s.TaxID, 0, "L",
         true);
    // Without tax the bar stays, empty: no rate and no amount that could be taken for a charge.
    Cell(uw - 143, 6,
         taxable ? taxName + QStringLiteral("  ") + Lib::FormatCents(rate) + QLatin1Char('%')
                 : QString(),
         0, "R", true);
    Gap();
    Cell(10, 6, taxable ? header.Currency : QString(), 0, "L", true);
    Cell(20, 6, taxable ? Lib::FormatCentsGrouped(tax) : QString(), 1, "R", true);

    SetDataFont("B");
    Cell(uw - 43, 6, c.Text("Reports", "TotalAmount"), 0, "R", true);
    Gap();
    Cell(10, 6, header.Currency, 0, "L", true);
    Cell(20, 6, Lib::FormatCentsGrouped(total), 0, "R", true);
}

void Foot(float uw)
{
    const SettingsRecordData& s = Context().settings;
    SetDataFont("");
    Pdf::SetY(Pdf::GetPageHeight() - 70);
    Cell(uw - 12, 6, s.InvoiceSlogan, 1, "C");
    Pdf::SetY(Pdf::GetPageHeight() - 40);
    // Unlike PrintRows, this loop does not skip empty tag lines.
    for (const QString& tag : {s.TagLine1, s.TagLine2, s.TagLine3})
        Cell(uw - 12, 6, tag, 1, "C");
}

} // namespace

bool CreateInvoice(const QString& file, const InvoicePrintHeader& header,
                   const InvoicePrintDetail& line, const QString& companyCountry)
{
    // This overload uses the current context; the one below takes a context explicitly.
    return CreateInvoice(file, header, line, companyCountry, CurrentContext());
}

bool CreateInvoice(const QString& file, const InvoicePrintHeader& header,
                   const InvoicePrintDetail& line, const QString& companyCountry,
                   const ReportContext& context)
{
    // When the report cannot begin, this returns false before any page is added.
    if (!BeginReport(context.Text("Shared", "Invoice"), true, context))
        return false;
    Pdf::AddPage("", "");
    // The blocks are placed for the writer's default margins; the rows then start at 22 mm.
    const float uw = ReportState.UsableWidth;
    Pdf::SetMargins(22, 10, 10);
    SetDataFont("");

    // The recipient is read once and shared by three blocks, two of which compare its country with
    // companyCountry.
    const Recipient recipient = ReadRecipient(header);
    SenderBlock(uw - 70, recipient, companyCountry);
    RecipientBlock(recipient, companyCountry);
    DataBlock(uw - 70, header.InvoiceNumber, recipient);
    LineTable(uw, header, line);
    Totals(uw, header, line);
    Foot(uw);
    // The result is FinishReport's, so a failed write of the file returns false.
    return FinishReport(file);
}

} // namespace Reports
