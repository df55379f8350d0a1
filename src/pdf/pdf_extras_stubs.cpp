// Placeholders for the writer's further facilities (TrueType fonts, images, metafiles, ASCII85,
// drawing, links and annotations, attached files, outlines, JavaScript). Each public operation
// only leaves an error code; each hook writes nothing.

#include "pdf/pdf_state.h"

namespace Pdf {

namespace {
// The code every operation in this file leaves in Doc.ErrorCode, overwriting whatever code an
// earlier call left there.
constexpr int kErrorNotAvailable = 20;
// Sets the code and nothing more: no state of the document changes and nothing is written, so
// callers can only tell from Doc.ErrorCode that the call had no effect.
void NotAvailable() { Doc.ErrorCode = kErrorNotAvailable; }
} // namespace

void Rotate(float, float, float) { NotAvailable(); }
void Write(float, const std::string&, int) { NotAvailable(); }
// Returns an empty remainder even though nothing was placed, so the error code is the only sign
// that the text was not written.
std::string CellSplit(float, float, const std::string&, int, float, const std::string&, int, int,
                      const std::string&)
{
    NotAvailable();
    return {};
}
void LabelledMultiCell(float, float, const std::string&, const std::string&, int,
                       const std::string&, int)
{
    NotAvailable();
}
void WriteShifted(float, const std::string&, int, int, float) { NotAvailable(); }
void Image(const std::string&, const void*, std::int64_t, float, float, float, float, int)
{
    NotAvailable();
}
// Returns -1 and leaves both the output bytes and the output length untouched.
int Ascii85Decode(const unsigned char*, std::int64_t, unsigned char*, std::int64_t*)
{
    NotAvailable();
    return -1;
}
void Line(float, float, float, float) { NotAvailable(); }
void Rect(float, float, float, float) { NotAvailable(); }
void RectStyled(float, float, float, float, const std::string&) { NotAvailable(); }
void RoundedRect(float, float, float, float, float, const std::string&) { NotAvailable(); }
void Triangle(float, float, float, float, float, float, const std::string&) { NotAvailable(); }
void Ellipse(float, float, float, float, const std::string&) { NotAvailable(); }
void Circle(float, float, float, const std::string&) { NotAvailable(); }
void Sector(float, float, float, float, float, float, const std::string&, int, float)
{
    NotAvailable();
}
void MoveTo(float, float) { NotAvailable(); }
void LineTo(float, float) { NotAvailable(); }
void CurveTo(float, float, float, float, float, float) { NotAvailable(); }
void PaintPath(const std::string&) { NotAvailable(); }
void Transform(float, float, float, float, float, float) { NotAvailable(); }
void Translate(float, float) { NotAvailable(); }
// Scale and Skew both report failure with -1 as well as through the error code.
int Scale(float, float, float, float)
{
    NotAvailable();
    return -1;
}
int Skew(float, float, float, float)
{
    NotAvailable();
    return -1;
}
// Returns 0, which Document::Image treats as no link, so an id from here passed on to a placement
// call adds no link area.
int AddLink()
{
    NotAvailable();
    return 0;
}
void SetLink(int, float, int, const std::string&) { NotAvailable(); }
void Link(float, float, float, float, int) { NotAvailable(); }
void AddNoteAnnotation(int, float, int, const std::string&, const std::string&, std::int64_t,
                       const std::string&, int)
{
    NotAvailable();
}
void AddPopupNoteAnnotation(int, float, int, const std::string&, const std::string&, float, float,
                            std::int64_t, const std::string&, int)
{
    NotAvailable();
}
void AddFileAnnotation(int, int, float, int, const std::string&, const std::string&, float, float,
                       std::int64_t, const std::string&, int)
{
    NotAvailable();
}
void AddLaunchAnnotation(int, float, int, const std::string&, const std::string&,
                         const std::string&, const std::string&)
{
    NotAvailable();
}
// Returns 0 as the attachment result after setting the error code.
int AttachFile(const std::string&, const std::string&)
{
    NotAvailable();
    return 0;
}
void Bookmark(const std::string&, int, float) { NotAvailable(); }
void AddTocEntry(const std::string&, int) { NotAvailable(); }
void InsertToc(int, int, int, const std::string&, const std::string&) { NotAvailable(); }
void StartPageNums() { NotAvailable(); }
void StopPageNums() { NotAvailable(); }
// The page-numbering queries return 0 as if numbering were off or unset.
int GetNumPageNo()
{
    NotAvailable();
    return 0;
}
int GetNumberingFlag()
{
    NotAvailable();
    return 0;
}
void SetNumberingFlag(int) { NotAvailable(); }
int GetNumberingOn()
{
    NotAvailable();
    return 0;
}
void SetJavaScript(const std::string&) { NotAvailable(); }
// Returns false, so a caller that only checks the result sees a failed include.
bool IncludeJavaScriptFile(const std::string&)
{
    NotAvailable();
    return false;
}

// Hooks and serialisation steps of the further facilities: nothing to write yet.
void PutEmbeddedFiles() {}
// These serialisation steps set no error code and write nothing, so saving goes on as if the
// facilities had no content.
void PutPopupNotes() {}
std::string PageAnnotations(int) { return {}; }
void PutFontFiles() {}
void PutTrueTypeFont(Font&) {}
void PutImages() {}
// Unlike the hooks around it, this one does set the error code, since a font that cannot be
// registered leaves the caller without usable metrics.
void AddSystemFont(Font&, const std::string&, const std::string&, int) { NotAvailable(); }
// Reports that no encoding took place and leaves the buffer as it was.
bool Ascii85Encode(Buffer&, std::int64_t) { return false; }
void EndPageRotation() {}
void PutOutlines() {}
void CatalogOutlines() {}
void ClearOutlines() {}
void PutJavaScript() {}
void CatalogViewerPreferences() {}
void CatalogJavaScript() {}

} // namespace Pdf
