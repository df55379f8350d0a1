// Document and page lifecycle: Create, AddPage, Close, Save; hooks; position and margins.

#include "pdf/pdf_state.h"
#include "platform/durable_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Pdf {

namespace {

// Gives points per unit: "pt" 1, "cm" 72/2.54, "in" 72. Any other string, "mm" included, gets
// 72/25.4.
float ScaleForUnit(const std::string& unit)
{
    if (unit == "pt")
        return 1.0f;
    if (unit == "cm")
        return 72.0f / 2.54f;
    if (unit == "in")
        return 72.0f;
    return 72.0f / 25.4f;
}

// A leading decimal number of a field ("." as point); anything else reads as 0.
float ReadField(const std::string& field)
{
    // Reads an optional sign, digits and one "." fraction, and stops at the first other character.
    // " 12.5mm" gives 12.5 and "-.5" gives -0.5, while "abc", "+" or "." give 0 because no digit
    // was seen. No exponent is read.
    std::string text = TrimBlanks(field);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    double value = 0;
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        value = value * 10 + (text[i] - '0');
        ++i;
        any = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            value += (text[i] - '0') * scale;
            scale /= 10;
            ++i;
            any = true;
        }
    }
    if (!any)
        return 0;
    return static_cast<float>(negative ? -value : value);
}

void ReadFormat(const std::string& format, float& width, float& height)
{
    // The format is "width,height" in points. Text after a second comma is ignored, and with no
    // comma the height is 0, so "100,200,x" gives 100 and 200.
    const auto comma = format.find(',');
    if (comma == std::string::npos) {
        width = ReadField(format);
        height = 0;
        return;
    }
    width = ReadField(format.substr(0, comma));
    const auto second = format.find(',', comma + 1);
    height = ReadField(format.substr(comma + 1, second == std::string::npos ? std::string::npos
                                                                            : second - comma - 1));
}

std::string ComputeTimeZoneSuffix()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is in seconds east of UTC; dividing by 60 gives the minutes that TimeZoneSuffix
    // expects.
    return TimeZoneSuffix(local.tm_gmtoff / 60);
}

void CallPageProc(const PageProc& proc, std::intptr_t param)
{
    // An empty header or footer proc is skipped, so the call sites need no check of their own.
    if (proc)
        proc(param);
}

} // namespace

void Writer::ApplyOrientation(const std::string& orientation)
{
    const std::string o = UpperAscii(orientation);
    // Only "L" or "LANDSCAPE", in any case, swaps the format's width and height; every other
    // string, empty included, is portrait. The page size is set in points only, and callers divide
    // it by ScaleFactor themselves.
    if (o == "L" || o == "LANDSCAPE") {
        Doc.DefaultOrientation.assign(1, 'L');
        Doc.PageWidthPt = Doc.FormatHeightPt;
        Doc.PageHeightPt = Doc.FormatWidthPt;
    } else {
        Doc.DefaultOrientation.assign(1, 'P');
        Doc.PageWidthPt = Doc.FormatWidthPt;
        Doc.PageHeightPt = Doc.FormatHeightPt;
    }
}

void Writer::WriteLineWidth()
{
    std::string line;
    // LineWidth is kept in user units and written in points, so 0.2 with millimetres becomes about
    // 0.567 before AppendNumber formats it with precision 2.
    AppendNumber(line, Doc.LineWidth * Doc.ScaleFactor, 2);
    line += " w";
    Out(line);
}

namespace {

bool ValidFileName(const std::string& path)
{
    // Only the last path component is checked. A path ending in "/" or "\" has an empty name and
    // fails.
    const auto slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes below 32 and the characters " * : < > ? | are rejected.
        if (u < 32 || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

std::string TimeZoneSuffix(long offsetMinutes)
{
    // Offsets are minutes east of UTC: 0 gives "Z", 60 gives "+01'00'" and -330 gives "-05'30'".
    // The clamp to 99 hours 59 minutes keeps both fields at two digits.
    if (offsetMinutes == 0)
        return "Z";
    std::string suffix(1, offsetMinutes > 0 ? '+' : '-');
    const long a = std::min(offsetMinutes < 0 ? -offsetMinutes : offsetMinutes, 99L * 60 + 59);
    const auto two = [&suffix](long n) {
        suffix.push_back(static_cast<char>('0' + n / 10));
        suffix.push_back(static_cast<char>('0' + n % 10));
        suffix.push_back('\'');
    };
    two(a / 60);
    two(a % 60);
    return suffix;
}

DateTime Writer::CurrentDateTime()
{
    // A clock set through SetClock takes priority over the system time.
    if (Clock != nullptr)
        return Clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // struct tm counts years from 1900 and months from 0, so both are shifted to calendar values.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void Document::SetClock(ClockProc clock)
{
    writer_->Clock = clock;
}

// Empties every list of a document.
void Writer::ResetDocumentLists()
{
    // Outlines and their work list are not cleared here; Create clears them itself.
    Doc.NamesObject = 0;
    Doc.JavaScriptText.clear();
    Pages.clear();
    ObjectOffsets.clear();
    Annotations.clear();
    Fonts.clear();
    FontFiles.clear();
    Images.clear();
    EmbeddedFiles.clear();
    TocEntries.clear();
    Doc.CurrentFont = -1;
}

void Writer::RegisterAllBuiltinHooks()
{
    // The end-page hooks are rebuilt with the rotation closer first, so any hooks a caller added
    // are dropped. RegisterBuiltinHooks resets the other three lists the same way.
    EndPageHooks.clear();
    EndPageHooks.push_back([](Document& d) { d.Internals().EndPageRotation(); });
    Owner.RegisterBuiltinHooks();
}

// --- Hooks ---

void Document::AddEndPageHook(HookProc proc)
{
    // Hooks are appended. EndPage runs them in list order, so a caller's end-page hook runs after
    // the built-in rotation closer.
    writer_->EndPageHooks.push_back(proc);
}
void Document::AddResourcesHook(HookProc proc)
{
    writer_->ResourcesHooks.push_back(proc);
}
void Document::AddCatalogHook(HookProc proc)
{
    writer_->CatalogHooks.push_back(proc);
}
void Document::AddCloseHook(HookProc proc)
{
    writer_->CloseHooks.push_back(proc);
}
void Document::ClearResourcesHooks()
{
    writer_->ResourcesHooks.clear();
}
void Document::ClearCatalogHooks()
{
    writer_->CatalogHooks.clear();
}
void Document::ClearCloseHooks()
{
    writer_->CloseHooks.clear();
}

void Document::RegisterBuiltinHooks()
{
    Writer& writer = *writer_;
    // Resources, catalog and close hooks that a caller added are discarded; only the outline,
    // viewer-preference and JavaScript steps are put back.
    writer.ResourcesHooks.clear();
    writer.CatalogHooks.clear();
    writer.CloseHooks.clear();
    writer.ResourcesHooks.push_back([](Document& d) { d.Internals().PutOutlines(); });
    writer.ResourcesHooks.push_back([](Document& d) { d.Internals().PutJavaScript(); });
    writer.CatalogHooks.push_back([](Document& d) { d.Internals().CatalogOutlines(); });
    writer.CatalogHooks.push_back([](Document& d) { d.Internals().CatalogViewerPreferences(); });
    writer.CatalogHooks.push_back([](Document& d) { d.Internals().CatalogJavaScript(); });
    writer.CloseHooks.push_back([](Document& d) { d.Internals().ClearOutlines(); });
}

// --- Create ---

void Writer::BeginDocument()
{
    // State 1 marks an open document between pages. BeginPage sets 2 while a page is open, and
    // AddPage and Close treat 3 as finished.
    Doc.State = 1;
    Out("%PDF-1.3");
}

bool Document::Create(const std::string& orientationArg, const std::string& unitArg,
                      const std::string& formatArg)
{
    Writer& writer = *writer_;
    // A document that was never closed must not leak its pages and objects into this one.
    if (writer.Doc.State == 1 || writer.Doc.State == 2) {
        writer.ResetDocumentLists();
        writer.Outlines.clear();
        writer.OutlineWorkList.clear();
        writer.RegisterAllBuiltinHooks();
        writer.Doc.RotationAngle = 0; // its "q" went with the old page
    }
    writer.Doc.LocaleDecimalSeparator = GetLocaleDecimal();
    writer.Doc.TimeZoneSuffix = ComputeTimeZoneSuffix();
    writer.Doc.HeaderProc = nullptr;
    writer.Doc.FooterProc = nullptr;
    writer.Doc.TotalPagesAlias.clear();
    writer.Doc.AcceptPageBreakProc = nullptr;
    writer.Doc.CompressProc = nullptr;
    writer.Doc.HeaderParam = 0;
    writer.Doc.FooterParam = 0;
    writer.ObjectOffsets.clear();
    writer.ObjectOffsets.push_back(0);
    writer.ObjectOffsets.push_back(0);
    RecycleBuffer(writer.Doc.OutputBuffer);
    writer.Doc.BytesLost = false;
    writer.Doc.ErrorCode = 0;
    // The output buffer starts at 65536 bytes. If that fails, Create returns false before any of
    // the settings below are reset.
    if (!writer.GrowBuffer(writer.Doc.OutputBuffer, 65536)) {
        writer.Doc.ErrorCode = kErrorOutOfMemory;
        return false;
    }
    // Empty arguments fall back to portrait, millimetres and the format "595.28,841.89" in points.
    const std::string orientation = orientationArg.empty() ? "P" : orientationArg;
    const std::string unit = unitArg.empty() ? "mm" : unitArg;
    const std::string format = formatArg.empty() ? "595.28,841.89" : formatArg;

    writer.Doc.CurrentPage = 0;
    writer.Doc.ObjectCount = 2;
    writer.Doc.State = 0;
    writer.Doc.InFooter = 0;
    writer.Doc.LastCellHeight = 0;
    writer.Doc.FontFamily.clear();
    writer.Doc.FontStyle.clear();
    writer.Doc.FontSizePt = 12;
    writer.Doc.Underline = 0;
    writer.Doc.DrawColorOp = "0 G";
    writer.Doc.FillColorOp = "0 g";
    writer.Doc.TextColorOp = "0 g";
    writer.Doc.TextColorDiffers = 0;
    writer.Doc.WordSpacing = 0;
    writer.Doc.NumberingOn = 0;
    writer.Doc.NumberingStarted = 0;
    writer.Doc.NumberedPageCount = 1;
    writer.Doc.CurrentFont = -1;

    // ScaleFactor must be set before the sizes below, which are read in points and divided by it.
    writer.Doc.ScaleFactor = ScaleForUnit(unit);
    ReadFormat(format, writer.Doc.FormatWidthPt, writer.Doc.FormatHeightPt);
    writer.Doc.FormatWidth = writer.Doc.FormatWidthPt / writer.Doc.ScaleFactor;
    writer.Doc.FormatHeight = writer.Doc.FormatHeightPt / writer.Doc.ScaleFactor;
    writer.ApplyOrientation(orientation);
    writer.Doc.CurrentOrientation = writer.Doc.DefaultOrientation;
    writer.Doc.PageWidth = writer.Doc.PageWidthPt / writer.Doc.ScaleFactor;
    writer.Doc.PageHeight = writer.Doc.PageHeightPt / writer.Doc.ScaleFactor;

    // The margin is 28.35 pt expressed in user units. With "cm" (factor about 28.346) it is about
    // 1.0, the cell margin 0.1 and the bottom break margin about 2.0.
    const float margin = 28.35f / writer.Doc.ScaleFactor;
    SetMargins(margin, margin, -1);
    writer.Doc.CellMargin = margin / 10;
    writer.Doc.LineWidth = 0.567f / writer.Doc.ScaleFactor;
    // This runs after ApplyOrientation because PageBreakY is computed from PageHeight.
    SetAutoPageBreak(1, 2 * margin);
    SetDisplayMode(-2, "/OneColumn");
    writer.BeginDocument();
    return true;
}

// --- Pages ---

bool Writer::BeginPage(const std::string& orientation, const std::string& format)
{
    // Pages of a report are alike: the last one's size spares growing the new one step by step.
    const std::int64_t reserve =
        Pages.empty() ? 2048 : std::max<std::int64_t>(2048, Pages.back().Content.Length * 5 / 4);
    // The page is appended first, so CurrentPage is its 1-based index in Pages.
    Pages.emplace_back();
    Doc.CurrentPage = static_cast<int>(Pages.size());
    Page& page = Pages.back();
    // The reserve is 2048 bytes or five quarters of the previous page's content, whichever is
    // larger: a previous page of 8000 bytes reserves 10000.
    if (!GrowBuffer(page.Content, reserve)) {
        Doc.ErrorCode = kErrorOutOfMemory;
        return false;
    }
    page.OwnLayout = 0;
    Doc.State = 2;
    Doc.X = Doc.LeftMargin;
    Doc.Y = Doc.TopMargin;
    Doc.FontFamily.clear();

    // A nonblank format becomes the format for this page and later ones. ApplyOrientation also
    // rewrites DefaultOrientation from this page's orientation argument. OwnLayout is set for any
    // page given a format, or an orientation other than the default.
    if (!TrimBlanks(format).empty()) {
        ReadFormat(format, Doc.FormatWidthPt, Doc.FormatHeightPt);
        Doc.FormatWidth = Doc.FormatWidthPt / Doc.ScaleFactor;
        Doc.FormatHeight = Doc.FormatHeightPt / Doc.ScaleFactor;
        page.OwnLayout = 1;
        ApplyOrientation(orientation);
        Doc.CurrentOrientation = Doc.DefaultOrientation;
        Doc.PageWidth = Doc.PageWidthPt / Doc.ScaleFactor;
        Doc.PageHeight = Doc.PageHeightPt / Doc.ScaleFactor;
        Doc.PageBreakY = Doc.PageHeight - Doc.BottomMargin;
    }
    std::string o;
    const std::string trimmed = TrimBlanks(orientation);
    if (trimmed.empty()) {
        o = Doc.DefaultOrientation;
    } else {
        // Only the first letter counts, so "landscape" becomes "L".
        o = UpperAscii(trimmed).substr(0, 1);
        if (o != Doc.DefaultOrientation)
            page.OwnLayout = 1;
    }
    // Width and height swap only when the orientation changes, and any letter other than "P" takes
    // the swapped branch. PageBreakY follows the new height.
    if (o != Doc.CurrentOrientation) {
        if (o == "P") {
            Doc.PageWidthPt = Doc.FormatWidthPt;
            Doc.PageHeightPt = Doc.FormatHeightPt;
            Doc.PageWidth = Doc.FormatWidth;
            Doc.PageHeight = Doc.FormatHeight;
        } else {
            Doc.PageWidthPt = Doc.FormatHeightPt;
            Doc.PageHeightPt = Doc.FormatWidthPt;
            Doc.PageWidth = Doc.FormatHeight;
            Doc.PageHeight = Doc.FormatWidth;
        }
        Doc.PageBreakY = Doc.PageHeight - Doc.BottomMargin;
        Doc.CurrentOrientation = o;
    }
    // Each page keeps its own size in points, as it stands after these changes.
    page.WidthPt = Doc.PageWidthPt;
    page.HeightPt = Doc.PageHeightPt;
    return true;
}

void Writer::EndPage()
{
    // A hook may add hooks; walk by index.
    for (std::size_t i = 0; i < EndPageHooks.size(); ++i)
        if (EndPageHooks[i] != nullptr)
            EndPageHooks[i](Owner);
    Doc.State = 1;
}

bool Document::AddPage(const std::string& orientation, const std::string& format)
{
    Writer& writer = *writer_;
    if (writer.Doc.State == 3)
        return false; // a finished document takes no more pages
    // A document that was never created gets the defaults when its first page is added.
    if (writer.Doc.State == 0 && !Create("", "", ""))
        return false;
    // The settings are captured before the footer runs, so anything the footer changes does not
    // carry into the next page. Underline travels as a "U" appended to the style.
    const std::string family = writer.Doc.FontFamily;
    std::string style = writer.Doc.FontStyle;
    if (writer.Doc.Underline == 1)
        style += "U";
    const int sizePt = writer.Doc.FontSizePt;
    const float lineWidth = writer.Doc.LineWidth;
    const std::string drawColor = writer.Doc.DrawColorOp;
    const std::string fillColor = writer.Doc.FillColorOp;
    const std::string textColor = writer.Doc.TextColorOp;
    const int textColorDiffers = writer.Doc.TextColorDiffers;

    // The previous page is closed footer first and end-page hooks second, so the rotation closer's
    // "Q" follows any drawing the footer does.
    if (writer.Doc.CurrentPage > 0) {
        writer.Doc.InFooter = 1;
        CallPageProc(writer.Doc.FooterProc, writer.Doc.FooterParam);
        writer.Doc.InFooter = 0;
        writer.EndPage();
    }
    if (!writer.BeginPage(orientation, format))
        return false;
    // Each page's content stream starts from PDF's default graphics state, so the line cap (2 J,
    // projecting square), the line width, the font and any non-default colours are written again.
    writer.Out("2 J");
    writer.Doc.LineWidth = lineWidth;
    writer.WriteLineWidth();
    const bool hasFamily = !TrimBlanks(family).empty();
    if (hasFamily)
        SetFont(family, style, sizePt);
    writer.Doc.DrawColorOp = drawColor;
    if (drawColor != "0 G")
        writer.Out(drawColor);
    writer.Doc.FillColorOp = fillColor;
    if (fillColor != "0 g")
        writer.Out(fillColor);
    writer.Doc.TextColorOp = textColor;
    writer.Doc.TextColorDiffers = textColorDiffers;

    // The header runs with the restored settings. Afterwards, each setting it changed is put back
    // and written only if it differs, except the font, which SetFont is asked for again.
    CallPageProc(writer.Doc.HeaderProc, writer.Doc.HeaderParam);

    if (writer.Doc.LineWidth != lineWidth) {
        writer.Doc.LineWidth = lineWidth;
        writer.WriteLineWidth();
    }
    if (hasFamily)
        SetFont(family, style, sizePt);
    if (writer.Doc.DrawColorOp != drawColor) {
        writer.Doc.DrawColorOp = drawColor;
        writer.Out(drawColor);
    }
    if (writer.Doc.FillColorOp != fillColor) {
        writer.Doc.FillColorOp = fillColor;
        writer.Out(fillColor);
    }
    writer.Doc.TextColorOp = textColor;
    writer.Doc.TextColorDiffers = textColorDiffers;
    // NumberedPageCount counts pages added while numbering is on, starting from the 1 set in
    // Create.
    if (writer.Doc.NumberingOn == 1)
        ++writer.Doc.NumberedPageCount;
    return true;
}

void Document::Close()
{
    Writer& writer = *writer_;
    // Once the document is finished, a second Close does nothing.
    if (writer.Doc.State == 3)
        return;
    // A document without pages gets one empty page before it is finished.
    if (writer.Doc.CurrentPage == 0 && !AddPage("", ""))
        return;
    if (writer.Doc.State == 2) {
        writer.Doc.InFooter = 1;
        CallPageProc(writer.Doc.FooterProc, writer.Doc.FooterParam);
        writer.Doc.InFooter = 0;
        writer.EndPage();
    }
    writer.EndDocument();
    // Re-registering drops hooks that a caller added, so they last for one document only.
    writer.RegisterAllBuiltinHooks();
}

void Document::FreeOutput()
{
    RecycleBuffer(writer_->Doc.OutputBuffer);
}

void Document::Save(const std::string& fileName)
{
    Writer& writer = *writer_;
    // Close returns at once if the document was already finished, so Save can follow an explicit
    // Close.
    Close();
    if (writer.Doc.BytesLost)
        writer.Doc.ErrorCode = kErrorOutOfMemory;
    writer.Doc.SaveFailure.clear();
    // An empty file name writes nothing. The output buffer is freed below in every case.
    if (!fileName.empty() && writer.Doc.ErrorCode != kErrorOutOfMemory) {
        if (!ValidFileName(fileName)) {
            // Codes 15 and 16 select "Filename is not correct." and "Error creating file." in
            // GetErrorMessage; SaveFailure is passed to WritePrivateFile for its failure text.
            writer.Doc.ErrorCode = 15;
        } else if (writer.Doc.OutputBuffer.Data == nullptr ||
                   !Platform::WritePrivateFile(fileName, writer.Doc.OutputBuffer.Data,
                                               writer.Doc.OutputBuffer.Length,
                                               &writer.Doc.SaveFailure)) {
            writer.Doc.ErrorCode = 16;
        }
    }
    FreeOutput();
}

// --- Settings ---

void Document::SetHeaderProc(PageProc proc, std::intptr_t param)
{
    Writer& writer = *writer_;
    writer.Doc.HeaderProc = std::move(proc);
    writer.Doc.HeaderParam = param;
}

void Document::SetFooterProc(PageProc proc, std::intptr_t param)
{
    Writer& writer = *writer_;
    writer.Doc.FooterProc = std::move(proc);
    writer.Doc.FooterParam = param;
}

void Document::SetCompressProc(CompressProcType proc)
{
    writer_->Doc.CompressProc = proc;
}

void Document::SetDisplayMode(int zoom, const std::string& layout)
{
    Writer& writer = *writer_;
    writer.Doc.ZoomMode = zoom;
    // Only these three layouts are kept; anything else, an empty string included, becomes
    // "/OneColumn".
    if (layout == "/SinglePage" || layout == "/OneColumn" || layout == "/TwoColumnLeft")
        writer.Doc.LayoutMode = layout;
    else
        writer.Doc.LayoutMode = "/OneColumn";
}

std::string Document::GetErrorMessage()
{
    static const char* const kTexts[] = {
        "",
        "16-bit depth PNG not supported.",
        "Alpha channel PNG not supported.",
        "Unknown compression PNG method.",
        "Unknown filter PNG method.",
        "Interlacing PNG not supported.",
        "Missing palette in PNG.",
        "JPEG file is not supported.",
        "Error opening image file.",
        "Problem reading image file in memory.",
        "JFIF marker is missing.",
        "Not a JPEG file.",
        "Incorrect PNG file.",
        "",
        "Not a JPEG or PNG file.",
        "Filename is not correct.",
        "Error creating file.",
        "File open error.",
        "Out of memory.",
        "Bookmark Error",
        "Font file not supported.",
    };
    const int code = writer_->Doc.ErrorCode;
    // The error code indexes the table directly. Negative or too-large codes give an empty string,
    // as do 0 and 13.
    if (code < 0 || code >= static_cast<int>(std::size(kTexts)))
        return {};
    return kTexts[code];
}

// --- Position, margins and automatic page break ---

void Document::SetX(float x)
{
    Writer& writer = *writer_;
    // A negative x counts from the right edge: -20 on a page 210 wide gives 190.
    writer.Doc.X = x >= 0 ? x : writer.Doc.PageWidth + x;
}

void Document::SetY(float y)
{
    Writer& writer = *writer_;
    // Setting Y also returns X to the left margin.
    writer.Doc.X = writer.Doc.LeftMargin;
    writer.Doc.Y = y >= 0 ? y : writer.Doc.PageHeight + y;
}

void Document::Ln(float h)
{
    Writer& writer = *writer_;
    writer.Doc.X = writer.Doc.LeftMargin;
    // A negative height advances by the height of the last cell.
    writer.Doc.Y += h < 0 ? writer.Doc.LastCellHeight : h;
}

int Writer::AcceptPageBreak()
{
    // A proc set with SetAcceptPageBreakProc overrides the AutoPageBreak flag.
    if (Doc.AcceptPageBreakProc)
        return Doc.AcceptPageBreakProc();
    return Doc.AutoPageBreak;
}

void Document::SetMargins(float left, float top, float right)
{
    Writer& writer = *writer_;
    writer.Doc.LeftMargin = left;
    writer.Doc.TopMargin = top;
    // A right margin of -1 copies the left one, as Create uses it.
    writer.Doc.RightMargin = right == -1 ? left : right;
}

void Document::SetLeftMargin(float margin)
{
    Writer& writer = *writer_;
    writer.Doc.LeftMargin = margin;
    // X moves only when a page exists and X lies inside the new margin.
    if (writer.Doc.CurrentPage > 0 && margin > writer.Doc.X)
        writer.Doc.X = margin;
}

void Document::SetTopMargin(float margin)
{
    writer_->Doc.TopMargin = margin;
}
void Document::SetRightMargin(float margin)
{
    writer_->Doc.RightMargin = margin;
}
void Document::SetCellMargin(float margin)
{
    writer_->Doc.CellMargin = margin;
}

void Document::SetAutoPageBreak(int autoBreak, float margin)
{
    Writer& writer = *writer_;
    writer.Doc.AutoPageBreak = autoBreak;
    writer.Doc.BottomMargin = margin;
    // PageBreakY uses the current PageHeight; BeginPage recomputes it when a page changes size or
    // orientation.
    writer.Doc.PageBreakY = writer.Doc.PageHeight - margin;
}

void Document::SetAcceptPageBreakProc(AcceptPageBreakProcType proc)
{
    writer_->Doc.AcceptPageBreakProc = std::move(proc);
}

} // namespace Pdf
