// Font selection, registration of the standard fonts and measuring of text.

#include "pdf/pdf_core_widths.h"
#include "pdf/pdf_state.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace Pdf {

namespace {

// Keys are matched against UpperAscii(family + style) after SetFont has put the style in order, so
// Times with "IB" looks up "TIMESBI".
struct CoreFont {
    const char* key; // family + style, upper case
    const char* name;
    int table; // -1: Courier, 600 throughout
};

constexpr CoreFont kCoreFonts[] = {
    {"COURIER", "Courier", -1},
    {"COURIERB", "Courier-Bold", -1},
    {"COURIERI", "Courier-Oblique", -1},
    {"COURIERBI", "Courier-BoldOblique", -1},
    {"HELVETICA", "Helvetica", kHelvetica},
    {"HELVETICAB", "Helvetica-Bold", kHelveticaBold},
    {"HELVETICAI", "Helvetica-Oblique", kHelveticaOblique},
    {"HELVETICABI", "Helvetica-BoldOblique", kHelveticaBoldOblique},
    {"ZAPFDINGBATS", "ZapfDingbats", kZapfDingbats},
    {"TIMES", "Times-Roman", kTimesRoman},
    {"TIMESI", "Times-Italic", kTimesItalic},
    {"TIMESBI", "Times-BoldItalic", kTimesBoldItalic},
    {"TIMESB", "Times-Bold", kTimesBold},
    {"SYMBOL", "Symbol", kSymbol},
};

} // namespace

// Selects the current font at its point size in a text object of its own. The resource name uses
// the font's 1-based position in Fonts. Nothing is written when no font is current.
void Writer::WriteFontSelection()
{
    const Font* font = CurrentFontRecord();
    if (font == nullptr)
        return;
    std::string line = "BT /F";
    line += std::to_string(font->Number);
    line += ' ';
    AppendNumber(line, static_cast<float>(Doc.FontSizePt), 2);
    line += " Tf ET";
    Out(line);
}

// The index -1, or any other index out of range, means no font is current.
Font* Writer::CurrentFontRecord()
{
    if (Doc.CurrentFont < 0 || Doc.CurrentFont >= static_cast<int>(Fonts.size()))
        return nullptr;
    return &Fonts[static_cast<std::size_t>(Doc.CurrentFont)];
}

// Fallback record: a core font with Helvetica's widths, so text can still be measured and drawn.
void UseStandardSans(Font& font)
{
    font.Kind = 0;
    font.Name = "Helvetica";
    std::copy(std::begin(CoreFontWidths[kHelvetica]), std::end(CoreFontWidths[kHelvetica]),
              font.Widths.begin());
}

// The new record is appended and made current before the lookup, with Number set to its 1-based
// position. Core fonts take their widths from the tables, and Courier uses 600 for every unit. Any
// other family goes to AddSystemFont. On failure with a font already current, the record is
// removed and that font is restored. With no font before, the record stays but becomes Helvetica.
// Either way the call returns false.
bool Document::AddFont(const std::string& family, const std::string& style, const std::string& key)
{
    Writer& writer = *writer_;
    const int previous = writer.Doc.CurrentFont;
    writer.Fonts.emplace_back();
    writer.Doc.CurrentFont = static_cast<int>(writer.Fonts.size()) - 1;
    Font& font = writer.Fonts.back();
    font.Number = static_cast<int>(writer.Fonts.size());
    font.Key = key;
    font.Style = style;
    const std::string wanted = UpperAscii(family + style);
    for (const CoreFont& core : kCoreFonts) {
        if (wanted != core.key)
            continue;
        font.Name = core.name;
        font.Kind = 0;
        if (core.table < 0)
            font.Widths.fill(600);
        else
            std::copy(std::begin(CoreFontWidths[core.table]), std::end(CoreFontWidths[core.table]),
                      font.Widths.begin());
        return true;
    }
    font.Kind = 1;
    if (writer.AddSystemFont(font, family, style, writer.Doc.Underline))
        return true;
    // A font without sound metrics would print every glyph with no width, one over the other.
    writer.Doc.ErrorCode = kErrorFontFile;
    if (previous >= 0) {
        writer.Fonts.pop_back();
        writer.Doc.CurrentFont = previous;
    } else {
        UseStandardSans(font);
    }
    return false;
}

// An empty family keeps the current one, Arial becomes Helvetica, and Symbol and ZapfDingbats
// ignore the style. A U in the style only sets the underline flag, and size 0 keeps the current
// size. The underline flag is set even when the early return below finds the font unchanged.
void Document::SetFont(const std::string& familyArg, const std::string& styleArg, int sizeArg)
{
    Writer& writer = *writer_;
    const int underlineBefore = writer.Doc.Underline;
    const std::string upperFamily = UpperAscii(familyArg);
    std::string family = TrimBlanks(familyArg);
    if (family.empty())
        family = writer.Doc.FontFamily;
    std::string style = UpperAscii(styleArg);
    if (upperFamily == "ARIAL")
        family = "HELVETICA";
    else if (upperFamily == "SYMBOL" || upperFamily == "ZAPFDINGBATS")
        style.clear();
    style = TrimBlanks(style);
    if (style.find('U') != std::string::npos) {
        writer.Doc.Underline = 1;
        style.erase(std::remove(style.begin(), style.end(), 'U'), style.end());
    } else {
        writer.Doc.Underline = 0;
    }
    if (style == "IB")
        style = "BI";
    const int size = sizeArg == 0 ? writer.Doc.FontSizePt : sizeArg;
    if (UpperAscii(writer.Doc.FontFamily) == UpperAscii(family) && writer.Doc.FontStyle == style &&
        writer.Doc.FontSizePt == size)
        return;

    // The style is padded on the left to three characters, so style "B" with family Times gives
    // the key "__B+TIMES".
    std::string key =
        style.size() >= 3 ? style.substr(0, 3) : std::string(3 - style.size(), '_') + style;
    key = UpperAscii(key + "+" + family);
    int found = -1;
    for (std::size_t i = 0; i < writer.Fonts.size(); ++i) {
        if (writer.Fonts[i].Key == key) {
            found = static_cast<int>(i);
            break;
        }
    }
    if (found < 0) {
        const std::size_t before = writer.Fonts.size();
        // Only a refusal that left no record behind keeps the old state. A refusal that kept the
        // Helvetica fallback goes on and stores the requested family, style and size.
        if (!AddFont(family, style, key) && writer.Fonts.size() == before) {
            writer.Doc.Underline = underlineBefore; // refused: everything stays as it was
            return;
        }
    } else {
        writer.Doc.CurrentFont = found;
    }

    writer.Doc.FontFamily = family;
    writer.Doc.FontStyle = style;
    writer.Doc.FontSizePt = size;
    // FontSize is in user units, the point size divided by the scale factor.
    writer.Doc.FontSize = static_cast<float>(size) / writer.Doc.ScaleFactor;
    if (writer.Doc.CurrentPage > 0)
        writer.WriteFontSelection();
}

void Document::SetFontSize(int size)
{
    Writer& writer = *writer_;
    if (size == writer.Doc.FontSizePt)
        return;
    writer.Doc.FontSizePt = size;
    writer.Doc.FontSize = static_cast<float>(size) / writer.Doc.ScaleFactor;
    if (writer.Doc.CurrentPage > 0)
        writer.WriteFontSelection();
}

// Sums glyph widths in thousandths of the font size. With a CID-to-GID map, each unit indexes a
// big-endian two-byte entry; glyph 0 counts 1000, and a glyph past Glyphs counts nothing.
std::int64_t Writer::UnscaledWidth(std::u16string_view text)
{
    const Font* font = CurrentFontRecord();
    if (font == nullptr)
        return 0;
    std::int64_t sum = 0;
    if (!font->CidToGidMap.empty()) {
        const std::uint8_t* map = font->CidToGidMap.data();
        for (const char16_t unit : text) {
            const char16_t u = DrawnUnit(unit);
            const unsigned gid = (map[2u * u] << 8) | map[2u * u + 1];
            if (gid == 0)
                sum += 1000;
            else if (gid < font->Glyphs.size())
                sum += font->Glyphs[gid].Width;
        }
        return sum;
    }
    // Measured on the very bytes the text is written as. Printable ASCII is its own byte; the
    // rest, a tab among them, is measured as the unit it is drawn as.
    const std::uint16_t* widths = font->Widths.data();
    const std::uint16_t* printable = widths + 0x20;
    for (const char16_t unit : text) {
        // The unsigned subtraction wraps units below 0x20 to huge values, so one comparison
        // selects 0x20 to 0x7F.
        if (const unsigned i = unit - 0x20u; i < 0x60u) [[likely]] {
            sum += printable[i];
            continue;
        }
        const int b = WinAnsiByte(DrawnUnit(unit));
        // Units with no WinAnsi byte add no width.
        if (b >= 0)
            sum += widths[b];
    }
    return sum;
}

// Only scaled == 1 converts to user units: a sum of 2500 at FontSize 4.233 gives about 10.58. Any
// other value returns the raw thousandths.
double Writer::StringWidth(std::u16string_view text, int scaled)
{
    const std::int64_t sum = UnscaledWidth(text);
    if (scaled == 1)
        return static_cast<double>(static_cast<float>(sum) * Doc.FontSize / 1000.0f);
    return static_cast<double>(sum);
}

} // namespace Pdf
