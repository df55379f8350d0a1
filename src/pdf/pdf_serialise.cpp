// Serialisation of a closed document: objects, pages, resources, information, catalog,
// cross-reference table and trailer.

#include "pdf/pdf_extras_util.h"
#include "pdf/pdf_state.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace Pdf {

namespace {

// Written as the /Producer entry of the information dictionary, ahead of the user's entries.
constexpr const char* kProducer = "Tandrevo PDF 1.0.0.0";
// The lines that begin and end a document as BeginDocument and EndDocument write them, and the
// length of a cross-reference entry ("%010d 00000 n " and its line feed).
constexpr std::string_view kHeader = "%PDF-1.3\n";
constexpr std::string_view kEnd = "%%EOF\n";
constexpr std::size_t kEntryLength = 20;

std::string Num(long long n)
{
    return std::to_string(n);
}

} // namespace

// Used for objects 1 and 2, which are written after objects with higher numbers; EndDocument reads
// slot i - 1 for object i. Slots that do not exist yet are filled with 0 and keep that offset
// unless recorded later.
void Writer::RecordOffset(std::size_t index)
{
    if (ObjectOffsets.size() <= index)
        ObjectOffsets.resize(index + 1, 0);
    ObjectOffsets[index] = static_cast<std::int32_t>(Doc.OutputBuffer.Length);
}

// Offers a stream to the compressor; true when it replaced the bytes by their Flate encoding.
bool Writer::Compress(Buffer& stream)
{
    // Without a compressor, streams stay as they are and get no filter.
    if (Doc.CompressProc == nullptr)
        return false;
    return Doc.CompressProc(stream) != 0;
}

namespace {

// False for an empty text or one of spaces only, so such information entries are left out.
bool HasText(const std::string& text)
{
    return text.find_first_not_of(' ') != std::string::npos;
}

} // namespace

// The key carries the opening parenthesis and ")" closes the string; nothing is written when
// BuildTextString reports failure.
void Writer::PutInfoEntry(std::string_view key, const std::string& text)
{
    Buffer bytes;
    if (BuildTextString(key, ")", ToUtf16(text), bytes, 1))
        OutBuffer(bytes);
}

void Writer::NewObject()
{
    ++Doc.ObjectCount;
    // The offset is taken before the "n 0 obj" line is written, so the cross-reference entry
    // points at its start.
    ObjectOffsets.push_back(static_cast<std::int32_t>(Doc.OutputBuffer.Length));
    Out(Num(Doc.ObjectCount) + " 0 obj");
}

int Writer::GetObjectCount()
{
    return Doc.ObjectCount;
}

void Writer::PutStream(const Buffer& data)
{
    Out("stream");
    OutBuffer(data);
    Out("endstream");
}

void Writer::PutPages()
{
    const int count = static_cast<int>(Pages.size());
    // The pages make up nearly all of the file: room for them at once spares copying the
    // growing document again and again.
    std::int64_t expected =
        Doc.OutputBuffer.Length + 4096 + 256 * static_cast<std::int64_t>(Fonts.size());
    for (const Page& page : Pages)
        expected += page.Content.Length + 160;
    if (Doc.OutputBuffer.Capacity < expected)
        GrowBuffer(Doc.OutputBuffer, expected);
    // Every occurrence of the alias in any page content becomes the page count, so with 12 pages
    // each one reads "12".
    if (!Doc.TotalPagesAlias.empty()) {
        const std::string total = Num(count);
        for (Page& page : Pages)
            ReplaceInBuffer(page.Content, Doc.TotalPagesAlias, total);
    }
    // Only "P" keeps the format's width and height; any other orientation swaps them. Each
    // MediaBox below still uses the page's own size.
    if (Doc.DefaultOrientation == "P") {
        Doc.PageWidthPt = Doc.FormatWidthPt;
        Doc.PageHeightPt = Doc.FormatHeightPt;
    } else {
        Doc.PageWidthPt = Doc.FormatHeightPt;
        Doc.PageHeightPt = Doc.FormatWidthPt;
    }
    PutPopupNotes();

    std::string kids;
    for (int i = 1; i <= count; ++i) {
        Page& page = Pages[static_cast<std::size_t>(i - 1)];
        // Each page takes two objects, its dictionary n and its content stream n + 1, so /Contents
        // can name n + 1 before that object exists.
        NewObject();
        const int n = Doc.ObjectCount;
        page.ObjectNumber = n;
        kids += Num(n) + " 0 R ";
        Out("<</Type /Page");
        // Object 1 is the page tree, written only after the loop so that /Kids can list every
        // page.
        Out("/Parent 1 0 R");
        std::string box = "/MediaBox [0 0 ";
        AppendNumber(box, page.WidthPt, 2);
        box += ' ';
        AppendNumber(box, page.HeightPt, 2);
        box += ']';
        Out(box);
        Out("/Resources 2 0 R");
        const std::string annotations = PageAnnotations(i);
        if (!annotations.empty())
            Out("/Annots [\n" + annotations + "]");
        Out("/Contents " + Num(n + 1) + " 0 R>>");
        Out("endobj");
        // Compression runs before /Length is written, so the length is that of the bytes actually
        // stored.
        const std::string filter = Compress(page.Content) ? "/Filter /FlateDecode " : "";
        NewObject();
        Out("<<" + filter + "/Length " + Num(page.Content.Length) + ">>");
        PutStream(page.Content);
        Out("endobj");
        RecycleBuffer(page.Content);
    }
    // Slot 0 holds object 1's offset.
    RecordOffset(0);
    Out("1 0 obj");
    Out("<</Type /Pages");
    // Drops the space left after the last reference.
    if (!kids.empty())
        kids.pop_back();
    Out("/Kids [" + kids + "]");
    Out("/Count " + Num(count));
    Out(">>");
    Out("endobj");
}

void Writer::PutFonts()
{
    PutFontFiles();
    for (Font& font : Fonts) {
        // Fonts of a kind other than 0 are written by PutTrueTypeFont; the rest become standard
        // Type1 fonts.
        if (font.Kind != 0) {
            PutTrueTypeFont(font);
            continue;
        }
        NewObject();
        font.ObjectNumber = Doc.ObjectCount;
        Out("<</Type /Font");
        Out("/BaseFont /" + PdfNameText(font.Name));
        Out("/Subtype /Type1");
        // Symbol and ZapfDingbats use their built-in encodings, so WinAnsiEncoding is given only
        // to the other standard fonts.
        if (font.Name != "Symbol" && font.Name != "ZapfDingbats")
            Out("/Encoding /WinAnsiEncoding");
        Out(">>");
        Out("endobj");
    }
}

void Writer::PutResources()
{
    // Fonts and images are written first because the dictionary below needs their object numbers.
    PutFonts();
    PutImages();
    RecordOffset(1);
    Out("2 0 obj");
    Out("<<");
    Out("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]");
    Out("/Font <<");
    for (const Font& font : Fonts)
        Out("/F" + Num(font.Number) + " " + Num(font.ObjectNumber) + " 0 R");
    Out(">>");
    if (!Images.empty()) {
        Out("/XObject <<");
        for (const ImageInfo& image : Images) {
            // Images with the "WMF" filter are named /FO, all others /I, matching the names used
            // in the page content.
            const char* prefix = image.Filter == "WMF" ? "/FO" : "/I";
            Out(prefix + Num(image.Number) + " " + Num(image.ObjectNumber) + " 0 R");
        }
        Out(">>");
    }
    Out(">>");
    Out("endobj");
    for (std::size_t i = 0; i < ResourcesHooks.size(); ++i)
        if (ResourcesHooks[i] != nullptr)
            ResourcesHooks[i](Owner);
}

void Writer::PutInfo()
{
    PutInfoEntry("/Producer (", kProducer);
    const std::pair<const char*, const std::string*> entries[] = {
        {"/Title (", &Doc.Title},       {"/Subject (", &Doc.Subject}, {"/Author (", &Doc.Author},
        {"/Keywords (", &Doc.Keywords}, {"/Creator (", &Doc.Creator},
    };
    for (const auto& [key, text] : entries)
        if (HasText(*text))
            PutInfoEntry(key, *text);
    const DateTime now = CurrentDateTime();
    char date[64];
    // The creation date is written as D: followed by fourteen digits, year to second.
    std::snprintf(date, sizeof date, "/CreationDate (D:%04d%02d%02d%02d%02d%02d)", now.Year,
                  now.Month, now.Day, now.Hour, now.Minute, now.Second);
    Out(date);
}

void Writer::PutCatalog()
{
    Out("/Type /Catalog");
    Out("/Pages 1 0 R");
    // A NamesObject of 0 means there is no name dictionary to link.
    if (Doc.NamesObject != 0)
        Out("/Names " + Num(Doc.NamesObject) + " 0 R");
    // The first page's object number comes from PutPages; without pages, object 3 is named.
    const std::string first = Num(Pages.empty() ? 3 : Pages.front().ObjectNumber);
    // -1 fits the whole page, -2 fits its width, -3 shows it at actual size and -4 opens full
    // screen without an OpenAction. Any other value is a percentage, so 150 becomes a zoom of
    // 1.50.
    switch (Doc.ZoomMode) {
    case -1:
        Out("/OpenAction [" + first + " 0 R /Fit]");
        break;
    case -2:
        Out("/OpenAction [" + first + " 0 R /FitH null]");
        break;
    case -3:
        Out("/OpenAction [" + first + " 0 R /XYZ null null 1]");
        break;
    case -4:
        Out("/PageMode/FullScreen");
        break;
    default:
        Out("/OpenAction [" + first + " 0 R /XYZ null null " +
            FormatNumber(static_cast<float>(Doc.ZoomMode) / 100.0f, 2) + "]");
        break;
    }
    Out("/PageLayout " + Doc.LayoutMode);
    for (std::size_t i = 0; i < CatalogHooks.size(); ++i)
        if (CatalogHooks[i] != nullptr)
            CatalogHooks[i](Owner);
}

// Relies on EndDocument writing the information dictionary and then the catalog as the last two
// objects. /Size counts the free entry 0 too.
void Writer::PutTrailer()
{
    const int n = Doc.ObjectCount;
    Out("/Size " + Num(n + 1));
    Out("/Root " + Num(n) + " 0 R");
    Out("/Info " + Num(n - 1) + " 0 R");
}

// The order matters: page object numbers must exist before resources and catalog refer to them,
// and the information dictionary and catalog must be the last two objects for PutTrailer.
void Writer::EndDocument()
{
    PutEmbeddedFiles();
    PutPages();
    PutResources();
    NewObject();
    Out("<<");
    PutInfo();
    Out(">>");
    Out("endobj");
    NewObject();
    Out("<<");
    PutCatalog();
    Out(">>");
    Out("endobj");

    // startxref must give the offset of the "xref" line itself, so the length is taken before it
    // is written.
    const std::int64_t xref = Doc.OutputBuffer.Length;
    const int n = Doc.ObjectCount;
    Out("xref");
    Out("0 " + Num(n + 1));
    Out("0000000000 65535 f ");
    char entry[32];
    for (int i = 1; i <= n; ++i) {
        // Objects without a recorded offset are listed at offset 0.
        const std::int32_t offset =
            i - 1 < static_cast<int>(ObjectOffsets.size()) ? ObjectOffsets[i - 1] : 0;
        std::snprintf(entry, sizeof entry, "%010d 00000 n ", static_cast<int>(offset));
        Out(entry);
    }
    Out("trailer");
    Out("<<");
    PutTrailer();
    Out(">>");
    Out("startxref");
    Out(Num(xref));
    Out("%%EOF");
    // The closed state is set before the close hooks run, so they already see it.
    Doc.State = 3;
    for (std::size_t i = 0; i < CloseHooks.size(); ++i)
        if (CloseHooks[i] != nullptr)
            CloseHooks[i](Owner);

    // The lists and every hook are cleared so nothing registered for this document carries over to
    // the next.
    ResetDocumentLists();
    EndPageHooks.clear();
    ResourcesHooks.clear();
    CatalogHooks.clear();
    CloseHooks.clear();
}

namespace {

// The decimal number that stands at the position, up to the line feed; -1 for anything else.
long long NumberAt(std::string_view bytes, std::size_t at, char end)
{
    const std::size_t stop = bytes.find(end, at);
    // An empty field or a missing end is rejected, and at most 18 digits keep the value within
    // long long.
    if (stop == std::string_view::npos || stop == at || stop - at > 18)
        return -1;
    long long value = 0;
    for (std::size_t i = at; i < stop; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9')
            return -1;
        value = value * 10 + (bytes[i] - '0');
    }
    return value;
}

} // namespace

// True only when the file has the header, ends with the "%%EOF" line right after the startxref
// offset, and has a table that starts at that offset. The table's entries must be 20 bytes each.
// Every non-zero entry must point before the table at the matching "N 0 obj" line.
bool IsWholeFile(const std::string& fileName)
{
    std::string read;
    if (!ReadWholeFile(fileName, std::numeric_limits<std::int64_t>::max(), read))
        return false;
    const std::string_view bytes(read);
    if (!bytes.starts_with(kHeader) || !bytes.ends_with(kEnd))
        return false;
    // "startxref", the table's offset, "%%EOF".
    const std::size_t last = bytes.size() - kEnd.size();
    const std::size_t mark = bytes.rfind("\nstartxref\n", last);
    if (mark == std::string_view::npos)
        return false;
    const std::size_t offsetAt = mark + std::string_view("\nstartxref\n").size();
    const long long xref = NumberAt(bytes, offsetAt, '\n');
    // The offset line must run straight into the final "%%EOF" line, and the table must begin
    // before "startxref".
    if (xref < 0 || bytes.find('\n', offsetAt) + 1 != last ||
        static_cast<std::size_t>(xref) >= mark || bytes.substr(xref, 7) != "xref\n0 ")
        return false;
    // The table: its size, the free entry, one entry per object, then the trailer.
    const std::size_t sizeAt = static_cast<std::size_t>(xref) + 7;
    const long long size = NumberAt(bytes, sizeAt, '\n');
    // Bounding the size by the file length over 20 keeps the computed end of the table inside the
    // file; with size 3 the trailer starts 60 bytes after the entries begin.
    if (size < 1 || static_cast<unsigned long long>(size) > bytes.size() / kEntryLength)
        return false;
    const std::size_t entries = bytes.find('\n', sizeAt) + 1;
    const std::size_t trailer = entries + static_cast<std::size_t>(size) * kEntryLength;
    if (trailer >= mark || bytes.substr(entries, kEntryLength) != "0000000000 65535 f \n" ||
        bytes.substr(trailer, 8) != "trailer\n")
        return false;
    for (long long object = 1; object < size; ++object) {
        const std::size_t entry = entries + static_cast<std::size_t>(object) * kEntryLength;
        const long long offset = NumberAt(bytes, entry, ' ');
        if (offset < 0 || bytes.substr(entry + 10, 10) != " 00000 n \n")
            return false;
        const std::string opens = Num(object) + " 0 obj\n";
        // An offset of 0, as written for objects without a recorded offset, is accepted without
        // looking at the bytes.
        if (offset != 0 && (static_cast<std::size_t>(offset) >= static_cast<std::size_t>(xref) ||
                            bytes.substr(static_cast<std::size_t>(offset), opens.size()) != opens))
            return false;
    }
    return true;
}

} // namespace Pdf
