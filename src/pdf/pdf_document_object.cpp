// Document's operations, each handed to the document's own writer.

#include "pdf/pdf_state.h"

namespace Pdf {

Document::Document() : writer_(std::make_unique<Writer>(*this)) {}

Document::~Document() = default;

Writer::Writer(Document& owner) : Owner(owner)
{
    RegisterAllBuiltinHooks();
}

bool Document::Create(const std::string& orientation, const std::string& unit,
                      const std::string& format)
{
    return writer_->Create(orientation, unit, format);
}

void Document::SetTitle(const std::string& text)
{
    writer_->SetTitle(text);
}

void Document::SetSubject(const std::string& text)
{
    writer_->SetSubject(text);
}

void Document::SetAuthor(const std::string& text)
{
    writer_->SetAuthor(text);
}

void Document::SetKeywords(const std::string& text)
{
    writer_->SetKeywords(text);
}

void Document::SetCreator(const std::string& text)
{
    writer_->SetCreator(text);
}

void Document::SetAliasNbPages(const std::string& alias)
{
    writer_->SetAliasNbPages(alias);
}

void Document::SetHeaderProc(PageProc proc, std::intptr_t param)
{
    writer_->SetHeaderProc(proc, param);
}

void Document::SetFooterProc(PageProc proc, std::intptr_t param)
{
    writer_->SetFooterProc(proc, param);
}

void Document::SetMargins(float left, float top, float right)
{
    writer_->SetMargins(left, top, right);
}

void Document::SetAutoPageBreak(int autoBreak, float margin)
{
    writer_->SetAutoPageBreak(autoBreak, margin);
}

bool Document::AddPage(const std::string& orientation, const std::string& format)
{
    return writer_->AddPage(orientation, format);
}

void Document::SetFont(const std::string& family, const std::string& style, int size)
{
    writer_->SetFont(family, style, size);
}

void Document::SetFillColor(float r, float g, float b)
{
    writer_->SetFillColor(r, g, b);
}

void Document::Cell(float w, float h, const std::string& text, int border, float ln,
                    const std::string& align, int fill, int link)
{
    writer_->Cell(w, h, text, border, ln, align, fill, link);
}

std::string Document::MultiCell(float w, float h, const std::string& text, int border,
                                const std::string& align, int fill, int indent, int maxline)
{
    return writer_->MultiCell(w, h, text, border, align, fill, indent, maxline);
}

void Document::Ln(float h)
{
    writer_->Ln(h);
}

void Document::SetX(float x)
{
    writer_->SetX(x);
}

void Document::SetY(float y)
{
    writer_->SetY(y);
}

void Document::SetXY(float x, float y)
{
    writer_->SetXY(x, y);
}

float Document::GetX()
{
    return writer_->GetX();
}

float Document::GetY()
{
    return writer_->GetY();
}

float Document::GetPageWidth()
{
    return writer_->GetPageWidth();
}

float Document::GetPageHeight()
{
    return writer_->GetPageHeight();
}

float Document::GetLeftMargin()
{
    return writer_->GetLeftMargin();
}

float Document::GetRightMargin()
{
    return writer_->GetRightMargin();
}

int Document::PageNo()
{
    return writer_->PageNo();
}

void Document::Save(const std::string& fileName)
{
    writer_->Save(fileName);
}

void Document::FreeOutput()
{
    writer_->FreeOutput();
}

std::vector<std::string> Document::WrapText(const std::string& text, float w)
{
    return writer_->WrapText(text, w);
}

std::string Document::FitText(const std::string& text, float w)
{
    return writer_->FitText(text, w);
}

int Document::GetErrorCode()
{
    return writer_->GetErrorCode();
}

void Document::SetErrorCode(int code)
{
    writer_->SetErrorCode(code);
}

void Document::Text(float x, float y, const std::string& text)
{
    writer_->Text(x, y, text);
}

void Document::SetTextColor(float r, float g, float b)
{
    writer_->SetTextColor(r, g, b);
}

void Document::Rotate(float angle, float x, float y)
{
    writer_->Rotate(angle, x, y);
}

void Document::Close()
{
    writer_->Close();
}

void Document::SetDisplayMode(int zoom, const std::string& layout)
{
    writer_->SetDisplayMode(zoom, layout);
}

void Document::SetCompressProc(CompressProcType proc)
{
    writer_->SetCompressProc(proc);
}

std::string Document::GetErrorMessage()
{
    return writer_->GetErrorMessage();
}

void Document::AddEndPageHook(HookProc proc)
{
    writer_->AddEndPageHook(proc);
}

void Document::AddResourcesHook(HookProc proc)
{
    writer_->AddResourcesHook(proc);
}

void Document::AddCatalogHook(HookProc proc)
{
    writer_->AddCatalogHook(proc);
}

void Document::AddCloseHook(HookProc proc)
{
    writer_->AddCloseHook(proc);
}

void Document::ClearResourcesHooks()
{
    writer_->ClearResourcesHooks();
}

void Document::ClearCatalogHooks()
{
    writer_->ClearCatalogHooks();
}

void Document::ClearCloseHooks()
{
    writer_->ClearCloseHooks();
}

void Document::RegisterBuiltinHooks()
{
    writer_->RegisterBuiltinHooks();
}

void Document::SetLeftMargin(float margin)
{
    writer_->SetLeftMargin(margin);
}

void Document::SetTopMargin(float margin)
{
    writer_->SetTopMargin(margin);
}

void Document::SetRightMargin(float margin)
{
    writer_->SetRightMargin(margin);
}

void Document::SetCellMargin(float margin)
{
    writer_->SetCellMargin(margin);
}

float Document::GetCellMargin()
{
    return writer_->GetCellMargin();
}

void Document::SetAcceptPageBreakProc(AcceptPageBreakProcType proc)
{
    writer_->SetAcceptPageBreakProc(proc);
}

float Document::GetScaleFactor()
{
    return writer_->GetScaleFactor();
}

float Document::GetFontSize()
{
    return writer_->GetFontSize();
}

int Document::GetFontSizePt()
{
    return writer_->GetFontSizePt();
}

float Document::GetWordSpacing()
{
    return writer_->GetWordSpacing();
}

void Document::SetWordSpacing(float spacing)
{
    writer_->SetWordSpacing(spacing);
}

void Document::SetFontSize(int size)
{
    writer_->SetFontSize(size);
}

bool Document::AddFont(const std::string& family, const std::string& style, const std::string& key)
{
    return writer_->AddFont(family, style, key);
}

double Document::GetStringWidth(const std::string& text, int scaled)
{
    return writer_->GetStringWidth(text, scaled);
}

void Document::Write(float h, const std::string& text, int link)
{
    writer_->Write(h, text, link);
}

std::string Document::CellSplit(float w, float h, const std::string& text, int border, float ln,
                                const std::string& align, int fill, int link,
                                const std::string& suffix)
{
    return writer_->CellSplit(w, h, text, border, ln, align, fill, link, suffix);
}

void Document::LabelledMultiCell(float w, float h, const std::string& label,
                                 const std::string& text, int border, const std::string& align,
                                 int fill)
{
    writer_->LabelledMultiCell(w, h, label, text, border, align, fill);
}

void Document::WriteShifted(float h, const std::string& text, int link, int size, float offset)
{
    writer_->WriteShifted(h, text, link, size, offset);
}

void Document::SetDrawColor(float r, float g, float b)
{
    writer_->SetDrawColor(r, g, b);
}

void Document::SetDrawColorCmyk(float c, float m, float y, float k)
{
    writer_->SetDrawColorCmyk(c, m, y, k);
}

void Document::SetFillColorCmyk(float c, float m, float y, float k)
{
    writer_->SetFillColorCmyk(c, m, y, k);
}

void Document::SetTextColorCmyk(float c, float m, float y, float k)
{
    writer_->SetTextColorCmyk(c, m, y, k);
}

void Document::SetLineWidth(float width)
{
    writer_->SetLineWidth(width);
}

void Document::SetDash(int black, int white)
{
    writer_->SetDash(black, white);
}

void Document::Image(const std::string& file, const void* memory, std::int64_t size, float x,
                     float y, float w, float h, int link)
{
    writer_->Image(file, memory, size, x, y, w, h, link);
}

void Document::Line(float x1, float y1, float x2, float y2)
{
    writer_->Line(x1, y1, x2, y2);
}

void Document::Rect(float x, float y, float w, float h)
{
    writer_->Rect(x, y, w, h);
}

void Document::RectStyled(float x, float y, float w, float h, const std::string& style)
{
    writer_->RectStyled(x, y, w, h, style);
}

void Document::RoundedRect(float x, float y, float w, float h, float r, const std::string& style)
{
    writer_->RoundedRect(x, y, w, h, r, style);
}

void Document::Triangle(float x1, float y1, float x2, float y2, float x3, float y3,
                        const std::string& style)
{
    writer_->Triangle(x1, y1, x2, y2, x3, y3, style);
}

void Document::Ellipse(float x, float y, float rx, float ry, const std::string& style)
{
    writer_->Ellipse(x, y, rx, ry, style);
}

void Document::Circle(float x, float y, float r, const std::string& style)
{
    writer_->Circle(x, y, r, style);
}

void Document::Sector(float xc, float yc, float rx, float ry, float a, float b,
                      const std::string& style, int cw, float o)
{
    writer_->Sector(xc, yc, rx, ry, a, b, style, cw, o);
}

void Document::MoveTo(float x, float y)
{
    writer_->MoveTo(x, y);
}

void Document::LineTo(float x, float y)
{
    writer_->LineTo(x, y);
}

void Document::CurveTo(float x1, float y1, float x2, float y2, float x3, float y3)
{
    writer_->CurveTo(x1, y1, x2, y2, x3, y3);
}

void Document::PaintPath(const std::string& style)
{
    writer_->PaintPath(style);
}

void Document::Transform(float a, float b, float c, float d, float e, float f)
{
    writer_->Transform(a, b, c, d, e, f);
}

void Document::Translate(float tx, float ty)
{
    writer_->Translate(tx, ty);
}

int Document::Scale(float sx, float sy, float x, float y)
{
    return writer_->Scale(sx, sy, x, y);
}

int Document::Skew(float ax, float ay, float x, float y)
{
    return writer_->Skew(ax, ay, x, y);
}

int Document::AddLink()
{
    return writer_->AddLink();
}

void Document::SetLink(int link, float y, int page, const std::string& target)
{
    writer_->SetLink(link, y, page, target);
}

void Document::Link(float x, float y, float w, float h, int link)
{
    writer_->Link(x, y, w, h, link);
}

void Document::AddNoteAnnotation(int link, float y, int page, const std::string& contents,
                                 const std::string& title, std::int64_t date,
                                 const std::string& icon, int flags)
{
    writer_->AddNoteAnnotation(link, y, page, contents, title, date, icon, flags);
}

void Document::AddPopupNoteAnnotation(int link, float y, int page, const std::string& contents,
                                      const std::string& title, float popupWidth, float popupHeight,
                                      std::int64_t date, const std::string& icon, int flags)
{
    writer_->AddPopupNoteAnnotation(link, y, page, contents, title, popupWidth, popupHeight, date,
                                    icon, flags);
}

void Document::AddFileAnnotation(int link, int fileNumber, float iconX, int page,
                                 const std::string& contents, const std::string& title,
                                 float iconWidth, float iconHeight, std::int64_t date,
                                 const std::string& icon, int flags)
{
    writer_->AddFileAnnotation(link, fileNumber, iconX, page, contents, title, iconWidth,
                               iconHeight, date, icon, flags);
}

void Document::AddLaunchAnnotation(int link, float y, int page, const std::string& file,
                                   const std::string& directory, const std::string& operation,
                                   const std::string& parameters)
{
    writer_->AddLaunchAnnotation(link, y, page, file, directory, operation, parameters);
}

int Document::AttachFile(const std::string& file, const std::string& description)
{
    return writer_->AttachFile(file, description);
}

void Document::Bookmark(const std::string& title, int level, float y)
{
    writer_->Bookmark(title, level, y);
}

void Document::AddTocEntry(const std::string& text, int level)
{
    writer_->AddTocEntry(text, level);
}

void Document::InsertToc(int location, int labelSize, int entrySize, const std::string& font,
                         const std::string& label)
{
    writer_->InsertToc(location, labelSize, entrySize, font, label);
}

void Document::StartPageNums()
{
    writer_->StartPageNums();
}

void Document::StopPageNums()
{
    writer_->StopPageNums();
}

int Document::GetNumPageNo()
{
    return writer_->GetNumPageNo();
}

int Document::GetNumberingFlag()
{
    return writer_->GetNumberingFlag();
}

void Document::SetNumberingFlag(int flag)
{
    writer_->SetNumberingFlag(flag);
}

int Document::GetNumberingOn()
{
    return writer_->GetNumberingOn();
}

void Document::SetJavaScript(const std::string& script)
{
    writer_->SetJavaScript(script);
}

bool Document::IncludeJavaScriptFile(const std::string& file)
{
    return writer_->IncludeJavaScriptFile(file);
}

void Document::SetClock(ClockProc clock)
{
    writer_->SetClock(clock);
}

} // namespace Pdf
