#pragma once

// The frame every PDF document shares: page set-up from the settings, the page header and
// footer, the end of a document, the report file names, and the protocol by which a print
// procedure tells the user what became of its document.
//
// A producer (plain C++, no widgets) draws one document of its own within one call and returns
// what it wrote:
//
//     Reports::ReportOutput Reports::CreateThingReport(const QString& file,
//                                                      const std::vector<Thing>& list,
//                                                      const QString& selection,
//                                                      const ReportContext& context)
//     {
//         ReportDocument doc;
//         if (!BeginListReport(doc, context.Text("Shared", "ProviderReport"), selection, context))
//             return Failed(doc, file);
//         for (const Thing& thing : list) {
//             ++doc.state.RecordCounter;
//             Cell(doc, 15, 5, QString::number(thing.ID), 0);
//             Gap(doc);
//             Cell(doc, 0, 5, thing.Name, 1);
//         }
//         return FinishReport(doc, file);
//     }
//
// and a print procedure names the file, calls the producer and reports the outcome:
//
//     const Reports::ReportContext context = Reports::CurrentContext();
//     const QString file =
//         Reports::ReportFile(context, context.Text("ProviderReport", "ReportTitle"));
//     const Reports::PrintProtocol protocol{"ProviderReport", "PrintReport", false, status};
//     if (loaded < 0)
//         return Reports::ReportLoadFailure(file, protocol);
//     if (list.empty())
//         return Reports::ReportNoRecords(protocol);
//     return Reports::ReportResult(Reports::CreateThingReport(file, list, selection, context),
//                                  protocol, context);

#include "documents/reports.h"
#include "foundation/settings_record.h"
#include "pdf/pdf.h"

#include <QAnyStringView>
#include <QDate>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <system_error>
#include <vector>

namespace Reports {

// What a document reads of the world, taken once when a print starts: the settings, the texts
// of the current language and today's date.
struct ReportContext {
    SettingsRecordData settings;
    std::function<QString(QAnyStringView group, QAnyStringView key)> text;
    QDate today;

    QString Text(QAnyStringView group, QAnyStringView key) const { return text(group, key); }
    // "Client..." or "Patient..." texts by UseClientNaming.
    bool ClientNaming() const { return settings.UseClientNaming != 0; }
};

// The run's settings, Languages::Language and the platform's today.
ReportContext CurrentContext();

// The writer's format text and orientation for the PDFFormat and PDFOrientation settings.
QString FormatText(int64_t pdfFormat);
QString OrientationText(int64_t pdfOrientation);

enum class FinishFailure { None, Drawing, Saving };

// One document being drawn: the writer's document and what the frame keeps for it from
// BeginReport to FinishReport.
struct ReportDocument : Pdf::Document {
    ReportContext context;
    ReportStateRecord state = DefaultReportState();
    FinishFailure failure = FinishFailure::None;
    // An error the writer held at some step, latched so that no later step can hide it.
    bool writerFailed = false;
    // Where the body of the current page begins (below its header), to know a page that holds
    // nothing yet.
    int bodyPage = 0;
    float bodyTop = 0;
};

// What a producer wrote: the file, and why it wrote none when it did not.
struct ReportOutput {
    QString file;
    FinishFailure failure = FinishFailure::None;
    int64_t records = 0; // the records the document counted
    // Why the file could not be written (Saving), when the system told.
    std::error_code writeFailure = {};
    bool made() const { return failure == FinishFailure::None; }
    explicit operator bool() const { return made(); }
};

// Opens a new document in the writer (no page yet). Only the invoice passes noHeaderFooter.
// False when the writer could not start a document.
bool BeginReport(ReportDocument& doc, const QString& title, bool noHeaderFooter,
                 const ReportContext& context);
// A list document: BeginReport with header and footer, its first page, the data font and the
// selection text as its first paragraph.
bool BeginListReport(ReportDocument& doc, const QString& title, const QString& selection,
                     const ReportContext& context);
void PageHeader(ReportDocument& doc);
void PageFooter(ReportDocument& doc);
// Saves and frees the document. Made only when the file exists with bytes in it and the
// writer reported no error, neither while drawing nor while saving. A document whose
// drawing failed is not saved at all, so an older file of that name stays as it was.
ReportOutput FinishReport(ReportDocument& doc, const QString& file);
// A document that could not be begun: nothing written.
ReportOutput Failed(const ReportDocument& doc, const QString& file);
// Latches an error the writer holds now, so that no later step can hide it.
void NoteWriterError(ReportDocument& doc);

// ---- drawing helpers: "Arial", the border CellBorder, texts as QString --------------------

void SetFont(ReportDocument& doc, const char* style, int64_t size);
void SetDataFont(ReportDocument& doc, const char* style); // DataFontSize of the context
void SetFillGrey(ReportDocument& doc, int64_t grey);
// Every text stays inside its cell and whole: a text too wide for its cell wraps within it (at
// blanks, after "/" or "\" or a joined word's hyphen, inside a word only when nothing else
// fits), one line of height h below the other; nothing is ever shortened. No cell reaches past
// the right margin. With ln 0 the next cell starts beside the first line, so a row whose texts
// may wrap is drawn with Row or PlacedRow, which grow the row to its longest cell.
void Cell(ReportDocument& doc, float w, float h, const QString& text, float ln,
          const char* align = "L", bool fill = false);
// A cell as the writer draws it, its text already fitted to the width: nothing wraps. With
// points (below the current size) the text is a number set smaller, on the line of the rest.
void DrawCell(ReportDocument& doc, float w, float h, const QString& text, float ln,
              const char* align, bool fill, int points = 0);
// The text wrapped over lines of height h in width w (0 reaches the right margin), from x;
// continues across page breaks; y ends below it, x at the left margin.
void Paragraph(ReportDocument& doc, float w, float h, const QString& text, const char* align = "",
               bool fill = false);
// x moves 1 mm to the right: the gap between the cells of a row.
void Gap(ReportDocument& doc);
// One cell of a row; width 0 reaches the right margin.
struct RowCell {
    float width;
    QString text;
    const char* align = "L";
    bool whole = false; // a number: see PlacedCell
};
// A cell that holds a number.
RowCell NumberCell(float width, int64_t number, const char* align = "L");
RowCell NumberCell(float width, const QString& number, const char* align = "L");
// A row of cells 1 mm apart (gaps) or touching, from x; the last cell ends the line. A text
// too wide for its cell wraps within it and the row grows to the longest, every line of it
// height tall and filled alike; a row of several lines starts a new page when it would not fit.
void Row(ReportDocument& doc, const std::vector<RowCell>& cells, float height, bool filled,
         bool gaps = true);
// The height Row would take, in the current font, from x.
float RowHeight(ReportDocument& doc, const std::vector<RowCell>& cells, float height,
                bool gaps = true);
// One cell of a row at a place of its own: from x, width wide (0 reaches the right margin), in the
// data font of its style at size points (0: the data font size). A style of nullptr keeps the
// current font; a row's cells all name a style or none does.
//
// A whole cell holds a number, which is never broken over two lines: too wide for its cell, it
// is set smaller, just enough to stand on one line, while the cell, its row and the other
// columns keep their sizes (so a page holds as many rows whatever the numbers' lengths).
struct PlacedCell {
    float x;
    float width;
    QString text;
    const char* align = "L";
    const char* style = nullptr;
    int64_t size = 0;
    bool whole = false;
};
// A text too wide for its cell first takes the room its neighbour on the row leaves free: the
// border between two neighbouring cells moves (the gap between them stays), as little as lets
// both texts fit; when both cannot fit, each keeps what is left of its own cell and wraps in it.
// Cells are given left to right.
void ShareRoom(ReportDocument& doc, std::vector<PlacedCell>& cells);
// The width a cell's text needs on one line: the text and its cell margins (the far one too when
// the next cell touches it).
float NeededWidth(ReportDocument& doc, const PlacedCell& cell, bool touching);
// A cell's text broken into the lines it shows, with the cell's place and font.
struct LaidCell {
    PlacedCell cell;
    std::vector<QString> lines;
    int points = 0; // the smaller size a whole cell's number is set in; 0: the cell's font
};
// The cells each wrapped within its width (the far cell margin kept where the next cell touches).
std::vector<LaidCell> LayCells(ReportDocument& doc, const std::vector<PlacedCell>& cells);
// The lines of the longest of the cells, 1 at least.
std::size_t LineCount(const std::vector<LaidCell>& laid);
// The cells of a row wrapped within their widths and drawn line by line, every line height tall
// and filled alike, so that they continue together across a page break; the row grows to its
// longest cell and starts a new page when a row of several lines would not fit. y ends below it,
// x at the left margin.
void PlacedRow(ReportDocument& doc, const std::vector<PlacedCell>& cells, float height,
               bool filled = false);
// PlacedRow of cells already broken into their lines.
void LaidRow(ReportDocument& doc, std::vector<LaidCell> laid, float height, bool filled = false);
// The height PlacedRow would take.
float PlacedRowHeight(ReportDocument& doc, const std::vector<PlacedCell>& cells, float height);
// The text wrapped as WrapLines does, each line set off by the blanks the text starts with.
std::vector<QString> IndentedLines(ReportDocument& doc, const QString& text, float width);
// A list heading: bold cells 6 mm high, filled, each text after one blank, 1 mm apart.
void HeadingRow(ReportDocument& doc, const std::vector<RowCell>& cells);
// A list data row: regular cells 5 mm high, 1 mm apart.
void DataRow(ReportDocument& doc, const std::vector<RowCell>& cells);
// Their heights (each selects its font), to keep a heading with its first row.
float HeadingRowHeight(ReportDocument& doc, const std::vector<RowCell>& cells);
float DataRowHeight(ReportDocument& doc, const std::vector<RowCell>& cells);
// A block of a list record: a 5 mm break, the heading rows 1 mm apart, 2 mm, the data rows 2 mm
// apart. The headings move to a new page together with the first data row.
void HeadedRows(ReportDocument& doc, const std::vector<std::vector<RowCell>>& headings,
                const std::vector<std::vector<RowCell>>& rows);
// The selection text as the document's first paragraph, followed by a 5 mm break.
void SelectionParagraph(ReportDocument& doc, const QString& selection);
// The text broken into the lines a cell of that width shows (current font).
std::vector<QString> WrapLines(ReportDocument& doc, const QString& text, float width);
// Starts a new page when a block of that height would not fit above the page-break line, unless
// nothing stands on the current page's body yet. Keeps a heading with its first row.
void KeepTogether(ReportDocument& doc, float height);
// Paragraphs side by side from the left margin, drawn line by line so that both continue
// across a page break together; y ends below the longer one, x at the left margin.
void SideBySide(ReportDocument& doc, float leftWidth, const QString& left, const QString& right,
                float lineHeight);

// ---- files and the print protocol ---------------------------------------------------------

// The output folder (PDFOutputPath, any path the user chose, with or without its trailing
// separator) followed by the document's name and ".PDF". The name comes from the text tables
// or the program (never from a record); separators in it are replaced so it stays one name.
QString ReportFile(const QString& folder, const QString& name);
// The folder every document of the program goes to: the context's PDFOutputPath, or with none
// set the user's documents folder, made when missing (never the program's folder or the
// current one, which the user may not own).
QString OutputFolder(const ReportContext& context);
// That folder, not made when missing.
QString OutputFolderPath(const ReportContext& context);
// With no output folder set, the box that names the folder the documents go to instead.
void TellOutputFolder(const ReportContext& context);
// The same in the context's output folder.
QString ReportFile(const ReportContext& context, const QString& name);

// The size of a file: -1 when there is none, -2 for a folder.
int64_t FileSize(const QString& path);

enum class Outcome {
    LoadFailed,    // the loader failed: nothing written
    NoRecords,     // nothing to print: nothing written
    Made,          // written
    MadeAndOpened, // written and handed to the PDF viewer
    FileHeld,      // not written; an older file of that name is still there (open elsewhere?)
    Error          // not written
};

// A print sequence's outcome and the producer's output (the file it named, written or not).
struct Printed {
    Outcome outcome;
    ReportOutput output;
};

struct PrintProtocol {
    QString module;
    QString procedure;
    bool warningBox = false; // the sensitive-data warning after success, when PDFWarnings
    std::function<void(const QString&)> status; // the window's status field (may be empty)
    bool autoOpen = true;                       // open after success when AutoOpenReports
};

// The load failed: the print error with the database's error, then the failure status.
Outcome ReportLoadFailure(const QString& file, const PrintProtocol& protocol);
// The list is empty: the no-records status.
Outcome ReportNoRecords(const PrintProtocol& protocol);
// The producer's result: status, warning box, automatic opening, or the failure messages. The
// warning box and the opening follow the settings of the context the document was made with.
Outcome ReportResult(const ReportOutput& output, const PrintProtocol& protocol,
                     const ReportContext& context);
// Opens the file with the PDF viewer; its own boxes when the file is missing or will not open.
bool OpenPDF(const QString& file);

} // namespace Reports
