#pragma once

// A document's state, its records and lists, and the internal operations the writer's parts
// share. Only the writer itself includes this; callers use pdf.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "pdf/pdf.h"

namespace Pdf {

// A growable byte block. Data comes from malloc/realloc and is freed with free; the buffer owns it.
struct Buffer {
    unsigned char* Data = nullptr;
    std::int64_t Capacity = 0;
    std::int64_t Length = 0;

    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    Buffer(Buffer&& other) noexcept;
    Buffer& operator=(Buffer&& other) noexcept;
    ~Buffer();
};
void FreeBuffer(Buffer& buffer);
// Frees the buffer's block, or keeps it for a later buffer of the writer.
void RecycleBuffer(Buffer& buffer);

struct Page {
    Buffer Content;
    int OwnLayout = 0;
    int ObjectNumber = 0;
    float WidthPt = 0;
    float HeightPt = 0;
};

struct Glyph {
    std::vector<std::int64_t> Codes;
    std::int64_t LeftSideBearing = 0;
    std::int16_t AdvanceWidth = 0;
    std::int64_t Width = 0;
};

struct Font {
    int ObjectNumber = 0;
    int Number = 0;
    int Kind = 0; // 0 standard font, 1 TrueType from the system
    int IsUnicode = 0;
    int GlyphCount = 0;
    int HMetricCount = 0;
    int IndexToLocFormat = 0;
    int UnitsPerEm = 0;
    float UnitScale = 0;
    int Ascent = 0;
    int Descent = 0;
    int CapHeight = 0;
    int ItalicAngle = 0;
    int StemV = 0;
    std::array<int, 4> FontBBox{};
    std::vector<std::uint8_t> CidToGidMap; // empty = none; else 131072 bytes, big-endian ids
    std::vector<Glyph> Glyphs;
    std::string StyleName;
    std::string Name;
    std::string Style;
    std::string Key;
    std::array<std::uint16_t, 256> Widths{};
};

struct FontFile {
    std::vector<unsigned char> Data;
    std::int64_t Size = 0;
    std::int64_t ObjectNumber = 0;
    std::int64_t Flags = 0;
    std::string FaceName;
};

struct ImageInfo {
    const unsigned char* SourceAddress = nullptr;
    std::int64_t SourceSize = 0;
    Buffer Palette;
    Buffer Data;
    int ObjectNumber = 0;
    int Number = 0;
    int BitsPerComponent = 0;
    int OriginX = 0;
    int OriginY = 0;
    int Width = 0;
    int Height = 0;
    std::string Key;
    std::string ColourSpace;
    std::string DecodeParms;
    std::string Filter;
};

struct Annotation {
    int Kind = 0;
    int PopupObject = 0;
    int AreaPage = 0;
    int TargetPage = 0;
    float AreaX = 0, AreaY = 0, AreaWidth = 0, AreaHeight = 0;
    float IconX = 0;
    float TargetY = 0;
    float BoxWidth = 0, BoxHeight = 0;
    std::uint32_t Flags = 0;
    int FileIndex = 0;
    int FileSpecObject = 0;
    std::string Text1, Text2, Text3, Text4;
};

struct EmbeddedFile {
    std::vector<unsigned char> Data;
    std::int64_t Size = 0;
    std::int64_t FileSpecObject = 0;
    // Escaped for the file's strings.
    std::string FileName;
    std::string Description;
    // As given, for sorting the tree and for the Unicode forms of texts beyond U+00FF.
    std::string GivenName;
    std::string GivenDescription;
    std::string CreationDate;
    std::string ModDate;
};

struct Outline {
    int Level = 0;
    float Y = 0;
    int Page = 0;
    int Parent = -1, Last = -1, First = -1, Prev = -1, Next = -1;
    std::string Title;
};

struct TocEntry {
    int Level = 0;
    int NumberedPage = 0;
    std::string Text;
};

struct DocumentState {
    // Document and output
    int State = 0;
    int CurrentPage = 0;
    int ObjectCount = 0;
    int ErrorCode = 0;
    std::error_code SaveFailure;
    // Set when bytes were lost for lack of memory; only Create clears it, so Save never writes a
    // document with holes even when a caller reset ErrorCode.
    bool BytesLost = false;
    Buffer OutputBuffer;
    CompressProcType CompressProc = nullptr;
    std::string LocaleDecimalSeparator;
    std::string TimeZoneSuffix;
    // Page geometry
    float ScaleFactor = 0;
    float FormatWidthPt = 0, FormatHeightPt = 0;
    float FormatWidth = 0, FormatHeight = 0;
    std::string DefaultOrientation;
    std::string CurrentOrientation;
    float PageWidthPt = 0, PageHeightPt = 0;
    float PageWidth = 0, PageHeight = 0;
    // Margins and position
    float LeftMargin = 0, TopMargin = 0, RightMargin = 0, BottomMargin = 0;
    float CellMargin = 0;
    int AutoPageBreak = 0;
    float PageBreakY = 0;
    float X = 0, Y = 0;
    float LastCellHeight = 0;
    // Graphics state
    float LineWidth = 0;
    std::string DrawColorOp;
    std::string FillColorOp;
    std::string TextColorOp;
    int TextColorDiffers = 0;
    float WordSpacing = 0;
    float RotationAngle = 0;
    // Font
    std::string FontFamily;
    std::string FontStyle;
    int Underline = 0;
    int FontSizePt = 0;
    float FontSize = 0;
    int CurrentFont = -1; // index of the current record in Fonts, -1 = none
    // Callbacks and page-break control
    PageProc HeaderProc;
    PageProc FooterProc;
    std::intptr_t HeaderParam = 0;
    std::intptr_t FooterParam = 0;
    AcceptPageBreakProcType AcceptPageBreakProc;
    int InFooter = 0;
    // Document information and display
    std::string Title, Subject, Author, Keywords, Creator;
    std::string TotalPagesAlias;
    int ZoomMode = 0;
    std::string LayoutMode;
    // Fields of the further facilities
    int NumberingOn = 0;
    int NumberingStarted = 0;
    int NumberedPageCount = 0;
    int OutlineRootObject = 0;
    std::string JavaScriptText;
    int JavaScriptObject = 0;
    std::string ViewerPreferences;
    std::int64_t NamesObject = 0;
    std::int64_t Ascii85LineLength = 0;
    std::int64_t Ascii85Column = 0;
};

// Allocates, resizes or frees a buffer block, as realloc does.
using ReallocProc = void* (*)(void* block, std::size_t size);

constexpr int kErrorOutOfMemory = 18;
// A font file that cannot be read soundly: the font is not added.
constexpr int kErrorFontFile = 20;

// --- Byte output and numbers ---
enum class TextEncoding { SingleByte, Utf8, Utf16 };
std::string FormatNumber(float value, int decimals);
// Appends FormatNumber(value, decimals) to text.
void AppendNumber(std::string& text, float value, int decimals);
// The most bytes PutNumber writes.
constexpr std::size_t kNumberRoom = 48;
// Writes FormatNumber(value, decimals) for decimals from 0 to 6 at out, which has kNumberRoom
// bytes of room; returns the end of what it wrote.
char* PutNumber(char* out, float value, int decimals);
std::string GetLocaleDecimal();
std::int16_t Swap16(std::uint32_t value);
std::uint32_t Swap32(std::uint32_t value);
std::uint64_t Swap64(std::uint64_t value);

// --- Text conversion ---
// UTF-8 to UTF-16 code units; malformed bytes become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
void ToUtf16(std::string_view utf8, std::u16string& units);
std::string ToUtf8(std::u16string_view units);
// Windows-1252 byte of a code unit; '?' for what the code page lacks. Low surrogates give -1
// (the high surrogate already stood for the pair).
int WinAnsiByte(char16_t unit);
// The unit a text's unit is drawn and measured as. The fonts have no glyph for a tab (typed into
// a stored text), which would join the words on either side: it stands as a blank.
inline char16_t DrawnUnit(char16_t unit)
{
    return unit == u'\t' ? u' ' : unit;
}

// --- Document and pages ---

// Upper case of ASCII letters only, whatever the locale.
std::string UpperAscii(std::string text);
// The text without blanks at either end.
std::string TrimBlanks(const std::string& text);
// "Z", or the offset from universal time as +hh'mm' / -hh'mm'.
std::string TimeZoneSuffix(long offsetMinutes);

// --- Fonts and text ---
std::string EscapeText(std::u16string_view text);
std::string TextString(std::u16string_view text);
std::string ToOctal(int n);

// --- The standard font (pdf_fonts.cpp) ---
// Makes the record the standard sans-serif font (Helvetica with its widths).
void UseStandardSans(Font& font);

// One document's state and lists, and the internal operations the writer's parts share. A
// Document owns one; its operations (pdf.h) work on it, and call back into the Owner where an
// internal step needs one of them (a page break adds a page).
class Writer {
public:
    explicit Writer(Document& owner);
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // The document that hooks are handed.
    Document& Owner;
    DocumentState Doc;
    std::vector<Page> Pages;
    std::vector<ImageInfo> Images;
    std::vector<Font> Fonts;
    std::vector<FontFile> FontFiles;
    std::vector<EmbeddedFile> EmbeddedFiles;
    std::vector<std::int32_t> ObjectOffsets;
    std::vector<Annotation> Annotations;
    std::vector<HookProc> EndPageHooks;
    std::vector<HookProc> CatalogHooks;
    std::vector<HookProc> ResourcesHooks;
    std::vector<HookProc> CloseHooks;
    std::vector<TocEntry> TocEntries;
    std::vector<Outline> Outlines;
    std::vector<std::int32_t> OutlineWorkList;
    // Every buffer block is (re)allocated through this; tests replace it to run out of memory.
    ReallocProc Reallocate = &std::realloc;
    // The kids object of the attached-files name tree while its names dictionary waits to be
    // written together with the document JavaScript (one /Names entry in the catalog); 0 otherwise.
    std::int64_t PendingEmbeddedFilesTree = 0;
    // The clock that dates the document; nullptr for the system's local time.
    ClockProc Clock = nullptr;

    // --- Byte output and numbers ---
    bool GrowBuffer(Buffer& buffer, std::int64_t size);
    bool AppendBuffer(Buffer& target, const Buffer& source);
    bool AppendBytes(Buffer& target, const void* bytes, std::int64_t count);
    bool AppendString(Buffer& buffer, std::string_view text, TextEncoding encoding);
    bool ReplaceInBuffer(Buffer& buffer, std::string_view search, std::string_view replacement);
    // A line of text (UTF-8; written as Windows-1252) and a line feed, to the current target.
    void Out(std::string_view line);
    // Bytes unchanged, then a line feed.
    void OutBuffer(const Buffer& bytes);
    void OutBytes(std::string_view bytes);
    Buffer& OutputTarget();

    // --- Document and pages ---
    bool BeginPage(const std::string& orientation, const std::string& format);
    void EndPage();
    void BeginDocument();
    void ResetDocumentLists();

    // All four hook lists back to the built-in hooks alone.
    void RegisterAllBuiltinHooks();
    // The moment that dates a document, from the clock seam or the system's local time.
    DateTime CurrentDateTime();
    int AcceptPageBreak();

    // --- File structure ---
    void NewObject();
    int GetObjectCount();
    void PutStream(const Buffer& data);
    void EndDocument();
    void PutCatalog();
    void PutTrailer();
    void PutPages();
    void PutResources();
    void PutFonts();
    void PutInfo();

    // --- Fonts and text ---
    Font* CurrentFontRecord();
    // Sum of the widths of the code units in the current font, thousandths of the em.
    std::int64_t UnscaledWidth(std::u16string_view text);
    // Width of UTF-16 code units in the current font, thousandths of the em (scaled 0) or user
    // units.
    double StringWidth(std::u16string_view text, int scaled);
    bool BuildTextString(std::string_view prefix, std::string_view suffix, std::u16string_view text,
                         Buffer& buffer, int unicode);
    std::string DrawUnderline(float x, float y, std::u16string_view text);
    void CellImpl(float w, float h, std::u16string_view text, int border, float ln,
                  std::string_view align, int fill, int link);
    std::u16string MultiCellImpl(float w, float h, std::u16string_view text, int border,
                                 std::string_view align, int fill, float indent, int maxline);

    // --- The further facilities: embedded files and notes, fonts, images, outlines, scripts ---
    // Each writes nothing while its facility has nothing to write.
    void PutEmbeddedFiles();
    // Objects of popup notes, before the pages.
    void PutPopupNotes();
    // The /Annots entries of page pageNumber (1-based), each ending in a line feed; "" for none.
    std::string PageAnnotations(int pageNumber);
    // Embedded font files, before the font dictionaries.
    void PutFontFiles();
    // Objects of one TrueType font record (Kind 1); sets its ObjectNumber.
    void PutTrueTypeFont(Font& font);
    void PutImages();
    // Fills the just-appended record from a system font (family and style as passed). False when
    // the font's file is refused (unreadable or not a sound TrueType file); the record is then
    // left unfilled.
    bool AddSystemFont(Font& font, const std::string& family, const std::string& style,
                       int underline);
    bool Ascii85Encode(Buffer& buffer, std::int64_t lineLength);
    // Compresses the buffer with the document's compressor when one is set; true when it did.
    bool CompressWithProc(Buffer& buffer);
    void EndPageRotation();
    void PutOutlines();
    void CatalogOutlines();
    void ClearOutlines();
    void PutJavaScript();
    void CatalogViewerPreferences();
    void CatalogJavaScript();

    // --- Helpers of the writer's parts ---
    // pdf_document.cpp
    void ApplyOrientation(const std::string& orientation);
    void WriteLineWidth();
    // pdf_draw.cpp
    std::string PX(float x);
    std::string PY(float y);
    std::string Point(float x, float y);
    // pdf_extras_text.cpp
    void WriteUnits(float h, const std::u16string& text, int link);
    // pdf_fonts.cpp
    void WriteFontSelection();
    // pdf_graphics.cpp
    void NoteTextColour();
    void SetDrawOp(std::string op);
    void SetFillOp(std::string op);
    void SetTextOp(std::string op);
    // pdf_image.cpp
    int ParseImage(ImageInfo& image);
    // pdf_links.cpp
    Annotation* Record(int n);
    std::string NoteDate(std::int64_t date);
    // pdf_outline.cpp
    bool FullScreenMode();
    // pdf_serialise.cpp
    void RecordOffset(std::size_t index);
    bool Compress(Buffer& stream);
    void PutInfoEntry(std::string_view key, const std::string& text);
    // pdf_state.cpp
    void LoseBytes();
    // pdf_text_fit.cpp
    double Room(float w);
    double Width(char16_t u);
    void WrapParagraph(std::u16string_view text, double room, std::vector<std::string>& lines);
    // pdf_text_layout.cpp
    bool TwoByteText(int unicode);
    void WriteWordSpacing();
    void ResetWordSpacing();
    void AppendPoint(std::string& out, float x, float y);
    // pdf_ttf.cpp
    void PutFontStream(const unsigned char* bytes, std::int64_t size);
};

} // namespace Pdf
