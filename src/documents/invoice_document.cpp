#include "documents/invoice_document.h"

#include "documents/invoice_numbers.h"
#include "documents/report_frame.h"
#include "foundation/crypto.h"
#include "foundation/lib.h"
#include "pdf/pdf.h"

#include <algorithm>
#include <optional>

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

bool AnyFilled(const QStringList& rows)
{
    for (const QString& row : rows)
        if (!row.trimmed().isEmpty())
            return true;
    return false;
}

// The invoice is laid out first, each line at its place on a page without end, and then set
// onto pages: where a block grows, what follows it moves down, and a page that cannot hold the
// next line is followed by another.
struct Line {
    float x, y, width, height;
    QString text;
    const char* align;
    const char* style;
    bool fill;
    int points; // a number set smaller to stand whole
};

class Sheet {
public:
    explicit Sheet(ReportDocument& doc) : doc_(doc) {}

    // The cells of a row from y, each wrapped within its width, lines of the height (filled
    // alike when the row is); returns the row's height.
    float Row(float y, const std::vector<PlacedCell>& cells, float height, bool fill = false)
    {
        const std::vector<LaidCell> laid = LayCells(doc_, cells);
        const std::size_t count = LineCount(laid);
        for (const LaidCell& cell : laid)
            for (std::size_t i = 0; i < count && (fill || i < cell.lines.size()); ++i)
                lines_.push_back({cell.cell.x, y + static_cast<float>(i) * height, cell.cell.width,
                                  height, i < cell.lines.size() ? cell.lines[i] : QString(),
                                  cell.cell.align, cell.cell.style, fill, cell.points});
        return static_cast<float>(count) * height;
    }

    // Rows of one cell each, one below the other from y; empty rows are left out, so an empty
    // part of an address leaves no blank line. Returns where the block ends.
    float Rows(float x, float width, float y, float height, const QStringList& rows)
    {
        for (const QString& row : rows)
            if (!row.trimmed().isEmpty())
                y += Row(y, {{x, width, row, "L", ""}}, height);
        return y;
    }

    // Draws the lines laid out so far from the current page on, the first line no higher than
    // the top margin; returns where the last page's lines end.
    float SetOnPages()
    {
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const Line& a, const Line& b) { return a.y < b.y; });
        constexpr float Top = 10;
        const float breakAt = doc_.GetPageHeight() - 20;
        float shift = lines_.empty() ? 0 : std::max(0.0f, Top - lines_.front().y);
        float bottom = 0;
        for (const Line& line : lines_) {
            if (line.y + shift + line.height > breakAt + 0.01f && line.y + shift > Top + 0.01f) {
                doc_.AddPage("", "");
                shift = Top - line.y;
                bottom = 0;
            }
            doc_.SetXY(line.x, line.y + shift);
            SetDataFont(doc_, line.style);
            // Row wrapped the line already.
            DrawCell(doc_, line.width, line.height, line.text, 0, line.align, line.fill,
                     line.points);
            bottom = std::max(bottom, line.y + shift + line.height);
        }
        lines_.clear();
        return bottom;
    }

private:
    ReportDocument& doc_;
    std::vector<Line> lines_;
};

float SenderBlock(ReportDocument& doc, Sheet& sheet, float x, const Recipient& r,
                  const QString& companyCountry)
{
    const SettingsRecordData& s = doc.context.settings;
    QStringList rows{s.CompanyName, s.CompanyAddress};
    rows << PlaceRows(doc, s.CompanyCity, s.CompanyProvince, s.CompanyPostal);
    if (!companyCountry.isEmpty() && companyCountry != r.country)
        rows << companyCountry;
    rows << s.CompanyEmail << s.CompanyPhone;
    // The block may take the room up to the right margin.
    return sheet.Rows(x, 0, 10, 5, rows);
}

// The recipient reaches up to the sender and invoice data blocks, 1 mm short of them.
float RecipientBlock(ReportDocument& doc, Sheet& sheet, float width, const Recipient& r,
                     const QString& companyCountry)
{
    const QStringList street{Joined({r.name1, r.name2}, QStringLiteral(" ")), r.address1,
                             r.address2};
    QStringList place = PlaceRows(doc, r.city, r.province, r.postal);
    if (!r.country.isEmpty() && r.country != companyCountry)
        place << r.country;
    const float x = doc.GetLeftMargin();
    float y = sheet.Rows(x, width, 55, 5, street);
    // The empty row that sets the place off from the street.
    if (AnyFilled(street) && AnyFilled(place))
        y += 5;
    return sheet.Rows(x, width, y, 5, place);
}

float DataBlock(ReportDocument& doc, Sheet& sheet, float x, float y, int64_t number,
                const Recipient& r)
{
    const ReportContext& c = doc.context;
    QList<QPair<QString, QString>> items{
        {c.Text("Reports", "InvoiceNumber"), QString::number(number)},
        {c.Text("Shared", "InvoiceDate"), r.date}};
    if (!r.reference.isEmpty())
        items.append({c.Text("Shared", "ProvRefAbbr"), r.reference});
    items.append(
        {c.ClientNaming() ? c.Text("Shared", "Client") : c.Text("Shared", "Patient"), r.client});
    bool invoiceNumber = true; // the first item
    for (const auto& [label, value] : items) {
        // The label at the left of the pair's 70 mm, its value ending at the right; when both
        // do not fit, the label keeps half the pair at most.
        std::vector<PlacedCell> pair{{x, 35, label + QLatin1Char(':'), "L", ""},
                                     {x + 35, 35, value, "R", "", 0, invoiceNumber}};
        invoiceNumber = false;
        pair[0].width = std::min(35.0f, NeededWidth(doc, pair[0], true));
        pair[1].x = x + pair[0].width;
        pair[1].width = 70 - pair[0].width;
        ShareRoom(doc, pair);
        y += sheet.Row(y, pair, 6);
    }
    return y;
}

// The currency and amount columns of the line, tax and total rows, under each other at the
// right margin: 10 and 20 mm, wider where an amount or a currency needs it, so that no digit
// is lost and one blank at least stands between a currency and its amount.
struct AmountColumns {
    float currency = 10, amount = 20;
    float Extra() const { return currency + amount - 30; }
};

AmountColumns MeasureAmounts(ReportDocument& doc, const QString& currency,
                             const QStringList& regular, const QString& bold)
{
    AmountColumns columns;
    for (const char* style : {"", "B"}) {
        SetDataFont(doc, style);
        const float blank = static_cast<float>(doc.GetStringWidth(" ", 1));
        columns.currency =
            std::max(columns.currency, NeededWidth(doc, {0, 0, currency, "L", style}, true));
        for (const QString& amount : *style == 0 ? regular : QStringList{bold})
            columns.amount = std::max(columns.amount,
                                      NeededWidth(doc, {0, 0, amount, "R", style}, false) + blank);
    }
    return columns;
}

struct Amounts {
    int64_t tax = 0, total = 0, rate = 0;
    QString taxName;
};

// Nothing when the tax or the total lies beyond what cents can hold (an amount stored by an
// earlier version): such an invoice is not drawn rather than drawn with a cut-off sum.
std::optional<Amounts> ComputeAmounts(const SettingsRecordData& s, const InvoicePrintHeader& header,
                                      const InvoicePrintDetail& line)
{
    Amounts a;
    a.rate = header.Tax ? header.Tax->Rate : s.TaxRate;
    a.taxName = header.Tax ? header.Tax->Name : s.TaxName;
    const std::optional<int64_t> tax =
        header.Taxable != 0 ? Invoicing::TaxCents(line.FeeCents, a.rate) : int64_t{0};
    const std::optional<int64_t> total =
        tax ? Invoicing::AddCents(line.FeeCents, *tax) : std::nullopt;
    if (!total)
        return std::nullopt;
    a.tax = *tax;
    a.total = *total;
    return a;
}

// The heading and the invoiced line from y; returns where the line ends.
float LineTable(ReportDocument& doc, Sheet& sheet, float y, float uw, const AmountColumns& amounts,
                const InvoicePrintHeader& header, const InvoicePrintDetail& line)
{
    const ReportContext& c = doc.context;
    const float L = doc.GetLeftMargin();
    const float typeWidth = uw - 95 - amounts.Extra();
    const float amountX = L + 52 + typeWidth + 1;
    y += sheet.Row(y,
                   {{L, 30, c.Text("Shared", "Date"), "L", "B"},
                    {L + 31, 20, c.Text("Shared", "Minutes"), "R", "B"},
                    {L + 52, typeWidth, c.Text("Shared", "SessionType"), "L", "B"},
                    {amountX, 30 + amounts.Extra(), c.Text("Shared", "Fee"), "R", "B"}},
                   6, true);
    y += 4;
    return y + sheet.Row(y,
                         {{L, 30, Unquoted(line.SessionDate), "L", ""},
                          {L + 31, 20, QString::number(line.SessionMinutes), "R", "", 0, true},
                          {L + 52, typeWidth, Unquoted(line.SessionType), "L", ""},
                          {amountX, amounts.currency, header.Currency, "L", ""},
                          {amountX + amounts.currency, amounts.amount,
                           Lib::FormatCentsGrouped(line.FeeCents), "R", ""}},
                         6);
}

// The tax row and the total row from y.
float Totals(ReportDocument& doc, Sheet& sheet, float y, float uw, const AmountColumns& amounts,
             const InvoicePrintHeader& header, const Amounts& a)
{
    const ReportContext& c = doc.context;
    const bool taxable = header.Taxable != 0;
    const float L = doc.GetLeftMargin();
    const float amountX = L + uw - 42 - amounts.Extra();
    const auto amountCells = [&](const QString& currency, const QString& amount,
                                 const char* style) {
        return std::vector<PlacedCell>{
            {amountX, amounts.currency, currency, "L", style},
            {amountX + amounts.currency, amounts.amount, amount, "R", style}};
    };
    std::vector<PlacedCell> tax{
        {L, 100, c.Text("Reports", "TaxRegistration") + QStringLiteral(": ") + c.settings.TaxID,
         "L", ""},
        // Without tax the bar stays, empty: no rate and no amount that could be taken for a
        // charge.
        {L + 100, std::max(1.0f, uw - 143 - amounts.Extra()),
         taxable ? a.taxName + QStringLiteral("  ") + Lib::FormatCents(a.rate) + QLatin1Char('%')
                 : QString(),
         "R", ""}};
    ShareRoom(doc, tax);
    for (const PlacedCell& cell :
         amountCells(taxable ? header.Currency : QString(),
                     taxable ? Lib::FormatCentsGrouped(a.tax) : QString(), ""))
        tax.push_back(cell);
    y += sheet.Row(y, tax, 6, true);
    std::vector<PlacedCell> total{
        {L, uw - 43 - amounts.Extra(), c.Text("Reports", "TotalAmount"), "R", "B"}};
    for (const PlacedCell& cell :
         amountCells(header.Currency, Lib::FormatCentsGrouped(a.total), "B"))
        total.push_back(cell);
    return y + sheet.Row(y, total, 6, true);
}

float Slogan(ReportDocument& doc, Sheet& sheet, float y, float uw)
{
    return y +
           sheet.Row(
               y, {{doc.GetLeftMargin(), uw - 12, doc.context.settings.InvoiceSlogan, "C", ""}}, 6);
}

float TagLines(ReportDocument& doc, Sheet& sheet, float y, float uw)
{
    const SettingsRecordData& s = doc.context.settings;
    for (const QString& tag : {s.TagLine1, s.TagLine2, s.TagLine3})
        y += sheet.Row(y, {{doc.GetLeftMargin(), uw - 12, tag, "C", ""}}, 6);
    return y;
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
    const std::optional<Amounts> computed = ComputeAmounts(context.settings, header, line);
    if (!computed)
        return {file, FinishFailure::Drawing, 0};
    const Amounts& amounts = *computed;
    ReportDocument doc;
    if (!BeginReport(doc, context.Text("Shared", "Invoice"), true, context))
        return Failed(doc, file);
    doc.AddPage("", "");
    // The blocks are placed for the writer's default margins; the rows then start at 22 mm.
    const float uw = doc.state.UsableWidth;
    doc.SetMargins(22, 10, 10);
    SetDataFont(doc, "");

    const Recipient recipient = ReadRecipient(header);
    const float H = doc.GetPageHeight();
    const float blocksX = uw - 70;
    Sheet sheet(doc);
    const float senderEnd = SenderBlock(doc, sheet, blocksX, recipient, companyCountry);
    const float recipientEnd =
        RecipientBlock(doc, sheet, blocksX - doc.GetLeftMargin() - 1, recipient, companyCountry);
    // A block that grew pushes what stands below it down, keeping the 10 mm they have at least.
    const float dataEnd = DataBlock(doc, sheet, blocksX, std::max(55.0f, senderEnd + 10),
                                    header.InvoiceNumber, recipient);
    const AmountColumns columns = MeasureAmounts(
        doc, header.Currency,
        {Lib::FormatCentsGrouped(line.FeeCents), Lib::FormatCentsGrouped(amounts.tax)},
        Lib::FormatCentsGrouped(amounts.total));
    LineTable(doc, sheet, std::max({100.0f, recipientEnd + 10, dataEnd + 10}), uw, columns, header,
              line);
    const float tableEnd = sheet.SetOnPages();

    // The foot keeps to the bottom of the page: a part that grew moves up, and what stands
    // above it with it, so that the tag lines end above the page-break line.
    Sheet measure(doc);
    const float tagsHeight = TagLines(doc, measure, 0, uw);
    const float totalsHeight = Totals(doc, measure, 0, uw, columns, header, amounts);
    const float sloganHeight = Slogan(doc, measure, 0, uw);
    const float tagsTop = std::min(H - 40, H - 20 - tagsHeight);
    const float totalsTop = std::min(H - 55, tagsTop - 3 - totalsHeight);
    const float sloganTop = std::min(H - 70, totalsTop - 9 - sloganHeight);
    if (tableEnd + 10 > sloganTop)
        doc.AddPage("", "");
    Sheet bottom(doc);
    Slogan(doc, bottom, sloganTop, uw);
    Totals(doc, bottom, totalsTop, uw, columns, header, amounts);
    TagLines(doc, bottom, tagsTop, uw);
    bottom.SetOnPages();
    return FinishReport(doc, file);
}

} // namespace Reports
