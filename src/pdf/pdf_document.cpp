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
    return TimeZoneSuffix(local.tm_gmtoff / 60);
}

void CallPageProc(const PageProc& proc, std::intptr_t param)
{
    if (proc)
        proc(param);
}

} // namespace

void Writer::ApplyOrientation(const std::string& orientation)
{
    const std::string o = UpperAscii(orientation);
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
    AppendNumber(line, Doc.LineWidth * Doc.ScaleFactor, 2);
    line += " w";
    Out(line);
}

namespace {

bool ValidFileName(const std::string& path)
{
    const auto slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

} // namespace

std::string TimeZoneSuffix(long offsetMinutes)
{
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
    if (Clock != nullptr)
        return Clock();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

void Writer::SetClock(ClockProc clock)
{
    Clock = clock;
}

// Empties every list of a document.
void Writer::ResetDocumentLists()
{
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
    EndPageHooks.clear();
    EndPageHooks.push_back([](Document& d) { d.Internals().EndPageRotation(); });
    RegisterBuiltinHooks();
}

// --- Hooks ---

void Writer::AddEndPageHook(HookProc proc)
{
    EndPageHooks.push_back(proc);
}
void Writer::AddResourcesHook(HookProc proc)
{
    ResourcesHooks.push_back(proc);
}
void Writer::AddCatalogHook(HookProc proc)
{
    CatalogHooks.push_back(proc);
}
void Writer::AddCloseHook(HookProc proc)
{
    CloseHooks.push_back(proc);
}
void Writer::ClearResourcesHooks()
{
    ResourcesHooks.clear();
}
void Writer::ClearCatalogHooks()
{
    CatalogHooks.clear();
}
void Writer::ClearCloseHooks()
{
    CloseHooks.clear();
}

void Writer::RegisterBuiltinHooks()
{
    ResourcesHooks.clear();
    CatalogHooks.clear();
    CloseHooks.clear();
    ResourcesHooks.push_back([](Document& d) { d.Internals().PutOutlines(); });
    ResourcesHooks.push_back([](Document& d) { d.Internals().PutJavaScript(); });
    CatalogHooks.push_back([](Document& d) { d.Internals().CatalogOutlines(); });
    CatalogHooks.push_back([](Document& d) { d.Internals().CatalogViewerPreferences(); });
    CatalogHooks.push_back([](Document& d) { d.Internals().CatalogJavaScript(); });
    CloseHooks.push_back([](Document& d) { d.Internals().ClearOutlines(); });
}

// --- Create ---

void Writer::BeginDocument()
{
    Doc.State = 1;
    Out("%PDF-1.3");
}

bool Writer::CreateImpl(const std::string& orientationArg, const std::string& unitArg,
                        const std::string& formatArg)
{
    // A document that was never closed must not leak its pages and objects into this one.
    if (Doc.State == 1 || Doc.State == 2) {
        ResetDocumentLists();
        Outlines.clear();
        OutlineWorkList.clear();
        RegisterAllBuiltinHooks();
        Doc.RotationAngle = 0; // its "q" went with the old page
    }
    Doc.LocaleDecimalSeparator = GetLocaleDecimal();
    Doc.TimeZoneSuffix = ComputeTimeZoneSuffix();
    Doc.HeaderProc = nullptr;
    Doc.FooterProc = nullptr;
    Doc.TotalPagesAlias.clear();
    Doc.AcceptPageBreakProc = nullptr;
    Doc.CompressProc = nullptr;
    Doc.HeaderParam = 0;
    Doc.FooterParam = 0;
    ObjectOffsets.clear();
    ObjectOffsets.push_back(0);
    ObjectOffsets.push_back(0);
    RecycleBuffer(Doc.OutputBuffer);
    Doc.BytesLost = false;
    Doc.ErrorCode = 0;
    if (!GrowBuffer(Doc.OutputBuffer, 65536)) {
        Doc.ErrorCode = kErrorOutOfMemory;
        return false;
    }
    const std::string orientation = orientationArg.empty() ? "P" : orientationArg;
    const std::string unit = unitArg.empty() ? "mm" : unitArg;
    const std::string format = formatArg.empty() ? "595.28,841.89" : formatArg;

    Doc.CurrentPage = 0;
    Doc.ObjectCount = 2;
    Doc.State = 0;
    Doc.InFooter = 0;
    Doc.LastCellHeight = 0;
    Doc.FontFamily.clear();
    Doc.FontStyle.clear();
    Doc.FontSizePt = 12;
    Doc.Underline = 0;
    Doc.DrawColorOp = "0 G";
    Doc.FillColorOp = "0 g";
    Doc.TextColorOp = "0 g";
    Doc.TextColorDiffers = 0;
    Doc.WordSpacing = 0;
    Doc.NumberingOn = 0;
    Doc.NumberingStarted = 0;
    Doc.NumberedPageCount = 1;
    Doc.CurrentFont = -1;

    Doc.ScaleFactor = ScaleForUnit(unit);
    ReadFormat(format, Doc.FormatWidthPt, Doc.FormatHeightPt);
    Doc.FormatWidth = Doc.FormatWidthPt / Doc.ScaleFactor;
    Doc.FormatHeight = Doc.FormatHeightPt / Doc.ScaleFactor;
    ApplyOrientation(orientation);
    Doc.CurrentOrientation = Doc.DefaultOrientation;
    Doc.PageWidth = Doc.PageWidthPt / Doc.ScaleFactor;
    Doc.PageHeight = Doc.PageHeightPt / Doc.ScaleFactor;

    const float margin = 28.35f / Doc.ScaleFactor;
    SetMargins(margin, margin, -1);
    Doc.CellMargin = margin / 10;
    Doc.LineWidth = 0.567f / Doc.ScaleFactor;
    SetAutoPageBreak(1, 2 * margin);
    SetDisplayMode(-2, "/OneColumn");
    BeginDocument();
    return true;
}

// --- Pages ---

bool Writer::BeginPage(const std::string& orientation, const std::string& format)
{
    // Pages of a report are alike: the last one's size spares growing the new one step by step.
    const std::int64_t reserve =
        Pages.empty() ? 2048 : std::max<std::int64_t>(2048, Pages.back().Content.Length * 5 / 4);
    Pages.emplace_back();
    Doc.CurrentPage = static_cast<int>(Pages.size());
    Page& page = Pages.back();
    if (!GrowBuffer(page.Content, reserve)) {
        Doc.ErrorCode = kErrorOutOfMemory;
        return false;
    }
    page.OwnLayout = 0;
    Doc.State = 2;
    Doc.X = Doc.LeftMargin;
    Doc.Y = Doc.TopMargin;
    Doc.FontFamily.clear();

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
        o = UpperAscii(trimmed).substr(0, 1);
        if (o != Doc.DefaultOrientation)
            page.OwnLayout = 1;
    }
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

bool Writer::AddPageImpl(const std::string& orientation, const std::string& format)
{
    if (Doc.State == 3)
        return false; // a finished document takes no more pages
    if (Doc.State == 0 && !CreateImpl("", "", ""))
        return false;
    const std::string family = Doc.FontFamily;
    std::string style = Doc.FontStyle;
    if (Doc.Underline == 1)
        style += "U";
    const int sizePt = Doc.FontSizePt;
    const float lineWidth = Doc.LineWidth;
    const std::string drawColor = Doc.DrawColorOp;
    const std::string fillColor = Doc.FillColorOp;
    const std::string textColor = Doc.TextColorOp;
    const int textColorDiffers = Doc.TextColorDiffers;

    if (Doc.CurrentPage > 0) {
        Doc.InFooter = 1;
        CallPageProc(Doc.FooterProc, Doc.FooterParam);
        Doc.InFooter = 0;
        EndPage();
    }
    if (!BeginPage(orientation, format))
        return false;
    Out("2 J");
    Doc.LineWidth = lineWidth;
    WriteLineWidth();
    const bool hasFamily = !TrimBlanks(family).empty();
    if (hasFamily)
        SetFontImpl(family, style, sizePt);
    Doc.DrawColorOp = drawColor;
    if (drawColor != "0 G")
        Out(drawColor);
    Doc.FillColorOp = fillColor;
    if (fillColor != "0 g")
        Out(fillColor);
    Doc.TextColorOp = textColor;
    Doc.TextColorDiffers = textColorDiffers;

    CallPageProc(Doc.HeaderProc, Doc.HeaderParam);

    if (Doc.LineWidth != lineWidth) {
        Doc.LineWidth = lineWidth;
        WriteLineWidth();
    }
    if (hasFamily)
        SetFontImpl(family, style, sizePt);
    if (Doc.DrawColorOp != drawColor) {
        Doc.DrawColorOp = drawColor;
        Out(drawColor);
    }
    if (Doc.FillColorOp != fillColor) {
        Doc.FillColorOp = fillColor;
        Out(fillColor);
    }
    Doc.TextColorOp = textColor;
    Doc.TextColorDiffers = textColorDiffers;
    if (Doc.NumberingOn == 1)
        ++Doc.NumberedPageCount;
    return true;
}

void Writer::Close()
{
    if (Doc.State == 3)
        return;
    if (Doc.CurrentPage == 0 && !AddPageImpl("", ""))
        return;
    if (Doc.State == 2) {
        Doc.InFooter = 1;
        CallPageProc(Doc.FooterProc, Doc.FooterParam);
        Doc.InFooter = 0;
        EndPage();
    }
    EndDocument();
    RegisterAllBuiltinHooks();
}

void Writer::FreeOutput()
{
    RecycleBuffer(Doc.OutputBuffer);
}

void Writer::SaveImpl(const std::string& fileName)
{
    Close();
    if (Doc.BytesLost)
        Doc.ErrorCode = kErrorOutOfMemory;
    if (!fileName.empty() && Doc.ErrorCode != kErrorOutOfMemory) {
        if (!ValidFileName(fileName)) {
            Doc.ErrorCode = 15;
        } else if (Doc.OutputBuffer.Data == nullptr ||
                   !Platform::WritePrivateFile(fileName, Doc.OutputBuffer.Data,
                                               Doc.OutputBuffer.Length)) {
            Doc.ErrorCode = 16;
        }
    }
    FreeOutput();
}

// --- Settings ---

void Writer::SetHeaderProcImpl(PageProc proc, std::intptr_t param)
{
    Doc.HeaderProc = std::move(proc);
    Doc.HeaderParam = param;
}

void Writer::SetFooterProcImpl(PageProc proc, std::intptr_t param)
{
    Doc.FooterProc = std::move(proc);
    Doc.FooterParam = param;
}

void Writer::SetCompressProc(CompressProcType proc)
{
    Doc.CompressProc = proc;
}

void Writer::SetDisplayMode(int zoom, const std::string& layout)
{
    Doc.ZoomMode = zoom;
    if (layout == "/SinglePage" || layout == "/OneColumn" || layout == "/TwoColumnLeft")
        Doc.LayoutMode = layout;
    else
        Doc.LayoutMode = "/OneColumn";
}

std::string Writer::GetErrorMessage()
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
    const int code = Doc.ErrorCode;
    if (code < 0 || code >= static_cast<int>(std::size(kTexts)))
        return {};
    return kTexts[code];
}

// --- Position, margins and automatic page break ---

void Writer::SetXImpl(float x)
{
    Doc.X = x >= 0 ? x : Doc.PageWidth + x;
}

void Writer::SetYImpl(float y)
{
    Doc.X = Doc.LeftMargin;
    Doc.Y = y >= 0 ? y : Doc.PageHeight + y;
}

void Writer::LnImpl(float h)
{
    Doc.X = Doc.LeftMargin;
    Doc.Y += h < 0 ? Doc.LastCellHeight : h;
}

int Writer::AcceptPageBreak()
{
    if (Doc.AcceptPageBreakProc)
        return Doc.AcceptPageBreakProc();
    return Doc.AutoPageBreak;
}

void Writer::SetMargins(float left, float top, float right)
{
    Doc.LeftMargin = left;
    Doc.TopMargin = top;
    Doc.RightMargin = right == -1 ? left : right;
}

void Writer::SetLeftMargin(float margin)
{
    Doc.LeftMargin = margin;
    if (Doc.CurrentPage > 0 && margin > Doc.X)
        Doc.X = margin;
}

void Writer::SetTopMargin(float margin)
{
    Doc.TopMargin = margin;
}
void Writer::SetRightMargin(float margin)
{
    Doc.RightMargin = margin;
}
void Writer::SetCellMargin(float margin)
{
    Doc.CellMargin = margin;
}

void Writer::SetAutoPageBreak(int autoBreak, float margin)
{
    Doc.AutoPageBreak = autoBreak;
    Doc.BottomMargin = margin;
    Doc.PageBreakY = Doc.PageHeight - margin;
}

void Writer::SetAcceptPageBreakProc(AcceptPageBreakProcType proc)
{
    Doc.AcceptPageBreakProc = std::move(proc);
}

} // namespace Pdf
