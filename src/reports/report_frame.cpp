/*
 * Wraps the Pdf writer for report drawing. BeginReport keeps the report's context in file-level
 * state, creates the document from the page settings and installs the page header and footer.
 * Callers then add a page and draw through Cell, Paragraph, Row, HeadedRows and SideBySide, which
 * lay text out against the writer's cursor. FinishReport saves the file and records in lastFailure
 * whether drawing or saving failed. ReportResult reads lastFailure to choose its message. The
 * header records where each page body starts, so KeepTogether never breaks away from an empty
 * page. NoteWriterError collects errors that occur inside the page callbacks.
 */
#include "reports/report_frame.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "pdf/pdf.h"
#include "platform/platform.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace Reports {

namespace {

// The writer's own size, which a font size of 0 in the settings stands for.
constexpr int WriterDefaultSize = 12;
// Used both for the automatic page break and in KeepTogether, so both agree on where a page ends.
constexpr float BottomMargin = 20;

// The header and footer callbacks take no context of their own and read it from here.
ReportContext current;
FinishFailure lastFailure = FinishFailure::None;
// Once set, it stays set until the next BeginReport, so an error inside any page callback fails
// the whole report.
bool writerFailed = false;
// Where the body of the current page begins (below its header), to know a page that holds
// nothing yet.
int bodyPage = 0;
float bodyTop = 0;

// Called at the end of each page header.
void NoteBodyTop()
{
    bodyPage = Pdf::PageNo();
    bodyTop = Pdf::GetY();
}

std::string Utf8(const QString& text)
{
    // toStdString converts to UTF-8, the form the writer receives.
    return text.toStdString();
}

} // namespace

ReportContext CurrentContext()
{
    ReportContext context;
    context.settings = SettingsRecord;
    // The lookup runs at each call, in the language current then.
    context.text = [](QAnyStringView group, QAnyStringView key) {
        return Languages::Language(group, key);
    };
    context.today = Platform::Today();
    return context;
}

QString FormatText(int64_t pdfFormat)
{
    // Sizes are "width,height" in points; any value other than 0, 1 and 3, including 2, gives US
    // Letter.
    switch (pdfFormat) {
    case 0:
        return QStringLiteral("595.28,841.89"); // A4
    case 1:
        return QStringLiteral("419.53,595.28"); // A5
    case 3:
        return QStringLiteral("612.00,1008.00"); // US Legal
    default:
        return QStringLiteral("612.00,792.00"); // US Letter
    }
}

QString OrientationText(int64_t pdfOrientation)
{
    // 0 is portrait; any other value is landscape.
    return pdfOrientation == 0 ? QStringLiteral("P") : QStringLiteral("L");
}

bool BeginReport(const QString& title, bool noHeaderFooter, const ReportContext& context)
{
    // All per-report state is reset here, so nothing carries over from the previous report.
    current = context;
    lastFailure = FinishFailure::None;
    writerFailed = false;
    ReportState.Title = title;
    // A failed Create counts as a drawing failure, so ReportResult reports it rather than taking
    // the file to be held open.
    if (!Pdf::Create(Utf8(OrientationText(context.settings.PDFOrientation)), "mm",
                     Utf8(FormatText(context.settings.PDFFormat)))) {
        lastFailure = FinishFailure::Drawing;
        return false;
    }
    Pdf::SetCreator(Utf8(ReportState.Creator));
    Pdf::SetAuthor(Utf8(ReportState.Author));
    Pdf::SetSubject(Utf8(ReportState.Subject));
    Pdf::SetTitle(Utf8(ReportState.Title));
    Pdf::SetKeywords(Utf8(ReportState.Keywords));
    Pdf::SetAutoPageBreak(1, BottomMargin);
    // Without header and footer, bodyPage stays 0, so KeepTogether never treats a page as empty.
    if (!noHeaderFooter) {
        // The callbacks ignore their argument and draw from current and ReportState; the footer
        // prints {nb}, the alias set here for the page count.
        Pdf::SetHeaderProc([](std::intptr_t) { PageHeader(); }, 0);
        Pdf::SetFooterProc([](std::intptr_t) { PageFooter(); }, 0);
        Pdf::SetAliasNbPages("{nb}");
    }
    SetFillGrey(ReportState.FillGrey);
    // The page width less both margins: a page 200 wide with margins of 10 and 10 leaves 180.
    ReportState.UsableWidth = Pdf::GetPageWidth() - (Pdf::GetRightMargin() + Pdf::GetLeftMargin());
    ReportState.RecordCounter = 0;
    // Cleared so that a page number kept from the previous report cannot match.
    bodyPage = 0;
    return true;
}

// Starts the first page in the data font and prints the selection text, if any, above the body.
bool BeginListReport(const QString& title, const QString& selection, const ReportContext& context)
{
    if (!BeginReport(title, false, context))
        return false;
    Pdf::AddPage("", "");
    SetDataFont("");
    SelectionParagraph(selection);
    return true;
}

const ReportContext& Context()
{
    return current;
}

void PageHeader()
{
    // The header and footer run inside the writer's page breaks, where no caller checks for
    // errors, so they note them here.
    NoteWriterError();
    const QString date = current.Text("Reports", "AsPer") +
                         current.today.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ');
    SetFont("", current.settings.SmallFontSize);
    // The date is measured in the small font before the title font is set, so its width is right.
    const float dateWidth = static_cast<float>(Pdf::GetStringWidth(Utf8(date), 1));
    SetFont("B", current.settings.TitleFontSize);
    SetFillGrey(ReportState.FillGrey);
    // The title bar spans the line; the title gives way to the date at its right end.
    const float width = Pdf::GetPageWidth() - Pdf::GetRightMargin() - Pdf::GetX();
    Pdf::Cell(0, 8, Pdf::FitText(Utf8(ReportState.Title), width - dateWidth - 2),
              static_cast<int>(ReportState.CellBorder), 0, "L",
              static_cast<int>(ReportState.HeadingFill), 0);
    SetFont("", current.settings.SmallFontSize);
    // A cell of no width at the right margin: the date ends there.
    Pdf::Cell(0, 8, Utf8(date), static_cast<int>(ReportState.CellBorder), 0, "R", 0, 0);
    Pdf::Ln(15);
    NoteBodyTop();
}

void PageFooter()
{
    NoteWriterError();
    Pdf::SetY(-15);
    SetFont("I", current.settings.SmallFontSize);
    // The count printed is the value of RecordCounter when the page ends.
    Cell(60, 10,
         current.Text("Shared", "Records") + QStringLiteral(": ") +
             QString::number(ReportState.RecordCounter),
         0);
    Cell(0, 10,
         current.Text("Reports", "Page") + QString::number(Pdf::PageNo()) +
             current.Text("Reports", "of") + QStringLiteral(" {nb}"),
         0, "R");
}

void NoteWriterError()
{
    if (Pdf::GetErrorCode() != 0)
        writerFailed = true;
}

bool FinishReport(const QString& file)
{
    // Also catches errors raised since the last header ran.
    NoteWriterError();
    if (writerFailed) {
        // Not saved: an older file of that name must not pass for this document.
        Pdf::FreeOutput();
        lastFailure = FinishFailure::Drawing;
        return false;
    }
    // The error code is cleared so that only errors from Save count below.
    Pdf::SetErrorCode(0);
    Pdf::Save(Utf8(file));
    Pdf::FreeOutput();
    // Success needs a clean save and a non-empty file; FileSize gives -1 for a missing file and -2
    // for a folder, and both count as a saving failure.
    const bool written = Pdf::GetErrorCode() == 0 && FileSize(file) > 0;
    lastFailure = written ? FinishFailure::None : FinishFailure::Saving;
    return written;
}

FinishFailure LastFailure()
{
    return lastFailure;
}

// ---- drawing helpers ----------------------------------------------------------------------

void SetFont(const char* style, int64_t size)
{
    // Sizes are clamped: 0 or less gives the writer's own size of 12, and anything above 1000
    // gives 1000, so 5000 becomes 1000.
    const int points =
        size > 0 ? static_cast<int>(std::min<int64_t>(size, 1000)) : WriterDefaultSize;
    Pdf::SetFont("Arial", style, points);
}

void SetDataFont(const char* style)
{
    SetFont(style, current.settings.DataFontSize);
}

void SetFillGrey(int64_t grey)
{
    Pdf::SetFillColor(static_cast<float>(grey), -1, -1);
}

namespace {

// A cell as the writer draws it, its text already fitted.
void DrawCell(float w, float h, const QString& text, float ln, const char* align, bool fill)
{
    // The fill takes HeadingFill only when fill is asked for; otherwise there is none.
    Pdf::Cell(w, h, Utf8(text), static_cast<int>(ReportState.CellBorder), ln, align,
              fill ? static_cast<int>(ReportState.HeadingFill) : 0, 0);
}

float RightEdge()
{
    return Pdf::GetPageWidth() - Pdf::GetRightMargin();
}

// The width a cell at x really has: 0 and anything beyond the right margin end there.
float WidthAt(float x, float w)
{
    // With the right edge at 200 and x at 150: w 0 gives 50, w 80 gives 50, w 30 stays 30; when x
    // is at or beyond the edge, w is kept.
    const float room = RightEdge() - x;
    if (w == 0 || (w > room && room > 0))
        return room;
    return w;
}

struct LaidColumn {
    float x = 0;
    float width = 0;
    std::vector<QString> lines;
    const char* align = "L";
};

// The cells of a row from x on, each with the lines its text takes in the current font.
std::vector<LaidColumn> LayColumns(float x, const std::vector<RowCell>& cells, bool gaps,
                                   std::size_t* lineCount)
{
    std::vector<LaidColumn> columns;
    *lineCount = 1;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        LaidColumn column;
        column.x = x;
        column.width = WidthAt(x, cells[i].width);
        // A cell that touches the next keeps its far margin too, so that their texts stay apart.
        const bool touching = !gaps && i + 1 < cells.size();
        column.lines =
            WrapLines(cells[i].text, touching ? column.width - Pdf::GetCellMargin() : column.width);
        column.align = cells[i].align;
        *lineCount = std::max(*lineCount, column.lines.size());
        // With gaps each cell after the first starts 1 unit further on, matching Gap(): widths 50
        // and 30 from x 10 put the cells at 10 and 61.
        x += column.width + (gaps && i + 1 < cells.size() ? 1.0f : 0.0f);
        columns.push_back(std::move(column));
    }
    return columns;
}

// Draws the columns line by line, so that they continue together across a page break; y ends
// below the longest, x at the left margin.
void DrawColumns(const std::vector<LaidColumn>& columns, std::size_t lineCount, float height,
                 bool filled)
{
    for (std::size_t line = 0; line < lineCount; ++line) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const LaidColumn& column = columns[i];
            Pdf::SetX(column.x);
            // A shorter column draws empty cells, so every line keeps the full row height; the
            // last cell of each line ends that line.
            DrawCell(column.width, height,
                     line < column.lines.size() ? column.lines[line] : QString(),
                     i + 1 == columns.size() ? 1 : 0, column.align, filled);
        }
    }
}

} // namespace

void Cell(float w, float h, const QString& text, float ln, const char* align, bool fill)
{
    // Cut to fit on one line rather than wrapped.
    const float width = WidthAt(Pdf::GetX(), w);
    DrawCell(width, h, QString::fromStdString(Pdf::FitText(Utf8(text), width)), ln, align, fill);
}

void Paragraph(float w, float h, const QString& text, const char* align, bool fill)
{
    std::size_t lineCount = 0;
    const auto columns =
        LayColumns(Pdf::GetX(), {{w, text, *align != 0 ? align : "L"}}, false, &lineCount);
    DrawColumns(columns, lineCount, h, fill);
}

void Gap()
{
    Pdf::SetX(Pdf::GetX() + 1);
}

void Row(const std::vector<RowCell>& cells, float height, bool filled, bool gaps)
{
    std::size_t lineCount = 0;
    const float x = Pdf::GetX();
    auto columns = LayColumns(x, cells, gaps, &lineCount);
    // Only rows of more than one line are kept together; a one-line row is left to the automatic
    // page break.
    if (lineCount > 1) {
        KeepTogether(static_cast<float>(lineCount) * height);
        for (LaidColumn& column : columns) // a new page may have moved the row's start
            column.x += Pdf::GetX() - x;
    }
    DrawColumns(columns, lineCount, height, filled);
}

float RowHeight(const std::vector<RowCell>& cells, float height, bool gaps)
{
    std::size_t lineCount = 0;
    LayColumns(Pdf::GetX(), cells, gaps, &lineCount);
    // Measures without drawing; the result depends on the current font, which is why the
    // row-height functions set it first.
    return static_cast<float>(lineCount) * height;
}

namespace {

std::vector<RowCell> Headed(const std::vector<RowCell>& cells)
{
    std::vector<RowCell> headed = cells;
    for (RowCell& cell : headed)
        cell.text.prepend(QLatin1Char(' '));
    return headed;
}

} // namespace

void HeadingRow(const std::vector<RowCell>& cells)
{
    SetDataFont("B");
    // Heading rows are 6 high and filled; data rows are 5 high.
    Row(Headed(cells), 6, true);
}

float HeadingRowHeight(const std::vector<RowCell>& cells)
{
    SetDataFont("B");
    return RowHeight(Headed(cells), 6);
}

void DataRow(const std::vector<RowCell>& cells)
{
    SetDataFont("");
    Row(cells, 5, false);
}

float DataRowHeight(const std::vector<RowCell>& cells)
{
    SetDataFont("");
    return RowHeight(cells, 5);
}

void HeadedRows(const std::vector<std::vector<RowCell>>& headings,
                const std::vector<std::vector<RowCell>>& rows)
{
    Pdf::Ln(5);
    // The block counts every heading plus 1 each and the first data row plus 2, so a heading never
    // ends a page alone: two one-line headings and a one-line row give 7 + 7 + 7 = 21.
    float block = rows.empty() ? 0 : 2 + DataRowHeight(rows.front());
    for (const auto& heading : headings)
        block += HeadingRowHeight(heading) + 1;
    KeepTogether(block);
    for (std::size_t i = 0; i < headings.size(); ++i) {
        HeadingRow(headings[i]);
        // 1 between headings and 2 after the last, matching the spacing counted in block.
        Pdf::Ln(i + 1 < headings.size() ? 1 : 2);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            Pdf::Ln(2);
        DataRow(rows[i]);
    }
}

void SelectionParagraph(const QString& selection)
{
    // An empty selection draws nothing, not even the gap below.
    if (selection.isEmpty())
        return;
    Paragraph(0, 5, selection);
    Pdf::Ln(5);
}

std::vector<QString> WrapLines(const QString& text, float width)
{
    std::vector<QString> lines;
    for (const std::string& line : Pdf::WrapText(Utf8(text), width))
        lines.push_back(QString::fromStdString(line));
    return lines;
}

void KeepTogether(float height)
{
    // Before the first page there is nothing to break.
    if (Pdf::PageNo() <= 0)
        return;
    // On a page that holds nothing yet a new page would not give the block more room.
    if (Pdf::PageNo() == bodyPage && Pdf::GetY() <= bodyTop + 0.01f)
        return;
    // With a page 297 high the limit is 277, so a block of 21 at y 260 goes to a new page.
    if (Pdf::GetY() + height > Pdf::GetPageHeight() - BottomMargin) {
        const float x = Pdf::GetX();
        Pdf::AddPage("", "");
        // AddPage resets x, so the caller's x is put back.
        Pdf::SetX(x);
    }
}

void SideBySide(float leftWidth, const QString& left, const QString& right, float lineHeight)
{
    const float leftMargin = Pdf::GetLeftMargin();
    Pdf::SetX(leftMargin);
    std::size_t lineCount = 0;
    // The right text takes width 0, so it fills the line from the left column's end to the margin.
    const auto columns = LayColumns(leftMargin, {{leftWidth, left}, {0, right}}, false, &lineCount);
    DrawColumns(columns, lineCount, lineHeight, false);
    // x goes back to the left margin for whatever follows.
    Pdf::SetX(leftMargin);
}

// ---- files and the print protocol ---------------------------------------------------------

QString ReportFile(const QString& folder, const QString& name)
{
    QString safeName = name;
    for (QChar& c : safeName)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    QString path = folder;
    // A trailing backslash is dropped and a slash added: "C:\out\" gives "C:\out/"; an empty
    // folder leaves the bare name.
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + safeName + QStringLiteral(".PDF");
}

QString ReportFile(const QString& name)
{
    return ReportFile(SettingsRecord.PDFOutputPath, name);
}

int64_t FileSize(const QString& path)
{
    const QFileInfo info(path);
    // -1 when nothing exists at the path, -2 for a folder, otherwise the size, which may be 0.
    if (!info.exists())
        return -1;
    if (info.isDir())
        return -2;
    return info.size();
}

namespace {

void SetStatus(const PrintProtocol& protocol, const QString& text)
{
    // Without a status callback nothing is shown; with one, the text gets a leading space.
    if (protocol.status)
        protocol.status(QLatin1Char(' ') + text);
}

} // namespace

Outcome ReportLoadFailure(const QString& file, const PrintProtocol& protocol)
{
    // The database error names the module and procedure given in the protocol.
    Lib::ReportDatabaseError(Languages::Language("Shared", "PrintError"),
                             Languages::Language("Shared", "FailedDataLoad"),
                             {protocol.module, protocol.procedure});
    SetStatus(protocol, Languages::Language("Shared", "PDFFailure") + file);
    return Outcome::LoadFailed;
}

Outcome ReportNoRecords(const PrintProtocol& protocol)
{
    SetStatus(protocol, Languages::Language("Shared", "NoPDFCreated"));
    return Outcome::NoRecords;
}

Outcome ReportResult(bool made, const QString& file, const PrintProtocol& protocol)
{
    if (made) {
        SetStatus(protocol, Languages::Language("Shared", "PDFCreated") + file);
        // The warning box shows only when the protocol asks for it and the settings turn warnings
        // on.
        if (protocol.warningBox && SettingsRecord.PDFWarnings != 0)
            Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                                  Languages::Language("Reports", "PDFWarning"),
                                  Platform::Icon::Warning);
        // Opening is tried only when both flags are set; if it fails, the outcome is still Made.
        if (protocol.autoOpen && SettingsRecord.AutoOpenReports != 0 && OpenPDF(file))
            return Outcome::MadeAndOpened;
        return Outcome::Made;
    }
    Outcome outcome = Outcome::Error;
    // A drawing failure or a missing or empty file is reported as a print error; otherwise a file
    // exists that could not be replaced, which is taken to mean it is held open, so the outcome is
    // FileHeld.
    if (lastFailure == FinishFailure::Drawing || FileSize(file) <= 0) {
        Lib::ReportFailure(Languages::Language("Shared", "PrintError"),
                           Languages::Language("Shared", "PDFFailure") + file,
                           {protocol.module, protocol.procedure});
    } else {
        Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                              Languages::Language("Shared", "PDFOpen"), Platform::Icon::Warning);
        outcome = Outcome::FileHeld;
    }
    SetStatus(protocol, Languages::Language("Shared", "PDFFailure") + file);
    return outcome;
}

bool OpenPDF(const QString& file)
{
    // A folder (-2) fails here too, with the same not-found message.
    if (FileSize(file) < 0) {
        Platform::ShowMessage(Languages::Language("Shared", "Information"),
                              file + Languages::Language("Shared", "NotFound"),
                              Platform::Icon::Information);
        return false;
    }
    if (Lib::OpenDocument(file))
        return true;
    Platform::ShowMessage(Languages::Language("Shared", "Error"),
                          file + Languages::Language("Shared", "FailedToOpen"),
                          Platform::Icon::Error);
    return false;
}

} // namespace Reports
