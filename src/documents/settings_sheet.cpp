/*
 * Turns the current settings into labelled rows and lays them out as a PDF sheet.
 * SettingsSheetSections builds six headed sections through the Values formatters, which print one
 * shared not-set text for blank, zero or out-of-range settings. CreateSettingsSheet lays each row
 * out as a bold 95 mm label cell beside a value cell that fills the rest of the usable width, and
 * keeps each heading on the page of its first row. PrintSettingsSheet runs this with the current
 * context and passes the output on to the common print outcome.
 */
#include "documents/settings_sheet.h"

#include "foundation/database.h"
#include "foundation/lib.h"
#include "pdf/pdf.h"

#include <algorithm>
#include <cmath>

namespace Reports {
namespace {

// The value kinds of the rows; each turns a setting into its printed text.
class Values {
public:
    // The not-set text is looked up once here and shared by every formatter below.
    explicit Values(const ReportContext& c) : c_(c), notSet_(c.Text("Reports", "ValueNotSet")) {}

    // A value made only of whitespace counts as unset, but a value that is set prints untrimmed.
    QString Text(const QString& value) const { return value.trimmed().isEmpty() ? notSet_ : value; }
    QString YesNo(int64_t value) const { return c_.Text("Shared", value != 0 ? "Yes" : "No"); }
    // Zero and negative numbers print as not set, so an unset font size never shows as 0.
    QString Number(int64_t value) const { return value > 0 ? QString::number(value) : notSet_; }
    QString TaxRate(int64_t value) const { return value > 0 ? Lib::FormatCents(value) : notSet_; }

    // Only the stored paper format codes 0 to 3 have a name; any other code prints as not set.
    QString Format(int64_t value) const
    {
        switch (value) {
        case 0:
            return QStringLiteral("DIN A4");
        case 1:
            return QStringLiteral("DIN A5");
        case 2:
            return QStringLiteral("US Letter");
        case 3:
            return QStringLiteral("US Legal");
        default:
            return notSet_;
        }
    }

    // Negative means unset; 1 is landscape, and every other value, 0 included, is portrait.
    QString Orientation(int64_t value) const
    {
        if (value < 0)
            return notSet_;
        return c_.Text("Settings", value == 1 ? "Landscape" : "Portrait");
    }

    // Static because it needs no texts: 0 gives the comma-thousands sample and any other value the
    // point-thousands one.
    static QString Separators(int64_t value)
    {
        return value == 0 ? QStringLiteral("1,234.50") : QStringLiteral("1.234,50");
    }

private:
    const ReportContext& c_;
    QString notSet_;
};

// The database file's folder with its closing separator.
QString DatabaseFolder()
{
    const QString& file = DBLib::Current().Path();
    // Takes whichever comes later, the last slash or the last backslash, so both separator styles
    // work. For C:\Data\practice.db the last backslash is at 7, so left(8) gives C:\Data\. A path
    // with neither separator has cut -1, and left(0) gives an empty text.
    const auto cut =
        std::max(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\')));
    return file.left(cut + 1);
}

} // namespace

std::vector<SettingsSheetSection> SettingsSheetSections(const QString& companyCountry,
                                                        const QString& defaultCountry,
                                                        const ReportContext& context)
{
    const SettingsRecordData& s = context.settings;
    const Values v(context);
    // row pairs a label looked up by group and key with a value that is already formatted; heading
    // only looks up its text.
    auto row = [&context](const char* group, const char* key, const QString& value) {
        return SettingsSheetRow{context.Text(group, key), value};
    };
    auto heading = [&context](const char* group, const char* key) {
        return context.Text(group, key);
    };
    // The order here is the print order. Only Folders sets WrapValues. The two country rows print
    // the given texts as they are, without the not-set fallback.
    return {
        {heading("Settings", "CompanyData"),
         false,
         {row("Settings", "Company", v.Text(s.CompanyName)),
          row("Shared", "Address", v.Text(s.CompanyAddress)),
          row("Shared", "City", v.Text(s.CompanyCity)),
          row("Shared", "Province", v.Text(s.CompanyProvince)),
          row("Shared", "Postal", v.Text(s.CompanyPostal)),
          row("Shared", "Country", companyCountry), row("Shared", "Email", v.Text(s.CompanyEmail)),
          row("Settings", "Phone", v.Text(s.CompanyPhone))}},
        {heading("Shared", "Invoices"),
         false,
         {row("Settings", "TaxName", v.Text(s.TaxName)),
          row("Settings", "TaxRate", v.TaxRate(s.TaxRate)),
          row("Settings", "TaxID", v.Text(s.TaxID)),
          row("Settings", "Slogan", v.Text(s.InvoiceSlogan)),
          row("Settings", "TagLine1", v.Text(s.TagLine1)),
          row("Settings", "TagLine2", v.Text(s.TagLine2)),
          row("Settings", "TagLine3", v.Text(s.TagLine3))}},
        {heading("Settings", "Reports"),
         false,
         {row("Settings", "AutoOpen", v.YesNo(s.AutoOpenReports)),
          row("Settings", "PDFWarnings", v.YesNo(s.PDFWarnings)),
          row("Settings", "PDFDeleteOnExit", v.YesNo(s.PDFDeleteOnExit)),
          row("Settings", "TitleFontSize", v.Number(s.TitleFontSize)),
          row("Settings", "DataFontSize", v.Number(s.DataFontSize)),
          row("Settings", "SmallFontSize", v.Number(s.SmallFontSize)),
          row("Settings", "Format", v.Format(s.PDFFormat)),
          row("Settings", "Orientation", v.Orientation(s.PDFOrientation))}},
        {heading("Settings", "Miscellaneous"),
         false,
         {row("Shared", "City", v.Text(s.DefaultCity)), row("Shared", "Country", defaultCountry),
          row("Shared", "Province", v.Text(s.DefaultProvince)),
          row("Settings", "PhoneFormatting", v.YesNo(s.FormatPhoneNumbers)),
          row("Settings", "Clientnaming", v.YesNo(s.UseClientNaming)),
          row("Settings", "ProperCasing", v.YesNo(s.PropercaseStrings)),
          row("Settings", "DecimalSeparator", Values::Separators(s.DecimalSeparator)),
          row("Settings", "StickyWindows", v.YesNo(s.StickyWindows))}},
        {heading("Settings", "Folders"),
         true,
         {row("Settings", "DefaultDBPath", DatabaseFolder()),
          row("Settings", "OverrideDBPath", v.Text(s.DBOverridePath)),
          row("Settings", "LogfilePath", v.Text(s.LogPath)),
          row("Settings", "ReportPath", v.Text(s.PDFOutputPath))}},
        {heading("Settings", "Captions"),
         false,
         {row("Shared", "Tab1", v.Text(s.NotesTab1)), row("Shared", "Tab2", v.Text(s.NotesTab2)),
          row("Shared", "Tab3", v.Text(s.NotesTab3)), row("Shared", "Tab4", v.Text(s.NotesTab4)),
          row("Shared", "Tab5", v.Text(s.NotesTab5)),
          row("Shared", "Custom1", v.Text(s.CustomField1)),
          row("Shared", "Custom2", v.Text(s.CustomField2)),
          row("Shared", "Custom3", v.Text(s.CustomField3)),
          row("Shared", "Custom4", v.Text(s.CustomField4))}},
    };
}

ReportOutput CreateSettingsSheet(const QString& file, const QString& companyCountry,
                                 const QString& defaultCountry, const ReportContext& context)
{
    ReportDocument doc;
    const auto sections = SettingsSheetSections(companyCountry, defaultCountry, context);
    if (!BeginReport(doc, context.Text("Reports", "SettingsReport"), false, context))
        return Failed(doc, file);
    doc.AddPage("", "");
    SetDataFont(doc, "");
    doc.Ln(2);
    // From here it counts the rows of this sheet, one for each row drawn below.
    doc.state.RecordCounter = 0;
    // The value cell starts 96 mm in, 1 mm past the 95 mm label, and takes the rest rounded to
    // whole millimetres: 190 mm of usable width gives 94.
    const float valueWidth = std::round(doc.state.UsableWidth - 96.0f);
    const QString blank = QStringLiteral(" ");

    // A label or value too long for its cell wraps within it, every line after the blank that
    // sets it off, and the shorter side is filled below.
    const auto laidRow = [&](const SettingsSheetRow& row) {
        const float left = doc.GetLeftMargin();
        SetDataFont(doc, "B");
        // The leading blank sets the text off from the cell edge. Lines are measured in the font
        // they will print in, which is why the bold font is set before the label and the regular
        // font before the value.
        LaidCell label{{left, 95, {}, "L", "B"}, IndentedLines(doc, blank + row.Label, 95)};
        SetDataFont(doc, "");
        LaidCell value{{left + 96, valueWidth, {}, "L", ""},
                       IndentedLines(doc, blank + row.Value, valueWidth)};
        return std::vector<LaidCell>{std::move(label), std::move(value)};
    };
    for (size_t i = 0; i < sections.size(); ++i) {
        const SettingsSheetSection& section = sections[i];
        const bool lastSection = i + 1 == sections.size();
        std::vector<std::vector<LaidCell>> rows;
        for (const SettingsSheetRow& row : section.Rows)
            rows.push_back(laidRow(row));
        // Reserves the 10 mm heading advance plus 6 mm for each line of the first row, so the
        // heading stays on the page of its first row. An empty section reserves nothing.
        if (!rows.empty())
            KeepTogether(doc, 10 + 6 * static_cast<float>(LineCount(rows.front())));
        SetDataFont(doc, "B");
        LaidRow(doc,
                {{{doc.GetLeftMargin(), doc.state.UsableWidth, {}, "L", "B"},
                  IndentedLines(doc, blank + section.Heading, doc.state.UsableWidth)}},
                6, true);
        // Taking back the 6 mm line height and adding 10 places the first row 10 mm below the
        // heading's last line.
        doc.SetY(doc.GetY() - 6 + 10);
        for (size_t r = 0; r < rows.size(); ++r) {
            LaidRow(doc, std::move(rows[r]), 6, true);
            // Rows advance by 5 from their last line, so that neighbouring 6 mm cells overlap;
            // sections by 10. The folders, paragraphs from the start, advance from below it.
            const bool lastRow = r + 1 == rows.size();
            // Example for a one-line row on y=50 that LaidRow leaves at 56: a non-folder row moves
            // to 55, or to 60 after the last row of a section; a folder row moves to 61 or 66. The
            // sheet's very last row advances only 5.
            doc.SetY(doc.GetY() - (section.WrapValues ? 0 : 6) +
                     (lastRow && !lastSection ? 10 : 5));
            ++doc.state.RecordCounter;
        }
    }
    return FinishReport(doc, file);
}

Printed PrintSettingsSheet(const QString& companyCountry, const QString& defaultCountry,
                           const std::function<void(const QString&)>& status)
{
    // One context serves both the file name and the sheet, so both use the same settings and
    // texts.
    const ReportContext context = CurrentContext();
    const ReportOutput output =
        CreateSettingsSheet(ReportFile(context, QStringLiteral("SettingsSheet")), companyCountry,
                            defaultCountry, context);
    // Returns the print outcome together with the output it was made from.
    return {ReportResult(
                output,
                {QStringLiteral("Settings"), QStringLiteral("PrintSettingsSheet"), true, status},
                context),
            output};
}

} // namespace Reports
