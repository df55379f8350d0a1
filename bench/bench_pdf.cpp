// Writes a 1,000-page text document (64 lines of about 90 characters, Helvetica 10) and a
// 1,000-page table (40 rows of 6 filled, framed cells) with our writer and with libharu, and
// prints pages per second of each and the ratio. Every document is saved to a file; ours also
// into memory alone, so that its own work shows apart from the durable save's flushes.
#include "bench_support.h"
#include "pdf/pdf.h"

#ifdef TANDREVO_HAVE_HPDF
#include <hpdf.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

constexpr int Pages = 1000;
// 64 lines of 12 points, starting at y 30, reach y 798 on each page.
constexpr int LinesPerPage = 64;
// 40 rows of 18 points, starting at y 40, reach y 760.
constexpr int RowsPerPage = 40;
constexpr int Columns = 6;
constexpr int Runs = 5;

// Deterministic text of about 90 characters per line, with German letters.
std::vector<std::string> MakeLines(int count)
{
    static const char* words[] = {"Sitzung", "Übung",      "Rücken",  "Schulter", "und",
                                  "der",     "Behandlung", "Termin",  "ok",       "Größe",
                                  "Klient",  "Notiz",      "Verlauf", "Bericht",  "zu",
                                  "mit",     "für",        "Praxis"};
    std::vector<std::string> lines;
    // A linear congruential step from a fixed seed picks the words, so every run writes the same
    // lines. Bits from 16 upward are taken modulo the 18 words.
    unsigned seed = 12345;
    for (int i = 0; i < count; ++i) {
        std::string line;
        // The length counts bytes, so each Ü, ü, ö and ß counts twice. The loop stops at 88 bytes
        // or more and the trailing space is dropped.
        while (line.size() < 88) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 16) % (sizeof words / sizeof *words)];
            line += ' ';
        }
        line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> MakeCells(int count)
{
    std::vector<std::string> cells;
    for (int i = 0; i < count; ++i) {
        // Column 0 names the row's client as i / 6, and the other five hold an amount: i = 1 gives
        // 7919.50, i = 7 gives 55433.50 and i = 6 gives Client 1.
        if (i % Columns == 0)
            cells.push_back("Client " + std::to_string(i / Columns));
        else
            cells.push_back(std::to_string((i * 7919) % 100000) + ".50");
    }
    return cells;
}

using Bench::Seconds;

// Each returns the writer's error code. An empty path saves into memory only.
int OursText(const std::vector<std::string>& lines, const std::string& path)
{
    Pdf::Document doc;
    doc.Create("P", "pt", "");
    doc.SetAutoPageBreak(0, 0);
    doc.SetFont("Helvetica", "", 10);
    for (int p = 0; p < Pages; ++p) {
        doc.AddPage("", "");
        doc.SetY(30);
        for (int l = 0; l < LinesPerPage; ++l)
            doc.Cell(0, 12, lines[static_cast<std::size_t>((p * LinesPerPage + l) % lines.size())],
                     0, 1, "", 0, 0);
    }
    doc.Save(path);
    return doc.GetErrorCode();
}

int OursTable(const std::vector<std::string>& cells, const std::string& path)
{
    Pdf::Document doc;
    doc.Create("P", "pt", "");
    doc.SetAutoPageBreak(0, 0);
    doc.SetFont("Helvetica", "", 10);
    doc.SetFillColor(240, -1, -1);
    for (int p = 0; p < Pages; ++p) {
        doc.AddPage("", "");
        doc.SetY(40);
        for (int r = 0; r < RowsPerPage; ++r) {
            for (int c = 0; c < Columns; ++c) {
                const auto& text = cells[static_cast<std::size_t>(
                    ((p * RowsPerPage + r) * Columns + c) % cells.size())];
                doc.Cell(88, 18, text, 1, c == Columns - 1 ? 1 : 0, c == 0 ? "" : "R", 1, 0);
            }
        }
    }
    doc.Save(path);
    return doc.GetErrorCode();
}

#ifdef TANDREVO_HAVE_HPDF
void HaruError(HPDF_STATUS error, HPDF_STATUS detail, void*)
{
    std::fprintf(stderr, "libharu error %04X %u\n", static_cast<unsigned>(error),
                 static_cast<unsigned>(detail));
    // Any libharu failure ends the process, so no timing ever includes a half-written document.
    std::exit(1);
}

void HaruText(const std::vector<std::string>& lines, const std::string& path)
{
    HPDF_Doc pdf = HPDF_New(HaruError, nullptr);
    // The standard Helvetica with WinAnsiEncoding is why libharu's lines are the Windows-1252
    // bytes built in main.
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    for (int p = 0; p < Pages; ++p) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        HPDF_Page_SetFontAndSize(page, font, 10);
        const float height = HPDF_Page_GetHeight(page);
        for (int l = 0; l < LinesPerPage; ++l) {
            HPDF_Page_BeginText(page);
            HPDF_Page_TextOut(
                page, 31.19f, height - (30 + 12 * l + 9),
                lines[static_cast<std::size_t>((p * LinesPerPage + l) % lines.size())].c_str());
            HPDF_Page_EndText(page);
        }
    }
    HPDF_SaveToFile(pdf, path.c_str());
    HPDF_Free(pdf);
}

void HaruTable(const std::vector<std::string>& cells, const std::string& path)
{
    HPDF_Doc pdf = HPDF_New(HaruError, nullptr);
    HPDF_Font font = HPDF_GetFont(pdf, "Helvetica", "WinAnsiEncoding");
    for (int p = 0; p < Pages; ++p) {
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetSize(page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
        HPDF_Page_SetFontAndSize(page, font, 10);
        // The gray stays at 240/255 for the rectangles' FillStroke and is switched to black only
        // around each text, then set back for the next cell.
        HPDF_Page_SetGrayFill(page, 240.0f / 255);
        const float height = HPDF_Page_GetHeight(page);
        for (int r = 0; r < RowsPerPage; ++r) {
            // Row r's top lies 40 + 18 r below the top of the page. A rectangle's origin is its
            // lower left, hence top − 18, and the baseline is 12 below the top.
            const float top = height - (40 + 18 * r);
            for (int c = 0; c < Columns; ++c) {
                // Cells start 28.35 from the left edge and are 88 wide, so column 5 ends at 28.35
                // + 6 × 88 = 556.35.
                const float x = 28.35f + 88 * c;
                const char* text = cells[static_cast<std::size_t>(
                                             ((p * RowsPerPage + r) * Columns + c) % cells.size())]
                                       .c_str();
                HPDF_Page_Rectangle(page, x, top - 18, 88, 18);
                HPDF_Page_FillStroke(page);
                // Only the right-aligned columns need the text's width: their text ends 2.83 left
                // of the cell's right edge. Column 0 starts 2.83 right of its left edge instead.
                const float tw = c == 0 ? 0 : HPDF_Page_TextWidth(page, text);
                HPDF_Page_SetGrayFill(page, 0);
                HPDF_Page_BeginText(page);
                HPDF_Page_TextOut(page, c == 0 ? x + 2.83f : x + 88 - 2.83f - tw, top - 12, text);
                HPDF_Page_EndText(page);
                HPDF_Page_SetGrayFill(page, 240.0f / 255);
            }
        }
    }
    HPDF_SaveToFile(pdf, path.c_str());
    HPDF_Free(pdf);
}
#endif

// Both writers leave their files to the kernel; ours then waits for its own to reach the disk.
// Without a flush of everything written so far, that wait would also pay for the other writer's
// files still in the page cache, and the figures would depend on which ran just before.
void Settle()
{
    ::sync();
}

void Report(const char* what, double ours, double theirs)
{
    // Pages per second is Pages over the best time. The ratio theirs / ours equals our pages per
    // second over libharu's, so 0.5 s against 1 s gives 2.00.
    std::printf("%-22s ours %9.1f pages/s", what, Pages / ours);
    // A libharu time of 0 means libharu did not run, and its columns are left out.
    if (theirs > 0)
        std::printf("   libharu %9.1f pages/s   ratio ours/libharu %.2f", Pages / theirs,
                    theirs / ours);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    // "table" or "text" alone runs only our writer on that document, for a profiler.
    const std::string only = argc > 1 ? argv[1] : "";
    // Every document goes into one folder under the system's temporary directory.
    const auto folder = std::filesystem::temp_directory_path() / "tandrevo_bench_pdf";
    std::filesystem::create_directories(folder);
    // Pages index these lists modulo their lengths, so with 997 lines and 503 rows the content
    // shifts from page to page.
    const std::vector<std::string> lines = MakeLines(997);
    const std::vector<std::string> cells = MakeCells(Columns * 503);
    // libharu takes Windows-1252 bytes; ours takes UTF-8 and converts.
    [[maybe_unused]] std::vector<std::string> ansiLines;
    // Each two-byte UTF-8 sequence becomes one byte: ü, which is C3 BC, becomes (0x03 << 6) | 0x3C
    // = 0xFC. Only ASCII and two-byte sequences are handled, and those are all the word list
    // holds. Its letters have the same byte values in Windows-1252.
    for (const std::string& line : lines) {
        std::string bytes;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line[i]);
            if (c < 0x80) {
                bytes.push_back(static_cast<char>(c));
            } else {
                bytes.push_back(static_cast<char>(
                    ((c & 0x1F) << 6) | (static_cast<unsigned char>(line[i + 1]) & 0x3F)));
                ++i;
            }
        }
        ansiLines.push_back(bytes);
    }
    // The profiler branch runs ten untimed builds of one document and never touches libharu.
    if (!only.empty()) {
        for (int i = 0; i < 10; ++i) {
            if (only == "table")
                OursTable(cells, (folder / "ours_table.pdf").string());
            else
                OursText(lines, (folder / "ours_text.pdf").string());
        }
        return 0;
    }
    // The two writers take turns, so a busy machine slows both alike; the best run counts.
    double oursText = 1e30, oursTable = 1e30, haruText = 0, haruTable = 0;
    // Our best times start at 1e30 so that the first run's min takes its figure. libharu's start
    // at 0 and are set directly on run 0, so they stay 0 when libharu is absent.
    double memoryText = 1e30, memoryTable = 1e30;
    // The error codes of all runs are ORed together, so a failed write of any document stops the
    // bench after that run.
    int error = 0;
    for (int run = 0; run < Runs; ++run) {
        Settle();
        oursText = std::min(oursText, Seconds([&] {
                                error |= OursText(lines, (folder / "ours_text.pdf").string());
                            }));
        Settle();
        oursTable = std::min(oursTable, Seconds([&] {
                                 error |= OursTable(cells, (folder / "ours_table.pdf").string());
                             }));
        // The in-memory runs write no file, so no Settle is needed before them.
        memoryText = std::min(memoryText, Seconds([&] { error |= OursText(lines, ""); }));
        memoryTable = std::min(memoryTable, Seconds([&] { error |= OursTable(cells, ""); }));
        if (error != 0) {
            std::fprintf(stderr, "writer error %d\n", error);
            return 1;
        }
#ifdef TANDREVO_HAVE_HPDF
        Settle();
        const double t1 =
            Seconds([&] { HaruText(ansiLines, (folder / "haru_text.pdf").string()); });
        // The cells are ASCII only, so they go to libharu without conversion.
        const double t2 = Seconds([&] { HaruTable(cells, (folder / "haru_table.pdf").string()); });
        haruText = run == 0 ? t1 : std::min(haruText, t1);
        haruTable = run == 0 ? t2 : std::min(haruTable, t2);
#endif
    }
    std::printf("hardware threads: %u\n", std::thread::hardware_concurrency());
    std::printf("%d pages each, best of %d runs, written to %s\n", Pages, Runs,
                folder.string().c_str());
    Report("text (64 lines/page)", oursText, haruText);
    Report("table (40x6 cells)", oursTable, haruTable);
    std::printf("ours alone:            text durable %9.1f   into memory %9.1f pages/s\n"
                "                       table durable %8.1f   into memory %9.1f pages/s\n",
                Pages / oursText, Pages / memoryText, Pages / oursTable, Pages / memoryTable);
    // TANDREVO_BENCH_KEEP leaves the written documents in place for inspection.
    if (!std::getenv("TANDREVO_BENCH_KEEP"))
        std::filesystem::remove_all(folder);
    return 0;
}
