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
constexpr float BottomMargin = 20;

ReportContext current;
FinishFailure lastFailure = FinishFailure::None;
bool writerFailed = false;

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

} // namespace

ReportContext CurrentContext()
{
    ReportContext context;
    context.settings = SettingsRecord;
    context.text = [](QAnyStringView group, QAnyStringView key) {
        return Languages::Language(group, key);
    };
    context.today = Platform::Today();
    return context;
}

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
    return pdfOrientation == 0 ? QStringLiteral("P") : QStringLiteral("L");
}

bool BeginReport(const QString& title, bool noHeaderFooter, const ReportContext& context)
{
    current = context;
    lastFailure = FinishFailure::None;
    writerFailed = false;
    ReportState.Title = title;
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
    if (!noHeaderFooter) {
        Pdf::SetHeaderProc([](std::intptr_t) { PageHeader(); }, 0);
        Pdf::SetFooterProc([](std::intptr_t) { PageFooter(); }, 0);
        Pdf::SetAliasNbPages("{nb}");
    }
    SetFillGrey(ReportState.FillGrey);
    ReportState.UsableWidth = Pdf::GetPageWidth() - (Pdf::GetRightMargin() + Pdf::GetLeftMargin());
    ReportState.RecordCounter = 0;
    return true;
}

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
    NoteWriterError();
    SetFont("B", current.settings.TitleFontSize);
    SetFillGrey(ReportState.FillGrey);
    Cell(0, 8, ReportState.Title, 0, "L", true);
    SetFont("", current.settings.SmallFontSize);
    Cell(0, 8,
         current.Text("Reports", "AsPer") + current.today.toString(QStringLiteral("yyyy-MM-dd")) +
             QLatin1Char(' '),
         0, "R");
    Pdf::Ln(15);
}

void PageFooter()
{
    NoteWriterError();
    Pdf::SetY(-15);
    SetFont("I", current.settings.SmallFontSize);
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
    NoteWriterError();
    if (writerFailed) {
        // Not saved: an older file of that name must not pass for this document.
        Pdf::FreeOutput();
        lastFailure = FinishFailure::Drawing;
        return false;
    }
    Pdf::SetErrorCode(0);
    Pdf::Save(Utf8(file));
    Pdf::FreeOutput();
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

void Cell(float w, float h, const QString& text, float ln, const char* align, bool fill)
{
    Pdf::Cell(w, h, Utf8(text), static_cast<int>(ReportState.CellBorder), ln, align,
              fill ? static_cast<int>(ReportState.HeadingFill) : 0, 0);
}

void Paragraph(float w, float h, const QString& text, const char* align)
{
    Pdf::MultiCell(w, h, Utf8(text), static_cast<int>(ReportState.CellBorder), align, 0, 0, 0);
}

void Gap()
{
    Pdf::SetX(Pdf::GetX() + 1);
}

void Row(const std::vector<RowCell>& cells, float height, bool filled, bool gaps)
{
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const bool last = i + 1 == cells.size();
        Cell(cells[i].width, height, cells[i].text, last ? 1 : 0, cells[i].align, filled);
        if (!last && gaps)
            Gap();
    }
}

void HeadingRow(const std::vector<RowCell>& cells)
{
    std::vector<RowCell> headed = cells;
    for (RowCell& cell : headed)
        cell.text.prepend(QLatin1Char(' '));
    SetDataFont("B");
    Row(headed, 6, true);
}

void DataRow(const std::vector<RowCell>& cells)
{
    SetDataFont("");
    Row(cells, 5, false);
}

void SelectionParagraph(const QString& selection)
{
    if (selection.isEmpty())
        return;
    Paragraph(0, 5, selection);
    Pdf::Ln(5);
}

std::vector<QString> WrapLines(const QString& text, float width)
{
    // The room for text inside a cell: the writer keeps one cell margin (1 mm) on each side.
    const double room = width - 2.0;
    auto fits = [room](const QString& line) { return Pdf::GetStringWidth(Utf8(line), 1) <= room; };
    std::vector<QString> lines;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    if (plain.endsWith(QLatin1Char('\n')))
        plain.chop(1);
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.isEmpty())
                lines.push_back(line);
            line.clear();
            // A word wider than the line is broken where it no longer fits.
            for (const QChar c : word) {
                if (!line.isEmpty() && !fits(line + c)) {
                    lines.push_back(line);
                    line.clear();
                }
                line += c;
            }
        }
        lines.push_back(line);
    }
    return lines;
}

void KeepTogether(float height)
{
    if (Pdf::GetY() + height > Pdf::GetPageHeight() - BottomMargin && Pdf::PageNo() > 0) {
        const float x = Pdf::GetX();
        Pdf::AddPage("", "");
        Pdf::SetX(x);
    }
}

void SideBySide(float leftWidth, const QString& left, const QString& right, float lineHeight)
{
    const float leftMargin = Pdf::GetLeftMargin();
    const float rightWidth = Pdf::GetPageWidth() - Pdf::GetRightMargin() - leftMargin - leftWidth;
    const std::vector<QString> leftLines = WrapLines(left, leftWidth);
    const std::vector<QString> rightLines = WrapLines(right, rightWidth);
    const std::size_t rows = std::max(leftLines.size(), rightLines.size());
    for (std::size_t i = 0; i < rows; ++i) {
        Pdf::SetX(leftMargin);
        Cell(leftWidth, lineHeight, i < leftLines.size() ? leftLines[i] : QString(), 0);
        Cell(0, lineHeight, i < rightLines.size() ? rightLines[i] : QString(), 1);
    }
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
    if (!info.exists())
        return -1;
    if (info.isDir())
        return -2;
    return info.size();
}

namespace {

void SetStatus(const PrintProtocol& protocol, const QString& text)
{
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

Outcome ReportResult(bool made, const QString& file, const PrintProtocol& protocol)
{
    if (made) {
        SetStatus(protocol, Languages::Language("Shared", "PDFCreated") + file);
        if (protocol.warningBox && SettingsRecord.PDFWarnings != 0)
            Platform::ShowMessage(Languages::Language("Shared", "Warning"),
                                  Languages::Language("Reports", "PDFWarning"),
                                  Platform::Icon::Warning);
        if (protocol.autoOpen && SettingsRecord.AutoOpenReports != 0 && OpenPDF(file))
            return Outcome::MadeAndOpened;
        return Outcome::Made;
    }
    Outcome outcome = Outcome::Error;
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
