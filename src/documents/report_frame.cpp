/*
 * Shared frame for the PDF reports. BeginReport or BeginListReport sets up a ReportDocument from a
 * ReportContext (page format, orientation, header and footer). Producers then draw through the row
 * helpers and call FinishReport, which saves only if no writer error was noted. A row goes from
 * Sequence (x positions) to LayCells (width, wrapping, shrinking) to KeepRowTogether and DrawLaid.
 * Measuring helpers lay cells the same way, so reserved heights match what is drawn. The protocol
 * functions turn a load result or ReportOutput into status text, messages and an Outcome.
 */
#include "documents/report_frame.h"

#include "foundation/languages.h"
#include "foundation/lib.h"
#include "foundation/settings.h"
#include "pdf/pdf.h"
#include "platform/platform.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace Reports {

namespace {

// The writer's own size, which a font size of 0 in the settings stands for.
constexpr int WriterDefaultSize = 12;
// Used both for the writer's automatic page break and by KeepTogether, so both break at the same
// line.
constexpr float BottomMargin = 20;

// Records where the body starts on this page. KeepTogether uses it to avoid breaking a page that
// holds nothing yet.
void NoteBodyTop(ReportDocument& doc)
{
    doc.bodyPage = doc.PageNo();
    doc.bodyTop = doc.GetY();
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

// Settings and today's date are taken once for the whole print. Texts are looked up whenever they
// are asked for.
ReportContext CurrentContext()
{
    ReportContext context;
    context.settings = Settings::Current();
    context.text = [](QAnyStringView group, QAnyStringView key) {
        return Languages::Language(group, key);
    };
    context.today = Platform::Today();
    return context;
}

// Width and height in points. A value of 2, or any other unlisted value, gives US Letter.
QString FormatText(int64_t pdfFormat)
{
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
    // 0 gives portrait; every other value gives landscape.
    return pdfOrientation == 0 ? QStringLiteral("P") : QStringLiteral("L");
}

bool BeginReport(ReportDocument& doc, const QString& title, bool noHeaderFooter,
                 const ReportContext& context)
{
    // Failure state is reset so a reused document doesn't carry an earlier error into this one.
    doc.context = context;
    doc.failure = FinishFailure::None;
    doc.writerFailed = false;
    doc.state.Title = title;
    // Units are millimetres, which every size in these helpers assumes.
    if (!doc.Create(Utf8(OrientationText(context.settings.PDFOrientation)), "mm",
                    Utf8(FormatText(context.settings.PDFFormat)))) {
        doc.failure = FinishFailure::Drawing;
        return false;
    }
    doc.SetCreator(Utf8(doc.state.Creator));
    doc.SetAuthor(Utf8(doc.state.Author));
    doc.SetSubject(Utf8(doc.state.Subject));
    doc.SetTitle(Utf8(doc.state.Title));
    doc.SetKeywords(Utf8(doc.state.Keywords));
    doc.SetAutoPageBreak(1, BottomMargin);
    if (!noHeaderFooter) {
        // The lambdas capture doc by reference, so the document must outlive all drawing and
        // saving.
        doc.SetHeaderProc([&doc](std::intptr_t) { PageHeader(doc); }, 0);
        doc.SetFooterProc([&doc](std::intptr_t) { PageFooter(doc); }, 0);
        // PageFooter writes {nb}, which the writer replaces with the total page count.
        doc.SetAliasNbPages("{nb}");
    }
    SetFillGrey(doc, doc.state.FillGrey);
    doc.state.UsableWidth = doc.GetPageWidth() - (doc.GetRightMargin() + doc.GetLeftMargin());
    doc.state.RecordCounter = 0;
    // With no header, bodyPage stays 0 while pages count from 1, so KeepTogether's empty-page test
    // never applies.
    doc.bodyPage = 0;
    return true;
}

bool BeginListReport(ReportDocument& doc, const QString& title, const QString& selection,
                     const ReportContext& context)
{
    if (!BeginReport(doc, title, false, context))
        return false;
    // Adding the first page runs PageHeader, which records the body top before the selection is
    // drawn.
    doc.AddPage("", "");
    SetDataFont(doc, "");
    SelectionParagraph(doc, selection);
    return true;
}

void PageHeader(ReportDocument& doc)
{
    NoteWriterError(doc);
    const QString date = doc.context.Text("Reports", "AsPer") +
                         doc.context.today.toString(QStringLiteral("yyyy-MM-dd")) +
                         QLatin1Char(' ');
    // The date is measured in its own small font first, because the title must stop short of it.
    SetFont(doc, "", doc.context.settings.SmallFontSize);
    const float dateWidth = static_cast<float>(doc.GetStringWidth(Utf8(date), 1));
    SetFont(doc, "B", doc.context.settings.TitleFontSize);
    SetFillGrey(doc, doc.state.FillGrey);
    // The title bar spans the line; the title gives way to the date at its right end and wraps
    // onto further bars when it is longer.
    const float x = doc.GetX();
    const float top = doc.GetY();
    const float width = doc.GetPageWidth() - doc.GetRightMargin() - x;
    // The title wraps to the line width minus the date and 2 mm. Each line is a full-width 8 mm
    // bar drawn below the previous one.
    const std::vector<QString> lines = WrapLines(doc, doc.state.Title, width - dateWidth - 2);
    for (const QString& line : lines) {
        doc.SetX(x);
        doc.Cell(0, 8, Utf8(line), static_cast<int>(doc.state.CellBorder), 2, "L",
                 static_cast<int>(doc.state.HeadingFill), 0);
    }
    const float bottom = doc.GetY();
    // The date goes back on the first bar's line, right-aligned, unfilled, over the title bar.
    doc.SetXY(x, top);
    SetFont(doc, "", doc.context.settings.SmallFontSize);
    // A cell of no width at the right margin: the date ends there.
    doc.Cell(0, 8, Utf8(date), static_cast<int>(doc.state.CellBorder), 0, "R", 0, 0);
    // The body starts 15 mm below the top of the last bar, which is 7 mm below its bottom edge.
    doc.SetY(bottom - 8);
    doc.Ln(15);
    NoteBodyTop(doc);
}

void PageFooter(ReportDocument& doc)
{
    NoteWriterError(doc);
    // The footer holds two cells: the record count in 60 mm at the left, and the page of {nb}
    // right-aligned in the rest.
    doc.SetY(-15);
    SetFont(doc, "I", doc.context.settings.SmallFontSize);
    Cell(doc, 60, 10,
         doc.context.Text("Shared", "Records") + QStringLiteral(": ") +
             QString::number(doc.state.RecordCounter),
         0);
    Cell(doc, 0, 10,
         doc.context.Text("Reports", "Page") + QString::number(doc.PageNo()) +
             doc.context.Text("Reports", "of") + QStringLiteral(" {nb}"),
         0, "R");
}

void NoteWriterError(ReportDocument& doc)
{
    // Sticky: once set, only BeginReport clears writerFailed. Header, footer and producers all
    // call this.
    if (doc.GetErrorCode() != 0)
        doc.writerFailed = true;
}

ReportOutput FinishReport(ReportDocument& doc, const QString& file)
{
    NoteWriterError(doc);
    if (doc.writerFailed) {
        // Not saved: an older file of that name must not pass for this document.
        doc.FreeOutput();
        doc.failure = FinishFailure::Drawing;
        return {file, doc.failure, doc.state.RecordCounter};
    }
    // Cleared so that only the save's own error decides the result.
    doc.SetErrorCode(0);
    doc.Save(Utf8(file));
    doc.FreeOutput();
    // A missing file or a directory gives a negative FileSize, so it counts as not written, like
    // an empty file.
    const bool written = doc.GetErrorCode() == 0 && FileSize(file) > 0;
    doc.failure = written ? FinishFailure::None : FinishFailure::Saving;
    return {file, doc.failure, doc.state.RecordCounter,
            written ? std::error_code() : doc.GetSaveFailure()};
}

ReportOutput Failed(const ReportDocument& doc, const QString& file)
{
    // For early exits: an unset failure becomes Drawing, so the caller never sees success.
    return {file, doc.failure == FinishFailure::None ? FinishFailure::Drawing : doc.failure,
            doc.state.RecordCounter};
}

// ---- drawing helpers ----------------------------------------------------------------------

void SetFont(ReportDocument& doc, const char* style, int64_t size)
{
    // Sizes above 1000 are capped. A size of 0 or below means the writer's default of 12.
    const int points =
        size > 0 ? static_cast<int>(std::min<int64_t>(size, 1000)) : WriterDefaultSize;
    doc.SetFont("Arial", style, points);
}

void SetDataFont(ReportDocument& doc, const char* style)
{
    SetFont(doc, style, doc.context.settings.DataFontSize);
}

void SetFillGrey(ReportDocument& doc, int64_t grey)
{
    doc.SetFillColor(static_cast<float>(grey), -1, -1);
}

void DrawCell(ReportDocument& doc, float w, float h, const QString& text, float ln,
              const char* align, bool fill, int points)
{
    // A plain cell is drawn when no smaller size is asked for, the size isn't below the row's, or
    // the text is empty.
    if (points <= 0 || points >= doc.GetFontSizePt() || text.isEmpty()) {
        doc.Cell(w, h, Utf8(text), static_cast<int>(doc.state.CellBorder), ln, align,
                 fill ? static_cast<int>(doc.state.HeadingFill) : 0, 0);
        return;
    }
    // The cell itself at the row's size (its fill, its page break), the number on the row's
    // baseline, so that the row reads as one line.
    if (w == 0)
        w = doc.GetPageWidth() - doc.GetRightMargin() - doc.GetX();
    const float rowFontSize = doc.GetFontSize();
    doc.Cell(w, h, std::string(), static_cast<int>(doc.state.CellBorder), 0, align,
             fill ? static_cast<int>(doc.state.HeadingFill) : 0, 0);
    // After the empty cell, x is its right edge even if an automatic page break moved it, so left
    // = right − w holds on the new page too.
    const float right = doc.GetX();
    const float top = doc.GetY();
    const float left = right - w;
    const int rowPoints = doc.GetFontSizePt();
    doc.SetFontSize(points);
    const std::string number = Utf8(text);
    const float textWidth = static_cast<float>(doc.GetStringWidth(number, 1));
    float dx = doc.GetCellMargin();
    if (std::string_view(align) == "R")
        dx = w - doc.GetCellMargin() - textWidth;
    else if (std::string_view(align) == "C")
        dx = (w - textWidth) / 2;
    // The baseline sits at half the height plus 0.3 × the row's font size, in user units, so the
    // smaller number lines up with its neighbours.
    doc.Text(left + dx, top + 0.5f * h + 0.3f * rowFontSize, number);
    doc.SetFontSize(rowPoints);
    // ln 1 continues at the left margin of the next line, ln 2 below this cell, and 0 leaves x
    // right of the cell.
    if (ln > 0)
        doc.SetXY(ln == 1 ? doc.GetLeftMargin() : left, top + h);
}

RowCell NumberCell(float width, int64_t number, const char* align)
{
    return NumberCell(width, QString::number(number), align);
}

RowCell NumberCell(float width, const QString& number, const char* align)
{
    // whole is set, so LayCells shrinks a number that would wrap instead of breaking it across
    // lines.
    return {width, number, align, true};
}

namespace {

float RightEdge(ReportDocument& doc)
{
    return doc.GetPageWidth() - doc.GetRightMargin();
}

// The width a cell at x really has: 0 and anything beyond the right margin end there.
float WidthAt(ReportDocument& doc, float x, float w)
{
    // With the right edge at 200 and x at 150: width 0 gives 50, 80 gives 50, and 30 stays 30.
    // When x is at or past the edge, the width is kept as given.
    const float room = RightEdge(doc) - x;
    if (w == 0 || (w > room && room > 0))
        return room;
    return w;
}

bool Touching(ReportDocument& doc, const std::vector<PlacedCell>& cells, std::size_t i, float width)
{
    // The next cell starts within this one's width plus a cell margin, allowing 0.01 mm of
    // rounding.
    return i + 1 < cells.size() &&
           cells[i + 1].x < cells[i].x + width + doc.GetCellMargin() - 0.01f;
}

void UseFont(ReportDocument& doc, const PlacedCell& cell)
{
    // Cells from Sequence have no style, so they keep the font the caller set, bold for headings
    // and regular for data. A style with size 0 uses the data size.
    if (cell.style != nullptr)
        SetFont(doc, cell.style, cell.size > 0 ? cell.size : doc.context.settings.DataFontSize);
}

// The cells of a row from x on, 1 mm apart or touching.
std::vector<PlacedCell> Sequence(float x, const std::vector<RowCell>& cells, bool gaps)
{
    // Each cell starts where the previous one ends, plus 1 mm with gaps. A width-0 cell advances
    // nothing.
    std::vector<PlacedCell> placed;
    for (const RowCell& cell : cells) {
        placed.push_back({x, cell.width, cell.text, cell.align, nullptr, 0, cell.whole});
        x += cell.width + (gaps ? 1.0f : 0.0f);
    }
    return placed;
}

// Draws the cells line by line, so that they continue together across a page break; y ends
// below the longest, x at the left margin.
void DrawLaid(ReportDocument& doc, const std::vector<LaidCell>& laid, float height, bool filled)
{
    // Columns that have run out of lines still draw empty cells, so borders and fill stay as tall
    // as the longest column.
    const std::size_t lineCount = LineCount(laid);
    for (std::size_t line = 0; line < lineCount; ++line) {
        for (std::size_t i = 0; i < laid.size(); ++i) {
            const LaidCell& column = laid[i];
            // The last column's ln of 1 returns to the left margin, so each line has to be placed
            // at its column's x again.
            doc.SetX(column.cell.x);
            UseFont(doc, column.cell);
            DrawCell(doc, column.cell.width, height,
                     line < column.lines.size() ? column.lines[line] : QString(),
                     i + 1 == laid.size() ? 1 : 0, column.cell.align, filled, column.points);
        }
    }
}

// A row of several lines starts a new page when it would not fit; the cells move with it.
void KeepRowTogether(ReportDocument& doc, std::vector<LaidCell>& laid, float height)
{
    const std::size_t lineCount = LineCount(laid);
    // A single-line row is left to the writer's automatic page break.
    if (lineCount <= 1)
        return;
    const float x = doc.GetX();
    KeepTogether(doc, static_cast<float>(lineCount) * height);
    for (LaidCell& column : laid) // a new page may have moved the row's start
        column.cell.x += doc.GetX() - x;
}

// The largest size below the current one at which the text stands on one line of the width; 0
// when there is none.
int WholeSize(ReportDocument& doc, const QString& text, float width)
{
    // Returns 0 when there is no smaller size, no text width or no room, and then LayCells keeps
    // the wrapped lines.
    const int points = doc.GetFontSizePt();
    const double units = doc.GetStringWidth(Utf8(text), 0);
    const double room = width - doc.GetCellMargin();
    if (points <= 1 || units <= 0 || room <= 0)
        return 0;
    // The width grows with the size; the writer's own wrapping has the last word.
    int size =
        std::clamp(static_cast<int>(std::floor(room * 1000.0 * doc.GetScaleFactor() / units)) + 1,
                   1, points - 1);
    for (; size >= 1; --size) {
        doc.SetFontSize(size);
        if (WrapLines(doc, text, width).size() == 1)
            break;
    }
    // The row's size is restored. The chosen size is applied only when the cell is drawn.
    doc.SetFontSize(points);
    // If no size fits, the loop leaves size at 0.
    return std::max(size, 0);
}

} // namespace

float NeededWidth(ReportDocument& doc, const PlacedCell& cell, bool touching)
{
    // Empty text needs no width. Otherwise the widest line counts, plus one margin, or two when
    // touching the next cell.
    if (cell.text.isEmpty())
        return 0;
    UseFont(doc, cell);
    double widest = 0;
    for (const QString& paragraph : cell.text.split(QLatin1Char('\n')))
        widest = std::max(widest, doc.GetStringWidth(Utf8(paragraph), 1));
    return static_cast<float>(widest) + doc.GetCellMargin() * (touching ? 2 : 1);
}

void ShareRoom(ReportDocument& doc, std::vector<PlacedCell>& cells)
{
    // Only neighbouring pairs where a text doesn't fit are changed. The pairs run left to right,
    // so a moved cell carries into the next pair.
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
        PlacedCell& left = cells[i];
        PlacedCell& right = cells[i + 1];
        const float leftWidth = WidthAt(doc, left.x, left.width);
        const float rightWidth = WidthAt(doc, right.x, right.width);
        const float gap = right.x - (left.x + leftWidth);
        const bool touching = Touching(doc, cells, i, leftWidth);
        const float leftNeeds = NeededWidth(doc, left, touching);
        const float rightNeeds = NeededWidth(doc, right, Touching(doc, cells, i + 1, rightWidth));
        if (leftNeeds <= leftWidth + 0.01f && rightNeeds <= rightWidth + 0.01f)
            continue;
        // Between the border where the right text just fits and where the left one does.
        const float room = leftWidth + rightWidth;
        const float rightFits = room - rightNeeds;
        // The border stays between where the right text just fits and where the left one does,
        // within their combined width. Example: widths 30 and 20, needs 40 and 15, give room 50,
        // rightFits 35 and border clamp(30, 35, 40) = 35.
        const float border = std::clamp(
            std::clamp(leftWidth, std::min(rightFits, leftNeeds), std::max(rightFits, leftNeeds)),
            0.0f, room);
        left.width = border;
        right.x = left.x + border + gap;
        // A width-0 right cell stays 0, so it still takes the rest of the line.
        if (right.width != 0)
            right.width = room - border;
    }
}

std::size_t LineCount(const std::vector<LaidCell>& laid)
{
    // At least one line, even for no cells or empty text, so every row takes up its height.
    std::size_t count = 1;
    for (const LaidCell& cell : laid)
        count = std::max(count, cell.lines.size());
    return count;
}

std::vector<LaidCell> LayCells(ReportDocument& doc, const std::vector<PlacedCell>& cells)
{
    std::vector<LaidCell> laid;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A copy, so the callers' cells keep width 0 for "rest of line".
        PlacedCell cell = cells[i];
        cell.width = WidthAt(doc, cell.x, cell.width);
        UseFont(doc, cell);
        // A cell that touches the next keeps its far margin too, so that their texts stay apart.
        const float wrapWidth =
            Touching(doc, cells, i, cell.width) ? cell.width - doc.GetCellMargin() : cell.width;
        std::vector<QString> lines = WrapLines(doc, cell.text, wrapWidth);
        int points = 0;
        // Only a whole cell that would wrap tries a smaller size. points 0 means it is drawn at
        // the row's size.
        if (cell.whole && lines.size() > 1) {
            points = WholeSize(doc, cell.text, wrapWidth);
            if (points > 0)
                lines = {cell.text};
        }
        laid.push_back({std::move(cell), std::move(lines), points});
    }
    return laid;
}

void PlacedRow(ReportDocument& doc, const std::vector<PlacedCell>& cells, float height, bool filled)
{
    LaidRow(doc, LayCells(doc, cells), height, filled);
}

void LaidRow(ReportDocument& doc, std::vector<LaidCell> laid, float height, bool filled)
{
    KeepRowTogether(doc, laid, height);
    DrawLaid(doc, laid, height, filled);
}

float PlacedRowHeight(ReportDocument& doc, const std::vector<PlacedCell>& cells, float height)
{
    // Lays the cells exactly as PlacedRow does, so the height matches the drawing when the same
    // font is set.
    return static_cast<float>(LineCount(LayCells(doc, cells))) * height;
}

std::vector<QString> IndentedLines(ReportDocument& doc, const QString& text, float width)
{
    qsizetype blanks = 0;
    while (blanks < text.size() && text[blanks] == QLatin1Char(' '))
        ++blanks;
    if (blanks == 0)
        return WrapLines(doc, text, width);
    const QString indent = text.left(blanks);
    const float indentWidth = static_cast<float>(doc.GetStringWidth(Utf8(indent), 1));
    // Leading blanks are kept on every wrapped line, so the wrap width shrinks by their width.
    std::vector<QString> lines = WrapLines(doc, text.mid(blanks), width - indentWidth);
    for (QString& line : lines)
        line.prepend(indent);
    return lines;
}

void Cell(ReportDocument& doc, float w, float h, const QString& text, float ln, const char* align,
          bool fill)
{
    const float x = doc.GetX();
    const float width = WidthAt(doc, x, w);
    const std::vector<QString> lines = WrapLines(doc, text, width);
    // A single line takes ln as given. Several lines are drawn one below another at the same x.
    if (lines.size() == 1) {
        DrawCell(doc, width, h, lines.front(), ln, align, fill);
        return;
    }
    const float top = doc.GetY();
    const int page = doc.PageNo();
    for (const QString& line : lines) {
        doc.SetX(x);
        DrawCell(doc, width, h, line, 2, align, fill);
    }
    // ln 0 goes back to the block's top right only when no page break happened; ln 2 stays below
    // the block.
    if (ln == 0 && doc.PageNo() == page)
        doc.SetXY(x + width, top);
    else if (ln == 1)
        doc.SetX(doc.GetLeftMargin());
}

void Paragraph(ReportDocument& doc, float w, float h, const QString& text, const char* align,
               bool fill)
{
    // An empty align means left. Laid as one column, so a long text breaks across pages line by
    // line.
    const auto laid = LayCells(doc, {{doc.GetX(), w, text, *align != 0 ? align : "L"}});
    DrawLaid(doc, laid, h, fill);
}

void Gap(ReportDocument& doc)
{
    doc.SetX(doc.GetX() + 1);
}

void Row(ReportDocument& doc, const std::vector<RowCell>& cells, float height, bool filled,
         bool gaps)
{
    PlacedRow(doc, Sequence(doc.GetX(), cells, gaps), height, filled);
}

float RowHeight(ReportDocument& doc, const std::vector<RowCell>& cells, float height, bool gaps)
{
    return PlacedRowHeight(doc, Sequence(doc.GetX(), cells, gaps), height);
}

namespace {

std::vector<RowCell> Headed(const std::vector<RowCell>& cells)
{
    // Each heading text gets a leading space, which sets it off from the fill's edge.
    std::vector<RowCell> headed = cells;
    for (RowCell& cell : headed)
        cell.text.prepend(QLatin1Char(' '));
    return headed;
}

} // namespace

void HeadingRow(ReportDocument& doc, const std::vector<RowCell>& cells)
{
    SetDataFont(doc, "B");
    // Headings are 6 mm and filled, data rows 5 mm and unfilled. Both leave their font set
    // afterwards.
    Row(doc, Headed(cells), 6, true);
}

float HeadingRowHeight(ReportDocument& doc, const std::vector<RowCell>& cells)
{
    SetDataFont(doc, "B");
    return RowHeight(doc, Headed(cells), 6);
}

void DataRow(ReportDocument& doc, const std::vector<RowCell>& cells)
{
    SetDataFont(doc, "");
    Row(doc, cells, 5, false);
}

float DataRowHeight(ReportDocument& doc, const std::vector<RowCell>& cells)
{
    SetDataFont(doc, "");
    return RowHeight(doc, cells, 5);
}

void HeadedRows(ReportDocument& doc, const std::vector<std::vector<RowCell>>& headings,
                const std::vector<std::vector<RowCell>>& rows)
{
    doc.Ln(5);
    // Reserves every heading and the first data row, so a page never ends on headings alone. With
    // no rows, only the headings are reserved.
    float block = rows.empty() ? 0 : 2 + DataRowHeight(doc, rows.front());
    for (const auto& heading : headings)
        block += HeadingRowHeight(doc, heading) + 1;
    KeepTogether(doc, block);
    for (std::size_t i = 0; i < headings.size(); ++i) {
        HeadingRow(doc, headings[i]);
        // 1 mm between headings, 2 mm before the data.
        doc.Ln(i + 1 < headings.size() ? 1 : 2);
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0)
            doc.Ln(2);
        DataRow(doc, rows[i]);
    }
}

void SelectionParagraph(ReportDocument& doc, const QString& selection)
{
    // An empty selection draws nothing and adds no gap.
    if (selection.isEmpty())
        return;
    Paragraph(doc, 0, 5, selection);
    doc.Ln(5);
}

std::vector<QString> WrapLines(ReportDocument& doc, const QString& text, float width)
{
    std::vector<QString> lines;
    for (const std::string& line : doc.WrapText(Utf8(text), width))
        lines.push_back(QString::fromStdString(line));
    return lines;
}

void KeepTogether(ReportDocument& doc, float height)
{
    // Before the first page there is nowhere to break.
    if (doc.PageNo() <= 0)
        return;
    // On a page that holds nothing yet a new page would not give the block more room.
    if (doc.PageNo() == doc.bodyPage && doc.GetY() <= doc.bodyTop + 0.01f)
        return;
    // Example: a page 297 mm high with y at 260 and a 20 mm block gives 280 > 277, so a new page
    // starts.
    if (doc.GetY() + height > doc.GetPageHeight() - BottomMargin) {
        const float x = doc.GetX();
        doc.AddPage("", "");
        // The header on the new page moves x, so the caller's x is restored.
        doc.SetX(x);
    }
}

void SideBySide(ReportDocument& doc, float leftWidth, const QString& left, const QString& right,
                float lineHeight)
{
    const float leftMargin = doc.GetLeftMargin();
    doc.SetX(leftMargin);
    // The left text gets the fixed width and the right text the rest of the line, with no gap.
    // Both continue together across a page break.
    DrawLaid(doc, LayCells(doc, Sequence(leftMargin, {{leftWidth, left}, {0, right}}, false)),
             lineHeight, false);
    doc.SetX(leftMargin);
}

// ---- files and the print protocol ---------------------------------------------------------

QString ReportFile(const QString& folder, const QString& name)
{
    QString safeName = name;
    for (QChar& c : safeName)
        if (c.unicode() < 32 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    QString path = folder;
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path + safeName + QStringLiteral(".PDF");
}

namespace {

bool OutputFolderSet(const ReportContext& context)
{
    // A path of blanks counts as unset.
    return !context.settings.PDFOutputPath.trimmed().isEmpty();
}

} // namespace

QString OutputFolderPath(const ReportContext& context)
{
    // A set path is returned untrimmed and as entered. ReportFile adds the separator.
    if (OutputFolderSet(context))
        return context.settings.PDFOutputPath;
    return Platform::DocumentsFolder() + QLatin1Char('/');
}

QString OutputFolder(const ReportContext& context)
{
    const QString folder = OutputFolderPath(context);
    // Should it not be made, writing the document fails and says so.
    if (!OutputFolderSet(context))
        Lib::CreatePath(folder);
    return folder;
}

void TellOutputFolder(const ReportContext& context)
{
    if (OutputFolderSet(context))
        return;
    // Shown only when the default folder is used. OutputFolder also creates it here.
    Platform::ShowMessage(context.Text("Shared", "Information"),
                          context.Text("Shared", "OutputPathNotSet") + QLatin1Char('\n') +
                              OutputFolder(context),
                          Platform::Icon::Information);
}

QString ReportFile(const ReportContext& context, const QString& name)
{
    return ReportFile(OutputFolder(context), name);
}

int64_t FileSize(const QString& path)
{
    // −1 for a missing path and −2 for a directory, so a test of ≤ 0 treats both like an empty
    // file.
    const QFileInfo info(path);
    if (!info.exists())
        return -1;
    if (info.isDir())
        return -2;
    return info.size();
}

namespace {

void SetStatus(const PrintProtocol& protocol, const QString& text)
{
    // The status callback is optional. Texts get a leading space.
    if (protocol.status)
        protocol.status(QLatin1Char(' ') + text);
}

} // namespace

Outcome ReportLoadFailure(const QString& file, const PrintProtocol& protocol)
{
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

Outcome ReportResult(const ReportOutput& output, const PrintProtocol& protocol,
                     const ReportContext& context)
{
    const QString& file = output.file;
    // MadeAndOpened only when auto-open is asked for, enabled in the settings and the open
    // succeeds.
    if (output.made()) {
        SetStatus(protocol, Languages::Language("Shared", "PDFCreated") + file);
        TellOutputFolder(context);
        if (protocol.warningBox && context.settings.PDFWarnings != 0)
            Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                                  Languages::Language("Reports", "PDFWarning"),
                                  Platform::Icon::Warning);
        if (protocol.autoOpen && context.settings.AutoOpenReports != 0 && OpenPDF(file))
            return Outcome::MadeAndOpened;
        return Outcome::Made;
    }
    Outcome outcome = Outcome::Error;
    // A drawing failure, or no usable file, is an error. A non-empty file left after a failed save
    // gives a warning and FileHeld instead.
    if (output.failure == FinishFailure::Drawing || FileSize(file) <= 0) {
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
    // A directory counts as not found too.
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
