#pragma once

// The PDF writer: a Document holds one document from Create to Save and its operations work on it
// alone, so documents may be built side by side. Texts are UTF-8; lengths and positions are
// 32-bit floats in the document's user unit. Failures are returned as false or left in the error
// code.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace Pdf {

// A page header or footer procedure. The parameter given with it is handed over; 0 when none was.
using PageProc = std::function<void(std::intptr_t param)>;
// Decides an automatic page break: exactly 1 breaks.
using AcceptPageBreakProcType = std::function<int()>;
class Document;
// A hook procedure, run at a fixed point of a document's life with the document it belongs to.
using HookProc = void (*)(Document& document);
struct Buffer;
// Replaces the stream bytes in the buffer by their Flate encoding; non-zero on success. The new
// block must come from malloc/realloc (the writer frees it with free).
using CompressProcType = int (*)(Buffer& stream);

struct DateTime {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
using ClockProc = DateTime (*)();
class Writer;

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // --- Operations the system's reports use ---

    bool Create(const std::string& orientation, const std::string& unit, const std::string& format);
    void SetTitle(const std::string& text);
    void SetSubject(const std::string& text);
    void SetAuthor(const std::string& text);
    void SetKeywords(const std::string& text);
    void SetCreator(const std::string& text);
    void SetAliasNbPages(const std::string& alias);
    void SetHeaderProc(PageProc proc, std::intptr_t param);
    void SetFooterProc(PageProc proc, std::intptr_t param);
    void SetMargins(float left, float top, float right);
    void SetAutoPageBreak(int autoBreak, float margin);
    bool AddPage(const std::string& orientation, const std::string& format);
    void SetFont(const std::string& family, const std::string& style, int size);
    void SetFillColor(float r, float g, float b);
    void Cell(float w, float h, const std::string& text, int border, float ln,
              const std::string& align, int fill, int link);
    std::string MultiCell(float w, float h, const std::string& text, int border,
                          const std::string& align, int fill, int indent, int maxline);
    void Ln(float h);
    void SetX(float x);
    void SetY(float y);
    void SetXY(float x, float y);
    float GetX();
    float GetY();
    float GetPageWidth();
    float GetPageHeight();
    float GetLeftMargin();
    float GetRightMargin();
    int PageNo();
    void Save(const std::string& fileName);
    void FreeOutput();

    // The lines a cell of width w (0 reaches the right margin from x) shows of the text in the
    // current font, each at most the cell's width less one cell margin: broken at line feeds, at
    // blanks, after "/" or "\" and after the hyphen of a joined word, inside a word only when
    // nothing else fits. Blanks at the start of a paragraph stay; an empty text is one empty line.
    std::vector<std::string> WrapText(const std::string& text, float w);
    // The text when it fits a cell of width w on one line, else as much of its start as fits with
    // "…" after it.
    std::string FitText(const std::string& text, float w);

    // The writer's error code: 0 for none; callers may read it and set it back to 0.
    int GetErrorCode();
    void SetErrorCode(int code);
    // Why the last Save could not write its file, when the system told (a full disk, a folder
    // that is missing or without the right to write); empty otherwise.
    std::error_code GetSaveFailure();

    // --- Further operations of the writer ---

    void Text(float x, float y, const std::string& text);
    void SetTextColor(float r, float g, float b);
    void Rotate(float angle, float x, float y);
    void Close();
    void SetDisplayMode(int zoom, const std::string& layout);
    void SetCompressProc(CompressProcType proc);
    std::string GetErrorMessage();
    void AddEndPageHook(HookProc proc);
    void AddResourcesHook(HookProc proc);
    void AddCatalogHook(HookProc proc);
    void AddCloseHook(HookProc proc);
    void ClearResourcesHooks();
    void ClearCatalogHooks();
    void ClearCloseHooks();
    void RegisterBuiltinHooks();
    void SetLeftMargin(float margin);
    void SetTopMargin(float margin);
    void SetRightMargin(float margin);
    void SetCellMargin(float margin);
    float GetCellMargin();
    void SetAcceptPageBreakProc(AcceptPageBreakProcType proc);
    float GetScaleFactor();
    float GetFontSize();
    int GetFontSizePt();
    float GetWordSpacing();
    void SetWordSpacing(float spacing);
    void SetFontSize(int size);
    // Appends the font and makes it current. False, with the error code 20, when its file is
    // refused: the font in use then stays current (with none in use, Helvetica stands in).
    bool AddFont(const std::string& family, const std::string& style, const std::string& key);
    double GetStringWidth(const std::string& text, int scaled);
    void Write(float h, const std::string& text, int link);
    std::string CellSplit(float w, float h, const std::string& text, int border, float ln,
                          const std::string& align, int fill, int link, const std::string& suffix);
    void LabelledMultiCell(float w, float h, const std::string& label, const std::string& text,
                           int border, const std::string& align, int fill);
    void WriteShifted(float h, const std::string& text, int link, int size, float offset);
    void SetDrawColor(float r, float g, float b);
    void SetDrawColorCmyk(float c, float m, float y, float k);
    void SetFillColorCmyk(float c, float m, float y, float k);
    void SetTextColorCmyk(float c, float m, float y, float k);
    void SetLineWidth(float width);
    void SetDash(int black, int white);
    void Image(const std::string& file, const void* memory, std::int64_t size, float x, float y,
               float w, float h, int link);
    void Line(float x1, float y1, float x2, float y2);
    void Rect(float x, float y, float w, float h);
    void RectStyled(float x, float y, float w, float h, const std::string& style);
    void RoundedRect(float x, float y, float w, float h, float r, const std::string& style);
    void Triangle(float x1, float y1, float x2, float y2, float x3, float y3,
                  const std::string& style);
    void Ellipse(float x, float y, float rx, float ry, const std::string& style);
    void Circle(float x, float y, float r, const std::string& style);
    void Sector(float xc, float yc, float rx, float ry, float a, float b, const std::string& style,
                int cw, float o);
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void CurveTo(float x1, float y1, float x2, float y2, float x3, float y3);
    void PaintPath(const std::string& style);
    void Transform(float a, float b, float c, float d, float e, float f);
    void Translate(float tx, float ty);
    int Scale(float sx, float sy, float x, float y);
    int Skew(float ax, float ay, float x, float y);
    int AddLink();
    void SetLink(int link, float y, int page, const std::string& target);
    void Link(float x, float y, float w, float h, int link);
    // Dates are seconds since 1970-01-01 00:00 of local time.
    void AddNoteAnnotation(int link, float y, int page, const std::string& contents,
                           const std::string& title, std::int64_t date, const std::string& icon,
                           int flags);
    void AddPopupNoteAnnotation(int link, float y, int page, const std::string& contents,
                                const std::string& title, float popupWidth, float popupHeight,
                                std::int64_t date, const std::string& icon, int flags);
    void AddFileAnnotation(int link, int fileNumber, float iconX, int page,
                           const std::string& contents, const std::string& title, float iconWidth,
                           float iconHeight, std::int64_t date, const std::string& icon, int flags);
    void AddLaunchAnnotation(int link, float y, int page, const std::string& file,
                             const std::string& directory, const std::string& operation,
                             const std::string& parameters);
    int AttachFile(const std::string& file, const std::string& description);
    void Bookmark(const std::string& title, int level, float y);
    void AddTocEntry(const std::string& text, int level);
    void InsertToc(int location, int labelSize, int entrySize, const std::string& font,
                   const std::string& label);
    void StartPageNums();
    void StopPageNums();
    int GetNumPageNo();
    int GetNumberingFlag();
    void SetNumberingFlag(int flag);
    int GetNumberingOn();
    void SetJavaScript(const std::string& script);
    bool IncludeJavaScriptFile(const std::string& file);

    // --- Seams ---
    // The clock that dates a document; nullptr returns to the system's local time.
    void SetClock(ClockProc clock);

    // The writer's own parts (pdf_state.h) and its tests reach the document's state here.
    Writer& Internals() { return *writer_; }

private:
    std::unique_ptr<Writer> writer_;
};

// True when the file is a whole document as Save writes it: the header first, and at the end
// the cross-reference table, the trailer, "startxref", the table's offset and "%%EOF", each entry
// of the table leading to its object. A file cut short, a folder, or a file of another writer
// is not.
bool IsWholeFile(const std::string& fileName);

// True when the core fonts' encoding (Windows-1252) holds every character of the text; the
// writer draws any other character of it as "?".
bool CoreFontsCanShow(const std::string& text);

// *count: on entry the room at destination in bytes (never written past), on success the number
// of bytes decoded. 0, or a negative code (-1 to -4; -5 a group above 2^32 - 1; -6 no room).
int Ascii85Decode(const unsigned char* source, std::int64_t sourceLength,
                  unsigned char* destination, std::int64_t* count);

} // namespace Pdf
