// Links, annotations, attached files, outlines, contents, page numbering, scripts and viewer
// preferences, checked by independent readers.

#include "pdf/pdf_extras_fixtures.h"
#include "pdf_core_test_support.h"
#include "support/local_zone.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace PdfTest;

namespace {

// Runs an outside program and hands back what it printed as a std::string. Whatever
// TestSupport::Run returns is ignored, so callers judge the tool only by the text it printed.
std::string Tool(const QString& program, const QStringList& arguments)
{
    QString output;
    TestSupport::Run(program, arguments, &output);
    return output.toStdString();
}

// Builds "qpdf --json --json-key=K ... path" with one key argument per entry and parses the
// printed text. Text that is not a JSON object gives an empty QJsonObject, so later lookups come
// back empty and the expectations fail without crashing.
QJsonObject QpdfJson(const std::string& path, const QStringList& keys)
{
    QStringList arguments = {"--json"};
    for (const QString& key : keys)
        arguments << "--json-key=" + key;
    arguments << QString::fromStdString(path);
    QString output;
    TestSupport::Run("qpdf", arguments, &output);
    return QJsonDocument::fromJson(output.toUtf8()).object();
}

// The dictionary of object "n 0 R" in qpdf's JSON.
QJsonObject Object(const QJsonObject& json, int n)
{
    // The "qpdf" key holds an array whose second element maps "obj:N 0 R" to an object with a
    // "value" dictionary. Any missing step yields an empty object, so an unknown number reads as a
    // dictionary with no keys.
    return json["qpdf"]
        .toArray()[1]
        .toObject()[QString("obj:%1 0 R").arg(n)]
        .toObject()["value"]
        .toObject();
}

// Counts non-overlapping hits: after each hit the search resumes past the hit's end, so "aa" is
// found once in "aaa".
int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

// Reads the bytes held in the document's output buffer, for tests that call Close and never save
// to a file.
std::string Written(Pdf::Document& doc)
{
    return std::string(reinterpret_cast<const char*>(doc.Internals().Doc.OutputBuffer.Data),
                       static_cast<std::size_t>(doc.Internals().Doc.OutputBuffer.Length));
}

// The tests below save with SaveChecked(name) and then read TempPath(name), so the two calls must
// be given the same name.
class PdfLinks : public WriterTest {};

TEST_F(PdfLinks, InternalLinksUseTheTargetPageAndRefuseAMissingOne)
{
    doc.Create("P", "pt", "");
    doc.AddPage("", "");
    // AddLink hands out ids in call order starting at 1, which is why the third id is 3.
    const int toLandscape = doc.AddLink();
    const int toNowhere = doc.AddLink();
    const int toWeb = doc.AddLink();
    EXPECT_EQ(toWeb, 3);
    doc.Link(10, 10, 100, 20, toLandscape);
    doc.Link(10, 40, 100, 20, toNowhere);
    doc.Link(10, 70, 100, 20, toWeb);
    doc.SetLink(toNowhere, 0, 7, "");
    doc.SetLink(toWeb, 0, -1, "https://example.org/a(b)");
    doc.AddPage("L", "");
    // This is set after page 2 exists, and page -1 takes that current page. A URL made only of
    // spaces still leaves the link internal, so it is written as a /Dest.
    doc.SetLink(toLandscape, 100, -1, "   ");
    const std::string path = TempPath("links.pdf");
    const std::string bytes = SaveChecked("links.pdf");
    // Page 2 is landscape: 595.28 high, the link lands 100 pt below its top.
    EXPECT_NE(bytes.find("/Dest [5 0 R /XYZ 0 495.28 null]>>"), std::string::npos);
    // Two links survive: the one to page 2 and the web link.
    EXPECT_EQ(Count(bytes, "/Subtype /Link"), 2);
    EXPECT_NE(bytes.find("/URI (https://example.org/a\\(b\\))"), std::string::npos);
    // qpdf has to find both pages, which shows the saved file can be read.
    const QJsonObject json = QpdfJson(path, {"pages"});
    EXPECT_EQ(json["pages"].toArray().size(), 2);
}

TEST_F(PdfLinks, NotesAndPopupsCarryUnicodeTextsAndLocalDates)
{
    // A note's date is its local time with the local zone's offset from universal time. The
    // zones keep one offset all year, so the offset of the day the test runs is the note's.
    struct Case {
        const char* zone;
        const char* offset;
    };
    // Universal time is written as "Z". Other zones are written as a sign, hours and minutes, each
    // followed by an apostrophe.
    const Case cases[] = {
        {"Etc/UTC", "Z"}, {"Asia/Kolkata", "+05'30'"}, {"Pacific/Marquesas", "-09'30'"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        const TestSupport::LocalZone zone(c.zone);
        // Create is called again on each pass, so every zone starts from a new document in the
        // same doc object.
        doc.Create("P", "mm", "");
        doc.AddPage("", "");
        const int note = doc.AddLink();
        const int popup = doc.AddLink();
        doc.Link(20, 20, 10, 10, note);
        doc.Link(20, 50, 10, 10, popup);
        // 15 March 2024 10:20:30 local time.
        const std::int64_t date = 1710498030;
        doc.AddNoteAnnotation(note, -1, -1, "Zažívání ŁŽ€ (note)", "Łukasz", date, "help", 0);
        doc.AddPopupNoteAnnotation(popup, -1, -1, "Plain", "Title", 60, 30, date, "Pin", 4);
        EXPECT_EQ(doc.Internals().Annotations[0].Text1, "Help");
        EXPECT_EQ(doc.Internals().Annotations[1].Text1, "Note");
        const std::string path = TempPath("notes.pdf");
        const std::string bytes = SaveChecked("notes.pdf");
        // Both annotations carry the same local timestamp with this zone's suffix, so exactly two
        // /M entries match.
        EXPECT_EQ(Count(bytes, "/M (D:20240315102030" + std::string(c.offset) + ")"), 2);
        // The popup pair comes first (3, 4); the page follows at 5.
        const QJsonObject json = QpdfJson(path, {"qpdf"});
        // Object 4 is the popup note's /Text annotation, and its /Popup entry points back to
        // object 3.
        const QJsonObject text = Object(json, 4);
        EXPECT_EQ(text["/Subtype"].toString(), "/Text");
        EXPECT_EQ(text["/Popup"].toString(), "3 0 R");
        const QJsonObject page = Object(json, 5);
        const QJsonArray annots = page["/Annots"].toArray();
        // The page lists three annotations: the plain note first, then the two popup objects. The
        // "u:" prefix in qpdf's JSON marks strings written as Unicode, which the Ł, ž and € need.
        ASSERT_EQ(annots.size(), 3);
        const QJsonObject first = annots[0].toObject();
        EXPECT_EQ(first["/T"].toString(), QString::fromUtf8("u:Łukasz"));
        EXPECT_EQ(first["/Contents"].toString(), QString::fromUtf8("u:Zažívání ŁŽ€ (note)"));
        EXPECT_EQ(first["/Name"].toString(), "/Help");
    }
}

TEST_F(PdfLinks, AttachedFilesAreListedSortedAndDatedInLocalTime)
{
    // Berlin is at +01'00' or +02'00' all year, so no date can end in "Z)" and every offset ends
    // in "'00')".
    const TestSupport::LocalZone berlin("Europe/Berlin");
    const std::string zebra = TempPath("zebra.txt");
    const std::string apple = TempPath("apple(1).txt");
    PdfFixtures::WriteFile(zebra, {'z', 'e', 'b', 'r', 'a'});
    PdfFixtures::WriteFile(apple, PdfFixtures::Bytes(300, 0));
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    // AttachFile returns the count of attachments after the call, 1 then 2. A file that cannot be
    // read returns 0.
    EXPECT_EQ(doc.AttachFile(zebra, "Stripes"), 1);
    EXPECT_EQ(doc.AttachFile(apple, "Owoc: jabłko"), 2);
    // The error code is cleared first, so the 17 checked below can only come from the failed
    // attachment.
    doc.SetErrorCode(0);
    EXPECT_EQ(doc.AttachFile(TempPath("none.txt"), "x"), 0);
    EXPECT_EQ(doc.GetErrorCode(), 17);
    // The stored file name already has its parentheses escaped for a PDF literal string.
    EXPECT_EQ(doc.Internals().EmbeddedFiles[1].FileName, "apple\\(1\\).txt");
    const int clip = doc.AddLink();
    doc.Link(20, 20, 10, 10, clip);
    // The second argument picks attachment 1 (zebra). That is why the annotation's /FS must name
    // object 3, the object the name tree gives for zebra.txt.
    doc.AddFileAnnotation(clip, 1, -1, -1, "See the file", "Zebra", 5, 8, 0, "paperclip", 0);
    const std::string path = TempPath("attached.pdf");
    const std::string bytes = SaveChecked("attached.pdf");
    // The name tree is sorted by file name. So apple (object 5) comes before zebra (object 3),
    // although apple was attached second.
    EXPECT_NE(bytes.find("/Names [\n(apple\\(1\\).txt) 5 0 R\n(zebra.txt) 3 0 R\n]"),
              std::string::npos);
    EXPECT_NE(bytes.find("/Limits [\n(apple\\(1\\).txt)\n(zebra.txt)\n]"), std::string::npos);
    EXPECT_EQ(bytes.find("Z)"), std::string::npos); // Berlin is never universal time
    EXPECT_TRUE(bytes.find("'00')") != std::string::npos);
    EXPECT_NE(bytes.find("/Subtype /FileAttachment /FS 3 0 R"), std::string::npos);
    // Object 5 is apple's file specification. Its Polish description has to be stored as a Unicode
    // string.
    const QJsonObject spec = Object(QpdfJson(path, {"qpdf"}), 5);
    EXPECT_EQ(spec["/Desc"].toString(), QString::fromUtf8("u:Owoc: jabłko"));
    const std::string list = Tool("pdfdetach", {"-list", QString::fromStdString(path)});
    // The name tree in sorted order, then the file the annotation names.
    EXPECT_NE(list.find("1: apple(1).txt\n2: zebra.txt\n"), std::string::npos) << list;
    // Saving zebra.txt by name has to give back its exact five bytes.
    const std::string out = TempPath("saved-zebra.txt");
    Tool("pdfdetach", {"-savefile", "zebra.txt", "-o", QString::fromStdString(out),
                       QString::fromStdString(path)});
    EXPECT_EQ(ReadFile(out), "zebra");
}

TEST_F(PdfLinks, TwoDocumentsAliveEachKeepTheNamesOfTheirOwnAttachments)
{
    struct Attachment {
        std::string name;
        std::string description;
    };
    const Attachment first{"Befund-Ω.txt", "Erstbefund Ω"};
    const Attachment second{"Überweisung-Ψ.txt", "Überweisung Ψ"};
    // A second live Document with the same fixed clock, so both documents hold attachment lists at
    // the same time.
    Pdf::Document other;
    other.SetClock(&FixedClock);
    doc.Create("P", "mm", "");
    other.Create("P", "mm", "");
    doc.AddPage("", "");
    other.AddPage("", "");
    PdfFixtures::WriteFile(TempPath(first.name), {'1'});
    PdfFixtures::WriteFile(TempPath(second.name), {'2'});
    // Each attaches before the other saves, so both lists are alive at once.
    EXPECT_EQ(doc.AttachFile(TempPath(first.name), first.description), 1);
    // Each document counts its own attachments, so both return 1.
    EXPECT_EQ(other.AttachFile(TempPath(second.name), second.description), 1);
    const std::string firstPath = TempPath("first-attached.pdf");
    SaveChecked("first-attached.pdf");
    const std::string secondPath = TempPath("second-attached.pdf");
    // The second document is saved and checked by hand here, because SaveChecked only works on
    // doc. FreeOutput then releases that document's output buffer.
    other.Save(secondPath);
    ASSERT_EQ(other.GetErrorCode(), 0) << other.GetErrorMessage();
    EXPECT_EQ(QpdfCheck(secondPath), 0);
    other.FreeOutput();
    for (const auto& [path, attachment] :
         {std::pair{firstPath, first}, std::pair{secondPath, second}}) {
        // The attached file's /Filespec dictionary is the first object after the page's two.
        const QJsonObject spec = Object(QpdfJson(path, {"qpdf"}), 3);
        EXPECT_EQ(spec["/UF"].toString(), "u:" + QString::fromStdString(attachment.name)) << path;
        EXPECT_EQ(spec["/Desc"].toString(), "u:" + QString::fromStdString(attachment.description))
            << path;
        EXPECT_NE(Tool("pdfdetach", {"-list", QString::fromStdString(path)})
                      .find("1: " + attachment.name + "\n"),
                  std::string::npos)
            << path;
    }
}

class PdfOutlines : public WriterTest {};

TEST_F(PdfOutlines, BookmarksFormATreeWithUnicodeTitles)
{
    doc.Create("P", "mm", "");
    doc.Bookmark("Before any page", 0, 0);
    doc.AddPage("", "");
    doc.Bookmark("Chapter Ł", 0, -1);
    // With y -1 the bookmark takes the current position, so "Section" marks y 100 on page 1.
    doc.SetY(100);
    doc.Bookmark("Section", 1, -1);
    doc.AddPage("", "");
    doc.Bookmark("Chapter 2", 0, 20);
    const std::string path = TempPath("outlines.pdf");
    const std::string bytes = SaveChecked("outlines.pdf");
    // Adding bookmarks must put exactly one /PageMode entry in the file.
    EXPECT_EQ(Count(bytes, "/PageMode"), 1);
    const QJsonObject json = QpdfJson(path, {"outlines"});
    const QJsonArray top = json["outlines"].toArray();
    // Three top-level entries are expected. "Section", at level 1, is nested under "Chapter Ł" and
    // is not a fourth top-level entry.
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0].toObject()["destpageposfrom1"].toInt(), 1);
    EXPECT_EQ(top[1].toObject()["title"].toString(), QString::fromUtf8("Chapter Ł"));
    const QJsonArray kids = top[1].toObject()["kids"].toArray();
    ASSERT_EQ(kids.size(), 1);
    EXPECT_EQ(kids[0].toObject()["title"].toString(), "Section");
    EXPECT_EQ(top[2].toObject()["destpageposfrom1"].toInt(), 2);
}

TEST_F(PdfOutlines, ALevelGapOrANegativeLevelSetsTheBookmarkError)
{
    // Each list breaks the rules once: a jump from level 0 to level 2, a first level of -1, or -3
    // in the middle of the list.
    for (const std::vector<int>& levels :
         {std::vector<int>{0, 2}, std::vector<int>{-1}, std::vector<int>{0, 1, -3, 0}}) {
        doc.Create("P", "mm", "");
        doc.AddPage("", "");
        for (int level : levels)
            doc.Bookmark("Level " + std::to_string(level), level, -1);
        // Close writes the document without saving it to a file. The bookmark error is expected,
        // yet every bookmark, including the bad one, is still written with a /Title.
        doc.Close();
        EXPECT_EQ(doc.GetErrorCode(), 19) << levels.size();
        EXPECT_EQ(Count(Written(doc), "/Title "), static_cast<int>(levels.size()));
    }
}

TEST_F(PdfOutlines, ContentsPagesMoveToTheirPlaceAndCountNumberedPages)
{
    doc.Create("P", "mm", "");
    doc.SetFont("Helvetica", "", 12);
    doc.AddPage("", ""); // cover, not counted
    doc.Cell(0, 10, "Cover", 0, 1, "", 0, 0);
    // Page numbering starts after the cover, so the cover is not counted.
    doc.StartPageNums();
    for (int i = 1; i <= 3; ++i) {
        doc.AddPage("", "");
        // Part 2 is an entry one level deeper than the other two.
        doc.AddTocEntry("Part " + std::to_string(i), i == 2 ? 1 : 0);
        doc.Cell(0, 10, "Body " + std::to_string(i), 0, 1, "", 0, 0);
    }
    EXPECT_EQ(doc.GetNumPageNo(), 4);
    // The contents are placed at page 2. After this, numbering is reported as off.
    doc.InsertToc(2, 16, 11, "Times", "Contents");
    EXPECT_EQ(doc.GetNumberingOn(), 0);
    const std::string path = TempPath("toc.pdf");
    SaveChecked("toc.pdf");
    // Page 2 must hold the heading, the last entry and its dot leader. Body 1 has to be pushed
    // from page 2 to page 3.
    const std::string page2 = PdfToText(path, {"-f", "2", "-l", "2"});
    EXPECT_NE(page2.find("Contents"), std::string::npos) << page2;
    EXPECT_NE(page2.find("Part 3"), std::string::npos) << page2;
    EXPECT_NE(page2.find("....."), std::string::npos) << page2;
    EXPECT_NE(PdfToText(path, {"-f", "3", "-l", "3"}).find("Body 1"), std::string::npos);
}

TEST_F(PdfOutlines, EveryPageKeepsOneFooterWhenTheContentsMoveForward)
{
    doc.Create("P", "mm", "");
    // The footer prints PageNo() on every page it draws. Moving the contents page must give each
    // page exactly one footer, neither lost nor repeated.
    doc.SetFooterProc(
        [&](std::intptr_t) {
            doc.SetY(-15);
            doc.SetFont("Helvetica", "I", 8);
            doc.Cell(0, 10, "Folio " + std::to_string(doc.PageNo()), 0, 0, "C", 0, 0);
        },
        0);
    doc.SetFont("Helvetica", "", 12);
    for (int i = 1; i <= 3; ++i) {
        doc.AddPage("", "");
        doc.AddTocEntry("Part " + std::to_string(i), 0);
        doc.Cell(0, 10, "Body " + std::to_string(i), 0, 1, "", 0, 0);
    }
    // The contents go to the front, ahead of three body pages, which makes four pages.
    doc.InsertToc(1, 16, 11, "Times", "Contents");
    const std::string path = TempPath("toc-footers.pdf");
    SaveChecked("toc-footers.pdf");
    const std::string contents = PdfToText(path, {"-f", "1", "-l", "1"});
    EXPECT_NE(contents.find("Contents"), std::string::npos) << contents;
    EXPECT_NE(contents.find("Folio 1"), std::string::npos) << contents;
    // One "Folio" per page on all four pages. Body 3 is then expected on page 4, one page later
    // than where it was written.
    for (int page = 1; page <= 4; ++page) {
        const std::string text =
            PdfToText(path, {"-f", QString::number(page), "-l", QString::number(page)});
        EXPECT_EQ(Count(text, "Folio"), 1) << page << ": " << text;
    }
    EXPECT_NE(PdfToText(path, {"-f", "4", "-l", "4"}).find("Body 3"), std::string::npos);
}

class PdfScripts : public WriterTest {};

TEST_F(PdfScripts, ScriptIsShownByTheReader)
{
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    doc.SetJavaScript("app.alert('Grüße (1)');");
    const std::string path = TempPath("script.pdf");
    const std::string bytes = SaveChecked("script.pdf");
    // ü and ß are written as the octal escapes \374 and \337, their Latin-1 codes, and the
    // parentheses are escaped too.
    EXPECT_NE(bytes.find("/JS (app.alert\\('Gr\\374\\337e \\(1\\)'\\);)"), std::string::npos);
    const std::string js = Tool("pdfinfo", {"-js", QString::fromStdString(path)});
    // pdfinfo has to show the script with its original characters restored.
    EXPECT_NE(js.find("app.alert('Grüße (1)');"), std::string::npos) << js;
}

TEST_F(PdfScripts, FileScriptWithAttachmentsAndPreferencesWritesEachKeyOnce)
{
    const std::string script = TempPath("script.js");
    PdfFixtures::WriteFile(script, {'v', 'a', 'r', ' ', 'x', '=', '1', ';', 0xE9, '\n'});
    const std::string data = TempPath("data.txt");
    PdfFixtures::WriteFile(data, {'1', '2', '3'});
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    EXPECT_TRUE(doc.IncludeJavaScriptFile(script));
    // A missing script file makes IncludeJavaScriptFile return false.
    EXPECT_FALSE(doc.IncludeJavaScriptFile(TempPath("missing.js")));
    EXPECT_EQ(doc.AttachFile(data, "Numbers"), 1);
    doc.Bookmark("Start", 0, -1);
    // The preferences are set straight on the document's internals, with three names separated by
    // spaces.
    doc.Internals().Doc.ViewerPreferences = "FitWindow HideToolbar FullScreen";
    const std::string path = TempPath("combined.pdf");
    const std::string bytes = SaveChecked("combined.pdf");
    // rfind takes the last catalog in the file. The substring runs up to that catalog's endobj.
    const std::size_t catalog = bytes.rfind("/Type /Catalog");
    const std::string dictionary = bytes.substr(catalog, bytes.find("endobj", catalog) - catalog);
    EXPECT_EQ(Count(dictionary, "/Names"), 1) << dictionary;
    EXPECT_EQ(Count(dictionary, "/PageMode"), 1) << dictionary;
    EXPECT_NE(dictionary.find("/ViewerPreferences<<\n/HideToolbar true\n/FitWindow true\n"
                              "/NonFullScreenPageMode /UseOutlines\n>>"),
              std::string::npos)
        << dictionary;
    EXPECT_NE(Tool("pdfinfo", {"-js", QString::fromStdString(path)}).find("var x=1;é"),
              std::string::npos);
    EXPECT_NE(Tool("pdfdetach", {"-list", QString::fromStdString(path)}).find("data.txt"),
              std::string::npos);
}

class PdfAscii85 : public WriterTest {};

TEST_F(PdfAscii85, PublicDecoderKeepsToTheRoomGiven)
{
    // sizeof text - 1 drops the terminating NUL.
    const unsigned char text[] = "87cURD]i,\"Ebo80~>";
    unsigned char out[16] = {};
    // count is read and written: it gives the room in out, and on success it becomes the number of
    // bytes written. "Hello World!" needs 12 bytes, so a room of 5 fails with -6 and a room of 16
    // succeeds.
    std::int64_t count = 5;
    EXPECT_EQ(Pdf::Ascii85Decode(text, sizeof text - 1, out, &count), -6);
    count = sizeof out;
    ASSERT_EQ(Pdf::Ascii85Decode(text, sizeof text - 1, out, &count), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<std::size_t>(count)),
              "Hello World!");
}

} // namespace
