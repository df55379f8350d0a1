// Outlines (bookmarks), a generated table of contents and the counting of numbered pages.

#include "pdf/pdf_extras_util.h"
#include "pdf/pdf_state.h"

#include <cmath>

namespace Pdf {

namespace {

std::string Int(long long v)
{
    return std::to_string(v);
}

} // namespace

// True either for zoom mode -4, which PutCatalog writes as /PageMode/FullScreen, or when the
// viewer preferences text contains "FullScreen".
bool Writer::FullScreenMode()
{
    return Doc.ZoomMode == -4 || Doc.ViewerPreferences.find("FullScreen") != std::string::npos;
}

// A y of -1 takes the current ordinate. The page is the current one and may be 0 before any page
// exists; PutOutlines clamps it when writing.
void Document::Bookmark(const std::string& title, int level, float y)
{
    Writer& writer = *writer_;
    Outline item;
    item.Level = level;
    item.Y = y == -1 ? writer.Doc.Y : y;
    item.Page = writer.Doc.CurrentPage;
    item.Title = title;
    writer.Outlines.push_back(std::move(item));
}

// OutlineWorkList holds, for each level, the index of the last item seen at that level. So for
// levels 0,1,1,0, item 1 gets parent 0, which gets First=Last=1. Item 2 also gets parent 0, which
// now has Last=2, and it is linked Prev/Next with item 1 through slot 1. Item 3 hangs from the
// root and follows item 0 through slot 0, which leaves slot 0 at 3 for the root's /Last.
void Writer::PutOutlines()
{
    if (Outlines.empty())
        return;
    const int nb = static_cast<int>(Outlines.size());
    int prevLevel = 0;
    for (int i = 0; i < nb; ++i) {
        Outline& item = Outlines[static_cast<std::size_t>(i)];
        if (item.Level < 0) {
            // No place in the tree: the linking stops as for a level gap.
            Doc.ErrorCode = 19;
            break;
        }
        if (item.Level > 0) {
            // A level deeper than any parent opened so far, such as 2 right after 0, has no parent
            // slot.
            if (static_cast<int>(OutlineWorkList.size()) < item.Level) {
                Doc.ErrorCode = 19;
                break;
            }
            const int parent = OutlineWorkList[static_cast<std::size_t>(item.Level - 1)];
            item.Parent = parent;
            Outlines[static_cast<std::size_t>(parent)].Last = i;
            // Only the first child after a step down becomes the parent's First; later siblings
            // only move its Last.
            if (item.Level > prevLevel)
                Outlines[static_cast<std::size_t>(parent)].First = i;
        } else {
            // Index nb stands for the root, which is written as object n + nb after all items.
            item.Parent = nb;
        }
        // A step back up or a sibling is linked to the previous item at its own level; i > 0 keeps
        // the first item from linking.
        if (item.Level <= prevLevel && i > 0) {
            const int prev = OutlineWorkList[static_cast<std::size_t>(item.Level)];
            Outlines[static_cast<std::size_t>(prev)].Next = i;
            item.Prev = prev;
        }
        prevLevel = item.Level;
        // The level is at most the list size here, so equality means this depth is reached for the
        // first time.
        if (static_cast<int>(OutlineWorkList.size()) == item.Level)
            OutlineWorkList.push_back(0);
        OutlineWorkList[static_cast<std::size_t>(item.Level)] = i;
    }

    // NewObject increments the object count, so item i becomes object n + i and the root n + nb.
    const int n = Doc.ObjectCount + 1;
    const int pageCount = static_cast<int>(Pages.size());
    for (const Outline& item : Outlines) {
        NewObject();
        Out("<</Title " + PdfTextString(item.Title));
        // Items left unlinked by a level error hang from the root rather than from nothing.
        Out("/Parent " + Int(n + (item.Parent == -1 ? nb : item.Parent)) + " 0 R");
        if (item.Prev != -1)
            Out("/Prev " + Int(n + item.Prev) + " 0 R");
        if (item.Next != -1)
            Out("/Next " + Int(n + item.Next) + " 0 R");
        if (item.First != -1)
            Out("/First " + Int(n + item.First) + " 0 R");
        if (item.Last != -1)
            Out("/Last " + Int(n + item.Last) + " 0 R");
        // An item recorded before the first page leads to the first page; the ordinate is
        // measured on the item's own page.
        const int page = pageCount == 0 ? 0 : std::min(std::max(item.Page, 1), pageCount);
        const Page* target = page > 0 ? &Pages[static_cast<std::size_t>(page - 1)] : nullptr;
        // Y counts down from the top in user units while PDF counts up in points. For a page 842
        // pt high, Y 20 and scale factor 2.83, the ordinate is 842 - 56.6 = 785.40.
        const float height =
            target != nullptr ? target->HeightPt : Doc.PageHeight * Doc.ScaleFactor;
        // Reads the ObjectNumber that PutPages assigns, so the pages must already have been
        // written for the destination to name them.
        Out("/Dest [" + Int(target != nullptr ? target->ObjectNumber : 0) + " 0 R /XYZ 0 " +
            FormatNumber(height - item.Y * Doc.ScaleFactor, 2) + " null]");
        Out("/Count 0>>");
        Out("endobj");
    }
    NewObject();
    // Recorded for CatalogOutlines, which can only name the root after this method has run.
    Doc.OutlineRootObject = n + nb;
    std::string root = "<</Type /Outlines /First " + Int(n) + " 0 R";
    // The list stays empty when the first item already fails the level checks; the root then names
    // the first item as its last too.
    if (!OutlineWorkList.empty()) {
        root += "/Last " + Int(n + OutlineWorkList[0]) + " 0 R>>";
    } else {
        root += "/Last " + Int(n) + " 0 R>>";
        Doc.ErrorCode = 19;
    }
    Out(root);
    Out("endobj");
}

void Writer::CatalogOutlines()
{
    if (Outlines.empty())
        return;
    Out("/Outlines " + Int(Doc.OutlineRootObject) + " 0 R");
    // One /PageMode only: in full-screen mode the outline pane shows on leaving it.
    if (!FullScreenMode())
        Out("/PageMode /UseOutlines");
    else if (Doc.ViewerPreferences.empty())
        Out("/ViewerPreferences<</NonFullScreenPageMode /UseOutlines>>");
}

void Writer::ClearOutlines()
{
    Outlines.clear();
    OutlineWorkList.clear();
}

// The entry keeps the numbered page count at the moment of the call, not the page it is drawn on.
void Document::AddTocEntry(const std::string& text, int level)
{
    Writer& writer = *writer_;
    TocEntry entry;
    entry.Level = level;
    entry.NumberedPage = writer.Doc.NumberedPageCount;
    entry.Text = text;
    writer.TocEntries.push_back(std::move(entry));
}

void Document::InsertToc(int location, int labelSize, int entrySize, const std::string& font,
                         const std::string& label)
{
    Writer& writer = *writer_;
    // Numbering is turned off before the contents pages are added.
    StopPageNums();
    // When no page could be added, nothing is drawn and no pages are moved.
    if (!AddPage(writer.Doc.DefaultOrientation, ""))
        return;
    const int tocStart = writer.Doc.CurrentPage;
    SetFont(font, "B", labelSize);
    writer.CellImpl(0, 5, ToUtf16(label), 0, 1, "C", 0, 0);
    Ln(10);
    for (const TocEntry& entry : writer.TocEntries) {
        if (entry.Level > 0)
            writer.CellImpl(static_cast<float>(entry.Level * 8), 0, u"", 0, 0, "", 0, 0);
        const std::u16string text = ToUtf16(entry.Text);
        SetFont(font, entry.Level == 0 ? "B" : "", entrySize);
        const float sw = static_cast<float>(writer.StringWidth(text, 1));
        writer.CellImpl(sw + 2, writer.Doc.FontSize + 2, text, 0, 0, "", 0, 0);
        SetFont(font, "", entrySize);
        const std::u16string pageText = ToUtf16(std::to_string(entry.NumberedPage));
        const float pw = static_cast<float>(writer.StringWidth(pageText, 1)) + 2;
        // The dots fill what is left of the line after the indent, the title cell and the page
        // number cell. For example, 210 wide with 10 and 10 margins, pw 8, level 1 (8) and title
        // cell 40 leaves 134.
        const float w = writer.Doc.PageWidth - writer.Doc.LeftMargin - writer.Doc.RightMargin - pw -
                        static_cast<float>(entry.Level * 8) - (sw + 2);
        const float dot = static_cast<float>(writer.StringWidth(u".", 1));
        // A zero dot width would divide by zero, and a title wider than the line gives a negative
        // width; both give no dots.
        long long count = dot > 0 ? static_cast<long long>(w / dot) : 0;
        if (count < 0)
            count = 0;
        writer.CellImpl(w, writer.Doc.FontSize + 2,
                        std::u16string(static_cast<std::size_t>(count), u'.'), 0, 0, "R", 0, 0);
        writer.CellImpl(pw, writer.Doc.FontSize + 2, pageText, 0, 1, "R", 0, 0);
    }
    const int last = writer.Doc.CurrentPage;
    const int count = last - tocStart + 1;
    // A location outside 1 to tocStart leaves the contents where they were made.
    if (location < 1 || location >= tocStart)
        return;
    // The pages are rotated in three steps. For tocStart 10, last 11 and location 3, pages 3 to 9
    // move to 5 to 11 from the back, so no page is overwritten before it is moved, and the
    // contents fill 3 and 4.
    std::vector<Page> toc;
    for (int p = tocStart; p <= last; ++p)
        toc.push_back(std::move(writer.Pages[static_cast<std::size_t>(p - 1)]));
    for (int i = tocStart - 1; i >= location; --i)
        writer.Pages[static_cast<std::size_t>(i - 1 + count)] =
            std::move(writer.Pages[static_cast<std::size_t>(i - 1)]);
    for (int j = 0; j < count; ++j)
        writer.Pages[static_cast<std::size_t>(location - 1 + j)] =
            std::move(toc[static_cast<std::size_t>(j)]);
    // The last contents page is still open: what follows (its footer at the latest) belongs
    // on it, not on the page that now stands where it was made.
    writer.Doc.CurrentPage = location + count - 1;
}

// NumberingStarted stays set after StopPageNums; only NumberingOn is cleared there.
void Document::StartPageNums()
{
    Writer& writer = *writer_;
    writer.Doc.NumberingOn = 1;
    writer.Doc.NumberingStarted = 1;
}
void Document::StopPageNums()
{
    writer_->Doc.NumberingOn = 0;
}
int Document::GetNumPageNo()
{
    return writer_->Doc.NumberedPageCount;
}
int Document::GetNumberingFlag()
{
    return writer_->Doc.NumberingStarted;
}
void Document::SetNumberingFlag(int flag)
{
    writer_->Doc.NumberingStarted = flag;
}
int Document::GetNumberingOn()
{
    return writer_->Doc.NumberingOn;
}

} // namespace Pdf
