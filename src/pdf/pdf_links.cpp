// Link areas, annotations and attached files.

#include "pdf/pdf_extras_util.h"
#include "pdf/pdf_state.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

namespace Pdf {

namespace {

// Largest attachment AttachFile will read: 256 MiB, i.e. 268435456 bytes.
constexpr std::int64_t kMaxAttachment = 256ll * 1024 * 1024;

// True when any UTF-16 unit is above 0xFF, that is, when the text cannot be kept at one byte per
// character. "é" (U+00E9) is not wide; "€" (U+20AC) is.
bool Wide(const std::string& utf8)
{
    for (char16_t u : ToUtf16(utf8))
        if (u > 0xFF)
            return true;
    return false;
}

std::string Int(long long v)
{
    return std::to_string(v);
}
std::string N2(float v)
{
    return FormatNumber(v, 2);
}

} // namespace

// Link handles are the 1-based indexes that AddLink returns. Zero, negative numbers and numbers
// past the end give nullptr, so every setter silently ignores an unknown handle.
Annotation* Writer::Record(int n)
{
    if (n <= 0 || n > static_cast<int>(Annotations.size()))
        return nullptr;
    return &Annotations[static_cast<std::size_t>(n - 1)];
}

namespace {

bool Blank(const std::string& s)
{
    // True for the empty string and for a string made only of spaces; a tab counts as non-blank.
    return s.find_first_not_of(' ') == std::string::npos;
}

// Matches the given name against the allowed note icon names, ignoring case, so "newparagraph"
// gives "NewParagraph". Any other name, including an empty one, becomes "Note".
std::string NoteIcon(const std::string& icon)
{
    static const std::pair<const char*, const char*> names[] = {
        {"COMMENT", "Comment"},
        {"KEY", "Key"},
        {"NOTE", "Note"},
        {"HELP", "Help"},
        {"NEWPARAGRAPH", "NewParagraph"},
        {"PARAGRAPH", "Paragraph"},
        {"INSERT", "Insert"},
    };
    const std::string upper = UpperAscii(icon);
    for (const auto& [key, name] : names)
        if (upper == key)
            return name;
    return "Note";
}

// Same case-insensitive scheme for file-attachment icons; anything unrecognised becomes
// "GraphPushPin".
std::string FileIcon(const std::string& icon)
{
    const std::string upper = UpperAscii(icon);
    if (upper == "GRAPH")
        return "Graph";
    if (upper == "PAPERCLIP")
        return "Paperclip";
    if (upper == "TAG")
        return "Tag";
    return "GraphPushPin";
}

} // namespace

// The date of a note: local time with the document's offset from universal time.
std::string Writer::NoteDate(std::int64_t date)
{
    // Appends the document-wide suffix to the formatted date, not the offset in force at that
    // date, unlike FileDate.
    return PdfLocalDate(date) + Doc.TimeZoneSuffix;
}

namespace {

// A file time in local time with the offset that was in force at that moment ("Z" only when
// local time is universal time).
std::string FileDate(std::time_t t)
{
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[48];
    std::snprintf(text, sizeof text, "D:%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
    std::string out = text;
    // tm_gmtoff is in seconds east of UTC, so this gives minutes. For example, 19800 s gives 330,
    // printed as +05'30'. Zones west of UTC take the '-' sign, with labs supplying the digits.
    const long offset = tm.tm_gmtoff / 60;
    if (offset == 0)
        return out + "Z";
    std::snprintf(text, sizeof text, "%c%02ld'%02ld'", offset > 0 ? '+' : '-',
                  std::labs(offset) / 60, std::labs(offset) % 60);
    return out + text;
}

// Uses the creation time only where STATX_BTIME exists and the file system actually reports it in
// the mask. Otherwise it returns the fallback, which AttachFile sets to the modification time.
std::time_t BirthTime(const std::string& path, std::time_t fallback)
{
#ifdef STATX_BTIME
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &info) == 0 && (info.stx_mask & STATX_BTIME))
        return static_cast<std::time_t>(info.stx_btime.tv_sec);
#else
    (void)path;
#endif
    return fallback;
}

std::string Rect4(float a, float b, float c, float d)
{
    return N2(a) + " " + N2(b) + " " + N2(c) + " " + N2(d);
}

// The byte form in which a name reaches the file, for sorting the name tree.
std::string NameKey(const std::string& name)
{
    // Characters WinAnsiByte cannot map (negative result) are dropped, so two different names can
    // share a key. The stable sort then keeps such names in attachment order.
    std::string key;
    for (char16_t u : ToUtf16(name)) {
        const int b = WinAnsiByte(u);
        if (b >= 0)
            key.push_back(static_cast<char>(b));
    }
    return key;
}

} // namespace

int Document::AddLink()
{
    Writer& writer = *writer_;
    writer.Annotations.emplace_back();
    // The returned handle is the new record's 1-based position. The record stays empty until Link
    // and one of the Set or Add calls fill it.
    return static_cast<int>(writer.Annotations.size());
}

void Document::Link(float x, float y, float w, float h, int link)
{
    Writer& writer = *writer_;
    Annotation* a = writer.Record(link);
    if (a == nullptr)
        return;
    // Converts user units to points and flips y, because PDF measures from the bottom. Landscape
    // pages take the format width as their height. With k = 2 and a height of 800 pt, y = 10 gives
    // AreaY = 780.
    const float k = writer.Doc.ScaleFactor;
    const float p =
        writer.Doc.CurrentOrientation == "P" ? writer.Doc.FormatHeightPt : writer.Doc.FormatWidthPt;
    a->AreaX = x * k;
    a->AreaY = p - y * k;
    a->AreaWidth = w * k;
    a->AreaHeight = h * k;
    a->AreaPage = writer.Doc.CurrentPage;
}

void Document::SetLink(int link, float y, int page, const std::string& target)
{
    Writer& writer = *writer_;
    Annotation* a = writer.Record(link);
    if (a == nullptr)
        return;
    // Kind selects the output in PageAnnotations: 1 is a URI or internal link, 2 a launch action,
    // 3 a text note, 4 a note with a popup, and 5 a file attachment.
    a->Kind = 1;
    // A page or y of exactly -1 means the current page or current Y; the float test matches only
    // the value -1 itself.
    a->TargetPage = page == -1 ? writer.Doc.CurrentPage : page;
    a->TargetY = y == -1 ? writer.Doc.Y : y;
    a->Text1 = target;
}

void Document::AddLaunchAnnotation(int link, float y, int page, const std::string& file,
                                   const std::string& directory, const std::string& operation,
                                   const std::string& parameters)
{
    Writer& writer = *writer_;
    Annotation* a = writer.Record(link);
    if (a == nullptr)
        return;
    a->Kind = 2;
    a->TargetPage = page == -1 ? writer.Doc.CurrentPage : page;
    a->TargetY = y == -1 ? writer.Doc.Y : y;
    a->Text1 = file;
    a->Text2 = directory;
    // Any operation starting with p or P becomes Print; everything else, including an empty
    // string, becomes Open.
    a->Text3 =
        (!operation.empty() && (operation[0] == 'p' || operation[0] == 'P')) ? "Print" : "Open";
    a->Text4 = parameters;
}

void Document::AddNoteAnnotation(int link, float y, int page, const std::string& contents,
                                 const std::string& title, std::int64_t date,
                                 const std::string& icon, int flags)
{
    Writer& writer = *writer_;
    Annotation* a = writer.Record(link);
    if (a == nullptr)
        return;
    a->Kind = 3;
    a->TargetPage = page == -1 ? writer.Doc.CurrentPage : page;
    a->TargetY = y == -1 ? writer.Doc.Y : y;
    a->Flags = static_cast<std::uint32_t>(flags);
    a->Text1 = NoteIcon(icon);
    a->Text2 = contents;
    a->Text3 = title;
    a->Text4 = writer.NoteDate(date);
}

void Document::AddPopupNoteAnnotation(int link, float y, int page, const std::string& contents,
                                      const std::string& title, float popupWidth, float popupHeight,
                                      std::int64_t date, const std::string& icon, int flags)
{
    Writer& writer = *writer_;
    Annotation* a = writer.Record(link);
    if (a == nullptr)
        return;
    // Fills the shared fields through AddNoteAnnotation, then overwrites Kind to 4 so that
    // PutPopupNotes writes this record as a popup pair. The pointer a stays valid because no
    // annotation is added in between.
    AddNoteAnnotation(link, y, page, contents, title, date, icon, flags);
    a->Kind = 4;
    a->BoxWidth = popupWidth * writer.Doc.ScaleFactor;
    a->BoxHeight = popupHeight * writer.Doc.ScaleFactor;
}

void Document::AddFileAnnotation(int link, int fileNumber, float iconX, int page,
                                 const std::string& contents, const std::string& title,
                                 float iconWidth, float iconHeight, std::int64_t date,
                                 const std::string& icon, int flags)
{
    Writer& writer = *writer_;
    Annotation* a = writer.Record(link);
    // A file number of 0 is what AttachFile returns on failure, so it is refused here. Other
    // out-of-range numbers are stored and then skipped when the page annotations are written.
    if (a == nullptr || fileNumber == 0)
        return;
    a->Kind = 5;
    a->FileIndex = fileNumber;
    a->TargetPage = page == -1 ? writer.Doc.CurrentPage : page;
    // IconX stays in user units and is scaled at output. A value of -1 places the icon immediately
    // to the right of the link area.
    a->IconX = iconX;
    a->Flags = static_cast<std::uint32_t>(flags);
    a->BoxWidth = iconWidth * writer.Doc.ScaleFactor;
    a->BoxHeight = iconHeight * writer.Doc.ScaleFactor;
    a->Text1 = FileIcon(icon);
    a->Text2 = contents;
    a->Text3 = title;
    a->Text4 = writer.NoteDate(date);
}

int Document::AttachFile(const std::string& file, const std::string& description)
{
    Writer& writer = *writer_;
    std::string bytes;
    // An unreadable file, an oversized file and an empty file all set error code 17 and return 0.
    if (!ReadWholeFile(file, kMaxAttachment, bytes) || bytes.empty()) {
        writer.Doc.ErrorCode = 17;
        return 0;
    }
    struct stat info {};
    ::stat(file.c_str(), &info);
    // The name is whatever follows the last slash or backslash, so both "dir/a.txt" and
    // "dir\a.txt" give "a.txt".
    const std::size_t slash = file.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    EmbeddedFile entry;
    entry.Data.assign(bytes.begin(), bytes.end());
    entry.Size = static_cast<std::int64_t>(bytes.size());
    // FileName and Description hold escaped forms for literal strings. The Given copies keep the
    // raw UTF-8 for the Unicode text forms and for sorting.
    entry.FileName = EscapeText(ToUtf16(name));
    entry.Description = EscapeText(ToUtf16(description));
    entry.GivenName = name;
    entry.GivenDescription = description;
    entry.ModDate = FileDate(info.st_mtime);
    entry.CreationDate = FileDate(BirthTime(file, info.st_mtime));
    writer.EmbeddedFiles.push_back(std::move(entry));
    // Returns the 1-based file number that AddFileAnnotation expects.
    return static_cast<int>(writer.EmbeddedFiles.size());
}

void Writer::PutEmbeddedFiles()
{
    // Cleared first so that a run without attachments leaves no pending tree for PutJavaScript and
    // CatalogJavaScript.
    PendingEmbeddedFilesTree = 0;
    if (EmbeddedFiles.empty())
        return;
    for (std::size_t i = 0; i < EmbeddedFiles.size(); ++i) {
        EmbeddedFile& file = EmbeddedFiles[i];
        // Each file takes two consecutive objects: the file specification at f and the embedded
        // stream at f + 1, which /EF references.
        NewObject();
        const int f = Doc.ObjectCount;
        file.FileSpecObject = f;
        // Names and descriptions beyond U+00FF get their Unicode text string form.
        const std::string unicodeName =
            Wide(file.GivenName) ? "/UF " + PdfTextString(file.GivenName) : "";
        const std::string description = Wide(file.GivenDescription)
                                            ? PdfTextString(file.GivenDescription)
                                            : "(" + file.Description + ")";
        Out("<</F(" + file.FileName + ")" + unicodeName + "/EF<</F " + Int(f + 1) + " 0 R>>/Desc " +
            description + "/Type/Filespec>>");
        Out("endobj");
        NewObject();
        Out("<</Type/EmbeddedFile/Params<<");
        Out("/Size " + Int(file.Size));
        Out("/CreationDate (" + file.CreationDate + ")");
        Out("/ModDate (" + file.ModDate + ")");
        Out(">>");
        Buffer stream;
        // A failed fill records the out-of-memory error and lost bytes, but the stream object is
        // still written to its end.
        if (!FillBuffer(stream, file.Data.data(), file.Size)) {
            Doc.ErrorCode = kErrorOutOfMemory;
            Doc.BytesLost = true;
        }
        // The stream is Flate-compressed when CompressWithProc succeeds; otherwise it is
        // ASCII85-encoded. In both cases /Length is read after encoding.
        if (CompressWithProc(stream)) {
            Out("/Length " + Int(stream.Length));
            Out("/Filter/FlateDecode");
        } else {
            Ascii85Encode(stream, 73);
            Out("/Length " + Int(stream.Length));
            Out("/Filter/ASCII85Decode");
        }
        Out(">>");
        PutStream(stream);
        Out("endobj");
        // The raw bytes are released once written; FileSpecObject is kept because file attachment
        // annotations look it up later.
        file.Data.clear();
        file.Data.shrink_to_fit();
    }
    // Readers look names up by binary search: the tree is sorted.
    std::vector<std::size_t> order(EmbeddedFiles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // The keys are computed once here so the sort comparator does not convert names on every
    // comparison.
    std::vector<std::string> keys(EmbeddedFiles.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = NameKey(EmbeddedFiles[i].GivenName);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });

    // The tree root at kids has a single leaf at kids + 1 that holds every name in sorted order.
    // /Limits are taken from the first and last entries, which exist because the list is
    // non-empty.
    NewObject();
    const int kids = Doc.ObjectCount;
    Out("<</Kids [" + Int(kids + 1) + " 0 R]>>");
    Out("endobj");
    NewObject();
    Out("<<");
    Out("/Names [");
    for (std::size_t i : order)
        Out("(" + EmbeddedFiles[i].FileName + ") " + Int(EmbeddedFiles[i].FileSpecObject) + " 0 R");
    Out("]");
    Out("/Limits [");
    Out("(" + EmbeddedFiles[order.front()].FileName + ")");
    Out("(" + EmbeddedFiles[order.back()].FileName + ")");
    Out("]");
    Out(">>");
    Out("endobj");
    if (!Doc.JavaScriptText.empty()) {
        // One names dictionary for both: written with the script's objects.
        PendingEmbeddedFilesTree = kids;
        return;
    }
    NewObject();
    Doc.NamesObject = Doc.ObjectCount;
    Out("<</EmbeddedFiles " + Int(kids) + " 0 R>>");
    Out("endobj");
}

void Writer::PutPopupNotes()
{
    // Handles only kind 4. The popup is written at p and its text annotation at p + 1, each
    // referring to the other. PageAnnotations later lists both numbers through PopupObject, so
    // this method has to run first.
    for (Annotation& a : Annotations) {
        if (a.Kind != 4)
            continue;
        NewObject();
        const int p = Doc.ObjectCount;
        a.PopupObject = p;
        // The popup box extends BoxWidth to the right and BoxHeight downward from the top-left
        // corner of the link area.
        Out("<</Type /Annot /Subtype /Popup /Rect [" +
            Rect4(a.AreaX, a.AreaY, a.AreaX + a.BoxWidth, a.AreaY - a.BoxHeight) + "] /F " +
            Int(a.Flags) + " /Parent " + Int(p + 1) + " 0 R>>\nendobj");
        NewObject();
        Out("<</Type /Annot /Subtype /Text /Rect [" +
            Rect4(a.AreaX, a.AreaY - a.AreaHeight, a.AreaX + a.AreaWidth, a.AreaY) + "] /Name /" +
            a.Text1 + " /F " + Int(a.Flags) + " /Popup " + Int(p) + " 0 R /T " +
            PdfTextString(a.Text3) + " /M " + TextString(ToUtf16(a.Text4)) + " /Contents " +
            PdfTextString(a.Text2) + ">>\nendobj");
    }
}

std::string Writer::PageAnnotations(int pageNumber)
{
    std::string out;
    const int pageCount = static_cast<int>(Pages.size());
    for (Annotation& a : Annotations) {
        if (a.AreaPage != pageNumber)
            continue;
        const std::string rect =
            Rect4(a.AreaX, a.AreaY, a.AreaX + a.AreaWidth, a.AreaY - a.AreaHeight);
        switch (a.Kind) {
        case 1:
            // A non-blank Text1 makes a URI link. Otherwise an internal link is written only when
            // the target page exists; in every other case nothing is written.
            if (!Blank(a.Text1)) {
                out += "<</Type /Annot /Subtype /Link /Rect [" + rect + "] /Border [0 0 0] " +
                       "/A <</S /URI /URI " + TextString(ToUtf16(a.Text1)) + ">>>>\n";
            } else if (a.TargetPage >= 1 && a.TargetPage <= pageCount) {
                // The destination's height is the target page's own.
                const Page& target = Pages[static_cast<std::size_t>(a.TargetPage - 1)];
                // The page object number is the first page's number plus two per page, so page 3
                // with the first page at object 5 gives 9.
                const int t = Pages.front().ObjectNumber + 2 * (a.TargetPage - 1);
                out += "<</Type /Annot /Subtype /Link /Rect [" + rect + "] /Border [0 0 0] " +
                       "/Dest [" + Int(t) + " 0 R /XYZ 0 " +
                       N2(target.HeightPt - a.TargetY * Doc.ScaleFactor) + " null]>>\n";
            }
            break;
        case 2: {
            std::string entry = "<</Type /Annot /Subtype /Link /Rect [" + rect +
                                "] /Border [0 0 0] /A <</Type /Action /S /Launch /Win <</F " +
                                TextString(ToUtf16(a.Text1));
            if (!a.Text2.empty())
                entry += "/D " + TextString(ToUtf16(a.Text2));
            if (!a.Text3.empty())
                entry += "/O " + TextString(ToUtf16(a.Text3));
            if (!a.Text4.empty())
                entry += "/P " + TextString(ToUtf16(a.Text4));
            out += entry + ">>>>>>\n";
            break;
        }
        case 3:
            out += "<</Type /Annot /Subtype /Text /Name /" + a.Text1 + " /Rect [" +
                   Rect4(a.AreaX, a.AreaY - a.AreaHeight, a.AreaX + a.AreaWidth, a.AreaY) +
                   "] /Border [0 0 0] /Contents " + PdfTextString(a.Text2) + " /F " + Int(a.Flags) +
                   " /T " + PdfTextString(a.Text3) + " /M " + TextString(ToUtf16(a.Text4)) +
                   " >>\n";
            break;
        case 4:
            // Popup notes already exist as objects from PutPopupNotes, so only their two
            // references are listed here.
            out += Int(a.PopupObject) + " 0 R " + Int(a.PopupObject + 1) + " 0 R\n";
            break;
        case 5: {
            // An out-of-range file number writes no annotation for this record.
            if (a.FileIndex < 1 || a.FileIndex > static_cast<int>(EmbeddedFiles.size()))
                break;
            a.FileSpecObject = static_cast<int>(
                EmbeddedFiles[static_cast<std::size_t>(a.FileIndex - 1)].FileSpecObject);
            // With IconX set, the icon sits at that scaled x from the area's top; otherwise it
            // sits just right of the area, BoxWidth wide and BoxHeight tall.
            const std::string icon =
                a.IconX != -1 ? Rect4(a.IconX * Doc.ScaleFactor, a.AreaY,
                                      a.IconX * Doc.ScaleFactor + a.BoxWidth, a.AreaY - a.BoxHeight)
                              : Rect4(a.AreaX + a.AreaWidth, a.AreaY,
                                      a.AreaX + a.AreaWidth + a.BoxWidth, a.AreaY - a.BoxHeight);
            out += "<</Type /Annot /Subj (" + a.Text1 + ") /Subtype /FileAttachment /FS " +
                   Int(a.FileSpecObject) + " 0 R /Contents " + PdfTextString(a.Text2) + " /Name /" +
                   a.Text1 + " /T " + PdfTextString(a.Text3) + " /M " +
                   TextString(ToUtf16(a.Text4)) + " /Rect [" + icon + "] >>\n";
            break;
        }
        default:
            break;
        }
    }
    return out;
}

} // namespace Pdf
