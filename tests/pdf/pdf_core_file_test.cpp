// The file structure: the smallest document byte for byte, object numbering, catalog, trailer,
// document information.

#include "pdf_core_test_support.h"

#include <filesystem>
#include <string_view>

using namespace PdfTest;
namespace fs = std::filesystem;

namespace {

// Checks the byte layout of the files the writer produces: a blank document compared byte for
// byte, a wholeness check against cut and altered copies, object numbering as fonts and pages are
// added, the catalog's display settings, and the information dictionary's UTF-16 entries. Each
// test drives the fixture's doc through Create, drawing calls and SaveChecked, then searches the
// returned bytes. The two helpers build the expected blank document. Utf16Be makes big-endian
// UTF-16 by putting a zero high byte before each character, which is right only for characters
// below 128.
std::string Utf16Be(std::string_view ascii)
{
    std::string out;
    for (char c : ascii) {
        // The zero high byte comes first because the text is big-endian.
        out.push_back('\0');
        out.push_back(c);
    }
    return out;
}

std::string SmallestDocument()
{
    // The producer value is a byte-order mark followed by UTF-16BE text, so it holds zero bytes
    // that a C string literal cannot carry; it is therefore built as a std::string and written
    // where the list reads "@producer".
    const std::string producer = "/Producer (\xFE\xFF" + Utf16Be("Tandrevo PDF 1.0.0.0") + ")";
    // The cross-reference offsets count bytes from the file start, with one newline per line. The
    // nine-byte header puts object 3 at 9, and object 3's seven lines (108 bytes) put object 4 at
    // 117. The stream's Length 11 covers "2 J\n0.57 w\n", and the empty line supplies the newline
    // before endstream. Editing any line shifts every later offset and the startxref value.
    const char* lines[] = {"%PDF-1.3",
                           "3 0 obj",
                           "<</Type /Page",
                           "/Parent 1 0 R",
                           "/MediaBox [0 0 595.28 841.89]",
                           "/Resources 2 0 R",
                           "/Contents 4 0 R>>",
                           "endobj",
                           "4 0 obj",
                           "<</Length 11>>",
                           "stream",
                           "2 J",
                           "0.57 w",
                           "",
                           "endstream",
                           "endobj",
                           "1 0 obj",
                           "<</Type /Pages",
                           "/Kids [3 0 R]",
                           "/Count 1",
                           ">>",
                           "endobj",
                           "2 0 obj",
                           "<<",
                           "/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]",
                           "/Font <<",
                           ">>",
                           ">>",
                           "endobj",
                           "5 0 obj",
                           "<<",
                           "@producer",
                           "/CreationDate (D:20240131154502)",
                           ">>",
                           "endobj",
                           "6 0 obj",
                           "<<",
                           "/Type /Catalog",
                           "/Pages 1 0 R",
                           "/OpenAction [3 0 R /FitH null]",
                           "/PageLayout /OneColumn",
                           ">>",
                           "endobj",
                           "xref",
                           "0 7",
                           "0000000000 65535 f ",
                           "0000000176 00000 n ",
                           "0000000232 00000 n ",
                           "0000000009 00000 n ",
                           "0000000117 00000 n ",
                           "0000000311 00000 n ",
                           "0000000420 00000 n ",
                           "trailer",
                           "<<",
                           "/Size 7",
                           "/Root 6 0 R",
                           "/Info 5 0 R",
                           ">>",
                           "startxref",
                           "523",
                           "%%EOF"};
    std::string out;
    for (const char* line : lines) {
        // Every line, the last one included, ends in a single newline.
        out += std::string_view(line) == "@producer" ? producer : line;
        out += '\n';
    }
    return out;
}

} // namespace

class PdfFile : public WriterTest {};

TEST_F(PdfFile, SmallestDocumentIsByteExact)
{
    // Empty orientation, unit and format arguments give the 595.28 by 841.89 MediaBox of the
    // expected text.
    ASSERT_TRUE(doc.Create("", "", ""));
    const std::string bytes = SaveChecked("smallest.pdf");
    EXPECT_EQ(bytes.size(), 738u);
    EXPECT_EQ(bytes, SmallestDocument());
}

// A file the writer finished is whole. Any part of it is not, nor the file with a byte changed
// in its table or the table's offset, with bytes after its end, with other line ends, a folder of
// its name or no file.
TEST_F(PdfFile, OnlyAFinishedFileIsWhole)
{
    ASSERT_TRUE(doc.Create("P", "mm", ""));
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 10);
    doc.Cell(40, 10, "Invoice 17", 0, 1, "", 0, 0);
    const std::string bytes = SaveChecked("whole.pdf");
    EXPECT_TRUE(Pdf::IsWholeFile(TempPath("whole.pdf")));

    const std::string path = TempPath("other.pdf");
    // Overwrites one scratch file with each candidate and checks it. The trunc flag matters
    // because a shorter candidate must not keep the tail of an earlier, longer one.
    const auto whole = [&](const std::string& content) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        return Pdf::IsWholeFile(path);
    };
    EXPECT_TRUE(whole(bytes));
    // Every proper prefix must be rejected, from the empty file up to one byte short.
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(whole(bytes.substr(0, length))) << length;

    // The 10 skips "startxref\n", leaving the position of the table offset's digits; stoul stops
    // at the newline that follows.
    const std::size_t startxref = bytes.rfind("startxref\n") + 10;
    const std::size_t table = std::stoul(bytes.substr(startxref));
    // The first in-use entry, object 1's, ends in " 00000 n \n"; one byte before that is the last
    // digit of its offset.
    const std::size_t firstObject = bytes.find(" 00000 n \n", table) - 1;
    // Raises one digit and turns 9 into 8, so the byte stays a digit and the file keeps its
    // length; only the number it spells changes.
    const auto changed = [&](std::size_t at) {
        std::string copy = bytes;
        copy[at] = copy[at] == '9' ? '8' : static_cast<char>(copy[at] + 1);
        return copy;
    };
    // Replacing each newline with CR LF moves every offset after the first line, so the table no
    // longer matches the file.
    std::string crlf;
    for (const char c : bytes)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // table + 7 is past "xref\n0 ", at the first digit of the entry count.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"the table's offset", changed(startxref)},
        {"an object's offset", changed(firstObject)},
        {"the table's size", changed(table + 7)},
        {"a byte after the end", bytes + "x"},
        {"other line ends", crlf},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(whole(c.content)) << c.name;

    // A directory with a PDF name and a path that does not exist must both give false.
    ASSERT_TRUE(fs::create_directory(TempPath("folder.pdf")));
    EXPECT_FALSE(Pdf::IsWholeFile(TempPath("folder.pdf")));
    EXPECT_FALSE(Pdf::IsWholeFile(TempPath("missing.pdf")));
}

TEST_F(PdfFile, CloseWithoutCreateGivesTheSmallestDocument)
{
    // Close on a document that was never created still finishes one, and the result equals the
    // blank file from Create and SaveChecked.
    doc.Close();
    const Pdf::Buffer& out = doc.Internals().Doc.OutputBuffer;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.Data), out.Length), SmallestDocument());
    doc.Close(); // a second Close changes nothing
    // 738 is the blank document's size, so the second Close appended nothing.
    EXPECT_EQ(doc.Internals().Doc.OutputBuffer.Length, 738);
}

TEST_F(PdfFile, OneFontComesBetweenRootAndResources)
{
    // Objects 1 and 2 go to the page tree and the resources, and the page takes 3 and 4. The first
    // font therefore becomes 5, which moves the information dictionary to 6 and the catalog to 7.
    // The font is written after the page tree and before the resources that name it as F1.
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 10);
    const std::string bytes = SaveChecked("font.pdf");
    const auto root = bytes.find("1 0 obj\n");
    const auto font = bytes.find("5 0 obj\n<</Type /Font\n/BaseFont /Helvetica\n/Subtype /Type1\n"
                                 "/Encoding /WinAnsiEncoding\n>>\nendobj\n");
    const auto resources = bytes.find("2 0 obj\n");
    ASSERT_NE(font, std::string::npos);
    EXPECT_LT(root, font);
    EXPECT_LT(font, resources);
    EXPECT_NE(bytes.find("/Font <<\n/F1 5 0 R\n>>\n"), std::string::npos);
    EXPECT_NE(bytes.find("6 0 obj\n<<\n/Producer"), std::string::npos);
    EXPECT_NE(bytes.find("7 0 obj\n<<\n/Type /Catalog"), std::string::npos);
    EXPECT_NE(bytes.find("xref\n0 8\n"), std::string::npos);
    EXPECT_NE(bytes.find("/Size 8\n/Root 7 0 R\n/Info 6 0 R\n"), std::string::npos);
}

TEST_F(PdfFile, PagesTakeTwoNumbersEachAndSecondDocumentStartsAgain)
{
    // Running the same expectations twice on one doc shows that a second Create starts object
    // numbering again from the same values.
    for (int round = 0; round < 2; ++round) {
        doc.Create("", "", "");
        doc.SetFont("Times", "B", 12);
        // Each page takes a page object and a content stream, so three pages use 3 to 8, the font
        // 9, the information 10 and the catalog 11.
        for (int i = 0; i < 3; ++i)
            doc.AddPage(i == 1 ? "L" : "", "");
        const std::string bytes = SaveChecked("pages" + std::to_string(round) + ".pdf");
        EXPECT_NE(bytes.find("/Kids [3 0 R 5 0 R 7 0 R]\n/Count 3\n"), std::string::npos);
        EXPECT_NE(bytes.find("8 0 obj\n<</Length"), std::string::npos);
        // Only the second page is "L", and its MediaBox swaps width and height.
        EXPECT_NE(bytes.find("/MediaBox [0 0 841.89 595.28]"), std::string::npos);
        EXPECT_NE(bytes.find("/BaseFont /Times-Bold"), std::string::npos);
        // every cross-reference entry is 20 bytes and points at its object line
        const auto xref = bytes.find("xref\n");
        const auto start = bytes.find("0000000000 65535 f \n", xref);
        ASSERT_NE(start, std::string::npos);
        // Entry n starts 20 × n bytes after the free entry 0. The compared length is the number's
        // digits plus the seven bytes of " 0 obj\n".
        for (int object = 1; object <= 11; ++object) {
            const std::string entry = bytes.substr(start + 20 * object, 20);
            ASSERT_EQ(entry.substr(10), " 00000 n \n");
            const auto offset = std::stoul(entry.substr(0, 10));
            EXPECT_EQ(bytes.compare(offset, std::to_string(object).size() + 7,
                                    std::to_string(object) + " 0 obj\n"),
                      0)
                << "object " << object;
        }
        // startxref must hold the exact offset of the "xref" keyword.
        EXPECT_NE(bytes.find("startxref\n" + std::to_string(xref) + "\n%%EOF\n"),
                  std::string::npos);
    }
}

TEST_F(PdfFile, DisplayModes)
{
    struct Case {
        int zoom;
        std::string layout;
        std::string expected;
        std::string absent;
    };
    // -1 writes /Fit and -3 writes /XYZ with zoom 1. A positive zoom is divided by 100 and written
    // with two decimals, so 150 gives 1.50. An unknown layout falls back to /OneColumn, and -4
    // writes /PageMode/FullScreen with no /OpenAction at all.
    const Case cases[] = {
        {-1, "/SinglePage", "/OpenAction [3 0 R /Fit]\n/PageLayout /SinglePage\n", ""},
        {-3, "/TwoColumnLeft",
         "/OpenAction [3 0 R /XYZ null null 1]\n/PageLayout "
         "/TwoColumnLeft\n",
         ""},
        {150, "/Nonsense", "/OpenAction [3 0 R /XYZ null null 1.50]\n/PageLayout /OneColumn\n", ""},
        {-4, "/OneColumn", "/PageMode/FullScreen\n/PageLayout /OneColumn\n", "/OpenAction"},
    };
    int n = 0;
    for (const Case& c : cases) {
        doc.Create("", "", "");
        doc.SetDisplayMode(c.zoom, c.layout);
        const std::string bytes = SaveChecked("zoom" + std::to_string(n++) + ".pdf");
        EXPECT_NE(bytes.find(c.expected), std::string::npos) << c.zoom;
        // Only the full-screen case names a key that must be missing.
        if (!c.absent.empty()) {
            EXPECT_EQ(bytes.find(c.absent), std::string::npos);
        }
    }
}

TEST_F(PdfFile, InformationEntriesAreUtf16WithEscapedBytes)
{
    doc.Create("", "", "");
    // Parentheses are escaped after the conversion, so each backslash sits between the zero high
    // byte and its parenthesis.
    doc.SetTitle("A(B)");
    // A value made only of spaces leaves its entry out of the dictionary.
    doc.SetSubject("   ");
    doc.SetAuthor("Jürgen Müßig");
    doc.SetKeywords("€");
    doc.SetCreator("Tandrevo");
    const std::string bytes = SaveChecked("info.pdf");
    // The length 20 is passed because the expected bytes contain zeros that would end a C string:
    // 8 for "/Title (", 2 for the mark, then 2, 3, 2 and 3 for A, (, B and ).
    EXPECT_NE(bytes.find(std::string("/Title (\xFE\xFF\0A\0\\(\0B\0\\)", 20) + ")\n"),
              std::string::npos);
    EXPECT_EQ(bytes.find("/Subject"), std::string::npos);
    // A Latin-1 character becomes a zero byte followed by its code, here 0xFC.
    EXPECT_NE(bytes.find("/Author (\xFE\xFF" + std::string("\0J\0\xFC", 4)), std::string::npos);
    // The euro sign is written as its UTF-16 unit 0x20AC.
    EXPECT_NE(bytes.find("/Keywords (\xFE\xFF\x20\xAC)\n"), std::string::npos);
    // The entries must appear in this order, with the producer first and the creation date last.
    const auto producer = bytes.find("/Producer");
    const auto title = bytes.find("/Title");
    const auto author = bytes.find("/Author");
    const auto keywords = bytes.find("/Keywords");
    const auto creator = bytes.find("/Creator");
    const auto date = bytes.find("/CreationDate (D:20240131154502)\n");
    EXPECT_LT(producer, title);
    EXPECT_LT(title, author);
    EXPECT_LT(author, keywords);
    EXPECT_LT(keywords, creator);
    EXPECT_LT(creator, date);

    QString info;
    // An outside reader must decode the UTF-16 values back to the original texts, escaped
    // parentheses included.
    TestSupport::Run("pdfinfo", {QString::fromStdString(TempPath("info.pdf"))}, &info);
    EXPECT_TRUE(info.contains("Title:           A(B)")) << info;
    EXPECT_TRUE(info.contains("Author:          Jürgen Müßig")) << info;
    EXPECT_TRUE(info.contains("Keywords:        €")) << info;
}

TEST_F(PdfFile, InformationTextsAreCopiedAndKeptAcrossDocuments)
{
    doc.Create("", "", "");
    {
        // Changing the caller's string after SetTitle, and then letting it go out of scope, must
        // not alter the title, so the setter keeps its own copy.
        std::string title = "Invoice";
        doc.SetTitle(title);
        title = "changed";
    }
    SaveChecked("first.pdf");
    // The second Create does not clear the title, so it is still written into the next document.
    doc.Create("", "", "");
    const std::string bytes = SaveChecked("second.pdf");
    EXPECT_NE(bytes.find("/Title (\xFE\xFF" + Utf16Be("Invoice") + ")"), std::string::npos);
}
