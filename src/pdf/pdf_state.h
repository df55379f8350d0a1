#pragma once

// The writer's one document state, its records and lists, and the internal operations the
// writer's parts share. Only the writer itself includes this; callers use pdf.h.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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
    std::string FileName;
    std::string Description;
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

// The one document state and the writer's lists.
extern DocumentState Doc;
extern std::vector<Page> Pages;
extern std::vector<ImageInfo> Images;
extern std::vector<Font> Fonts;
extern std::vector<FontFile> FontFiles;
extern std::vector<EmbeddedFile> EmbeddedFiles;
extern std::vector<std::int32_t> ObjectOffsets;
extern std::vector<Annotation> Annotations;
extern std::vector<HookProc> EndPageHooks;
extern std::vector<HookProc> CatalogHooks;
extern std::vector<HookProc> ResourcesHooks;
extern std::vector<HookProc> CloseHooks;
extern std::vector<TocEntry> TocEntries;
extern std::vector<Outline> Outlines;
extern std::vector<std::int32_t> OutlineWorkList;

constexpr int kErrorOutOfMemory = 18;
// A font file that cannot be read soundly: the font is not added.
constexpr int kErrorFontFile = 20;

// Every buffer block is (re)allocated through this; tests replace it to run out of memory.
using ReallocProc = void* (*)(void* block, std::size_t size);
extern ReallocProc Reallocate;

// --- Byte output and numbers ---
enum class TextEncoding { SingleByte, Utf8, Utf16 };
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
std::string FormatNumber(float value, int decimals);
// Appends FormatNumber(value, decimals) to text.
void AppendNumber(std::string& text, float value, int decimals);
std::string GetLocaleDecimal();
std::int16_t Swap16(std::uint32_t value);
std::uint32_t Swap32(std::uint32_t value);
std::uint64_t Swap64(std::uint64_t value);
Buffer& OutputTarget();

// --- Text conversion ---
// UTF-8 to UTF-16 code units; malformed bytes become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
void ToUtf16(std::string_view utf8, std::u16string& units);
std::string ToUtf8(std::u16string_view units);
// Windows-1252 byte of a code unit; '?' for what the code page lacks. Low surrogates give -1
// (the high surrogate already stood for the pair).
int WinAnsiByte(char16_t unit);

// --- Document and pages ---
bool CreateImpl(const std::string& orientation, const std::string& unit, const std::string& format);
bool AddPageImpl(const std::string& orientation, const std::string& format);
bool BeginPage(const std::string& orientation, const std::string& format);
void EndPage();
void BeginDocument();
void SaveImpl(const std::string& fileName);
extern bool LibraryReady;
void ResetDocumentLists();

// Upper case of ASCII letters only, whatever the locale.
std::string UpperAscii(std::string text);
// The text without blanks at either end.
std::string TrimBlanks(const std::string& text);
// All four hook lists back to the built-in hooks alone.
void RegisterAllBuiltinHooks();
void SetHeaderProcImpl(PageProc proc, std::intptr_t param);
void SetFooterProcImpl(PageProc proc, std::intptr_t param);
// "Z", or the offset from universal time as +hh'mm' / -hh'mm'.
std::string TimeZoneSuffix(long offsetMinutes);
// The moment that dates a document, from the clock seam or the system's local time.
DateTime CurrentDateTime();
int AcceptPageBreak();
void SetXImpl(float x);
void SetYImpl(float y);
void LnImpl(float h);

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
void SetFontImpl(const std::string& family, const std::string& style, int size);
Font* CurrentFontRecord();
// Sum of the widths of the code units in the current font, thousandths of the em.
std::int64_t UnscaledWidth(std::u16string_view text);
// Width of UTF-16 code units in the current font, thousandths of the em (scaled 0) or user units.
double StringWidth(std::u16string_view text, int scaled);
bool BuildTextString(std::string_view prefix, std::string_view suffix, std::u16string_view text,
                     Buffer& buffer, int unicode);
std::string EscapeText(std::u16string_view text);
std::string TextString(std::u16string_view text);
std::string ToOctal(int n);
void TextImpl(float x, float y, std::u16string_view text);
std::string DrawUnderline(float x, float y, std::u16string_view text);
void CellImpl(float w, float h, std::u16string_view text, int border, float ln,
              std::string_view align, int fill, int link);
std::u16string MultiCellImpl(float w, float h, std::u16string_view text, int border,
                             std::string_view align, int fill, float indent, int maxline);

// --- Colours ---
void SetFillColorImpl(float r, float g, float b);
void SetTextColorImpl(float r, float g, float b);

// --- Hooks of the further facilities (pdf_extras_stubs.cpp until they are built) ---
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
bool AddSystemFont(Font& font, const std::string& family, const std::string& style, int underline);
// Makes the record the standard sans-serif font (Helvetica with its widths).
void UseStandardSans(Font& font);
bool Ascii85Encode(Buffer& buffer, std::int64_t lineLength);
void EndPageRotation();
void PutOutlines();
void CatalogOutlines();
void ClearOutlines();
void PutJavaScript();
void CatalogViewerPreferences();
void CatalogJavaScript();

} // namespace Pdf
