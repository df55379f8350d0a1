// Embedded TrueType fonts, pictures and metafiles, checked by independent readers.

#include "pdf/pdf_extras_fixtures.h"
#include "pdf_core_test_support.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <regex>
#include <vector>

using namespace PdfTest;

namespace {

// Runs a reader and returns what it printed; its exit code is ignored.
std::string Tool(const QString& program, const QStringList& arguments)
{
    QString output;
    TestSupport::Run(program, arguments, &output);
    return output.toStdString();
}

// Writes the bytes under the test home folder and returns the path, so readers and the writer see
// the same file.
std::string Write(const std::string& name, const PdfFixtures::Bytes& bytes)
{
    const std::string path = TempPath(name);
    PdfFixtures::WriteFile(path, bytes);
    return path;
}

// pdftotext writes its numbers with a decimal point, whatever the locale of the reader.
double Number(const std::string& text)
{
    double value = 0;
    // The whole string must parse: a trailing character or an empty string fails the expectation.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

int Count(const std::string& text, const std::string& what)
{
    int n = 0;
    // Counts matches that do not overlap: "aa" occurs once in "aaa".
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size())
        ++n;
    return n;
}

class PdfTrueType : public WriterTest {};

TEST_F(PdfTrueType, EmbedsDejaVuSansAndShowsItsText)
{
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    // A family that is not one of the standard fonts, selected by its family name.
    doc.SetFont("DejaVu Sans", "", 14);
    doc.Cell(0, 10, "Łódź ŁŽ€ naïve", 0, 1, "", 0, 0);
    doc.SetFont("DejaVu Sans", "B", 14);
    doc.Cell(0, 10, "Bold ŁŽ€", 0, 1, "", 0, 0);
    // Regular and bold give two font entries, each with a file of its own.
    ASSERT_EQ(doc.Internals().Fonts.size(), 2u);
    EXPECT_EQ(doc.Internals().Fonts[0].Kind, 1);
    EXPECT_EQ(doc.Internals().Fonts[0].Name, "DejaVu Sans");
    EXPECT_EQ(doc.Internals().Fonts[0].IsUnicode, 1);
    EXPECT_EQ(doc.Internals().Fonts[1].StemV, 120);
    ASSERT_EQ(doc.Internals().FontFiles.size(), 2u);
    EXPECT_EQ(doc.Internals().FontFiles[1].Flags, 256);
    const std::string path = TempPath("dejavu.pdf");
    const std::string bytes = SaveChecked("dejavu.pdf");
    // The space in the name is written as #20; the name carries the -UCS suffix.
    EXPECT_NE(bytes.find("/BaseFont /DejaVu#20Sans-UCS"), std::string::npos);
    EXPECT_NE(bytes.find("/Filter /ASCII85Decode"), std::string::npos);
    // Each style's descriptor names its own file.
    EXPECT_EQ(Count(bytes, "/FontFile2 "), 2);
    const auto first = bytes.find("/FontFile2 ");
    const auto second = bytes.find("/FontFile2 ", first + 1);
    // The 16 bytes after each /FontFile2 include the start of the referenced object number, so
    // differing text means different file objects.
    EXPECT_NE(bytes.substr(first, 16), bytes.substr(second, 16));

    const std::string fonts = Tool("pdffonts", {QString::fromStdString(path)});
    EXPECT_EQ(Count(fonts, "DejaVu"), 2) << fonts;
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
    // The two spaces-padded columns are the encoding and the embedded flag as pdffonts lays them
    // out.
    EXPECT_EQ(Count(fonts, "Identity-H       yes"), 2) << fonts; // both embedded
    const std::string text = PdfToText(path);
    // Text outside Latin-1 and the euro sign survive the round trip through the embedded font.
    EXPECT_NE(text.find("Łódź ŁŽ€ naïve"), std::string::npos) << text;
    EXPECT_NE(text.find("Bold ŁŽ€"), std::string::npos) << text;
}

TEST_F(PdfTrueType, AnUnderlinedSelectionReusesTheRegularFile)
{
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    doc.SetFont("DejaVu Sans", "", 12);
    // Adding underline to the same family and size creates neither a new font entry nor a new
    // file.
    doc.SetFont("DejaVu Sans", "U", 12);
    doc.Cell(0, 10, "underlined", 0, 1, "", 0, 0);
    EXPECT_EQ(doc.Internals().Fonts.size(), 1u);
    EXPECT_EQ(doc.Internals().FontFiles.size(), 1u);
    SaveChecked("underline.pdf");
}

// Copies of DejaVu Sans, each broken in one way and given a family name of its own, that the
// writer finds through fontconfig like any installed font.
class PdfRefusedFonts : public WriterTest {
protected:
    using Bytes = PdfFixtures::Bytes;

    void SetUp() override
    {
        WriterTest::SetUp();
        folder = TempPath("refused-fonts");
        // The cache folder lives inside the private folder, so fontconfig's cache of these test
        // fonts stays out of the user's.
        QDir().mkpath(QString::fromStdString(folder + "/cache"));
        const std::string config = folder + "/fonts.conf";
        // fontconfig reads the file as XML: the folder's path may hold an "&".
        const std::string written = QString::fromStdString(folder).toHtmlEscaped().toStdString();
        const std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig><dir>" + written +
                                "</dir><cachedir>" + written + "/cache</cachedir></fontconfig>\n";
        PdfFixtures::WriteFile(config, Bytes(xml.begin(), xml.end()));
        // Points fontconfig at a configuration listing only this folder. It takes effect when
        // fontconfig is reinitialised, which the test does after writing the fonts.
        qputenv("FONTCONFIG_FILE", QByteArray::fromStdString(config));
    }
    void TearDown() override
    {
        qunsetenv("FONTCONFIG_FILE");
        // Reinitialising after the variable is gone lets later tests find the system's fonts
        // again.
        FcInitReinitialize();
        WriterTest::TearDown();
    }

    struct Table {
        std::size_t record = 0, offset = 0, length = 0;
    };
    static Table Find(const Bytes& font, const char* tag)
    {
        // Reads the table count from bytes 4-5, then scans the 16-byte records that follow the
        // 12-byte header.
        const std::size_t count = (font[4] << 8) | font[5];
        for (std::size_t i = 0; i < count; ++i) {
            // Gives back the record's own position, plus the offset and length stored at +8 and
            // +12.
            const std::size_t at = 12 + 16 * i;
            if (std::memcmp(&font[at], tag, 4) == 0)
                return {at, Be32At(font, at + 8), Be32At(font, at + 12)};
        }
        ADD_FAILURE() << "no table " << tag;
        return {};
    }
    static std::uint32_t Be32At(const Bytes& b, std::size_t at)
    {
        return (std::uint32_t(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3];
    }
    static void PutBe16(Bytes& b, std::size_t at, unsigned v)
    {
        b[at] = std::uint8_t(v >> 8);
        b[at + 1] = std::uint8_t(v);
    }
    static void PutBe32(Bytes& b, std::size_t at, std::uint32_t v)
    {
        PutBe16(b, at, v >> 16);
        PutBe16(b, at + 2, v & 0xFFFF);
    }
    // The family name "DejaVu Sans" replaced by another of the same length in the name table.
    static Bytes Renamed(Bytes font, const std::string& family)
    {
        // The bytes are overwritten in place with nothing shifted, so the new family must be
        // exactly as long as "DejaVu Sans". The search is limited to the name table.
        const Table name = Find(font, "name");
        auto replace = [&](const std::string& from, const std::string& to) {
            auto begin = font.begin() + static_cast<std::ptrdiff_t>(name.offset);
            auto end = begin + static_cast<std::ptrdiff_t>(name.length);
            // After each copy the search resumes just past the replaced bytes, so every occurrence
            // is changed.
            for (auto at = std::search(begin, end, from.begin(), from.end()); at != end;
                 at = std::search(at, end, from.begin(), from.end()))
                at = std::copy(to.begin(), to.end(), at);
        };
        // Puts a zero before each ASCII character, so the pattern matches names stored as
        // big-endian UTF-16.
        auto utf16 = [&](const std::string& text) {
            std::string wide;
            for (char c : text)
                wide += std::string{'\0', c};
            return wide;
        };
        // Both the single-byte and the UTF-16 copies of the name are replaced.
        replace("DejaVu Sans", family);
        replace(utf16("DejaVu Sans"), utf16(family));
        return font;
    }

    std::string folder;
};

TEST_F(PdfRefusedFonts, AreNotAddedAndTheTextKeepsRealWidths)
{
    const Bytes good = PdfFixtures::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // A file this small would not be the font the damage below expects.
    ASSERT_GT(good.size(), 100000u);
    struct Case {
        const char* family; // 11 characters, as long as "DejaVu Sans"
        std::function<void(Bytes&)> damage;
    };
    const std::vector<Case> cases = {
        {"Broken Mtx1", // more metrics than glyphs
         [&](Bytes& f) {
             // Sets the long-metric count in hhea to one more than maxp's glyph count.
             const std::size_t glyphs =
                 (f[Find(f, "maxp").offset + 4] << 8) | f[Find(f, "maxp").offset + 5];
             PutBe16(f, Find(f, "hhea").offset + 34, unsigned(glyphs + 1));
         }},
        {"Broken Tbl2", // a table past the end of the file
         [&](Bytes& f) { PutBe32(f, Find(f, "kern").record + 8, std::uint32_t(f.size() + 100)); }},
        {"Broken Cmp3", // every character map past the end of its table
         [&](Bytes& f) {
             // Each encoding record's subtable offset, at +4 inside its 8-byte record, is set 10
             // bytes past the end of cmap.
             const Table cmap = Find(f, "cmap");
             const std::size_t maps = (f[cmap.offset + 2] << 8) | f[cmap.offset + 3];
             for (std::size_t i = 0; i < maps; ++i)
                 PutBe32(f, cmap.offset + 4 + 8 * i + 4, std::uint32_t(cmap.length + 10));
         }},
        {"Broken Cut4", [&](Bytes& f) { f.resize(f.size() - 1000); }}, // truncated
    };
    // The intact copy sits in the same folder, so "DejaVu Sans" resolves through this private
    // configuration too.
    PdfFixtures::WriteFile(folder + "/DejaVuSans.ttf", good);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Bytes font = Renamed(good, cases[i].family);
        cases[i].damage(font);
        // Every damaged copy carries a family of its own, so each SetFont below reaches exactly
        // one file.
        PdfFixtures::WriteFile(folder + "/broken" + std::to_string(i) + ".ttf", font);
    }
    // Rescans the folder under the new configuration.
    ASSERT_TRUE(FcInitReinitialize());

    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    // With no font in use yet, the standard sans-serif font stands in for a refused one.
    doc.SetFont(cases[0].family, "B", 12);
    // A refused file leaves code 20 and this message.
    EXPECT_EQ(doc.GetErrorCode(), 20);
    EXPECT_EQ(doc.GetErrorMessage(), "Font file not supported.");
    ASSERT_EQ(doc.Internals().Fonts.size(), 1u);
    EXPECT_EQ(doc.Internals().Fonts[0].Name, "Helvetica");
    doc.Cell(0, 8, "Helvetica stands in", 0, 1, "", 0, 0);

    // Cleared so the check below sees only this call's result.
    doc.SetErrorCode(0);
    doc.SetFont("DejaVu Sans", "", 12);
    ASSERT_EQ(doc.GetErrorCode(), 0);
    ASSERT_EQ(doc.Internals().Fonts.size(), 2u);
    ASSERT_EQ(doc.Internals().FontFiles.size(), 1u);
    // Each refused family is asked for with underline and size 16. None of that may take effect,
    // because the whole selection is dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        doc.SetErrorCode(0);
        doc.SetFont(c.family, "U", 16);
        EXPECT_EQ(doc.GetErrorCode(), 20);
        // Not added, not embedded: the font in use stays, with its size and no underline.
        EXPECT_EQ(doc.Internals().Fonts.size(), 2u);
        EXPECT_EQ(doc.Internals().FontFiles.size(), 1u);
        EXPECT_EQ(doc.Internals().Fonts[1].Name, "DejaVu Sans");
        // The size stays at 12 pt, from the last accepted selection.
        EXPECT_EQ(doc.GetFontSizePt(), 12);
        EXPECT_EQ(doc.Internals().Doc.Underline, 0);
        doc.Cell(0, 8, std::string("Kept after ") + c.family, 0, 1, "", 0, 0);
    }
    const std::string path = TempPath("refused.pdf");
    SaveChecked("refused.pdf");

    // Every word has a width of its own and none runs into the next.
    const std::string boxes = PdfToText(path, {"-bbox"});
    // Captures xMin, yMin, xMax and the word itself for every word pdftotext boxes.
    const std::regex word(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)")re"
                          R"re( yMax="[\d.]+">([^<]*)</word>)re");
    std::vector<std::string> words;
    double lastMax = 0, lastY = -1, keptWidth = 0;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
         it != std::sregex_iterator(); ++it) {
        const double xMin = Number((*it)[1]), y = Number((*it)[2]);
        const double xMax = Number((*it)[3]);
        const std::string text = (*it)[4];
        words.push_back(text);
        // A word must be wider than 2 pt per character. Text drawn with zero or tiny widths fails
        // here.
        EXPECT_GT(xMax - xMin, 2.0 * double(text.size())) << text;
        // Words with the same yMin are on one line, and each must start right of where the
        // previous one ended.
        if (y == lastY) {
            EXPECT_GT(xMin, lastMax) << text;
        }
        // Every "Kept" is set in the same font at 12 pt, so all of them must share the first one's
        // width.
        if (text == "Kept") {
            if (keptWidth == 0)
                keptWidth = xMax - xMin;
            EXPECT_NEAR(xMax - xMin, keptWidth, 0.01);
        }
        lastMax = xMax;
        lastY = y;
    }
    // "Helvetica stands in" gives 3 words, and each "Kept after Broken ..." line gives 4: 3 + 4 *
    // 4 = 19.
    EXPECT_EQ(words.size(), 3 + 4 * cases.size()) << boxes;
    EXPECT_NE(std::find(words.begin(), words.end(), "Broken"), words.end());
}

class PdfImages : public WriterTest {};

TEST_F(PdfImages, PlacesPngJpegAndJpeg2000WithTheirSizesAndColourSpaces)
{
    // Formats: RGB 8-bit 30x20; palette 4-bit 16x8 with 16 colours; grey 1-bit 12x12.
    const std::string rgb = Write("rgb.png", PdfFixtures::MakePng(30, 20, 2, 8, 0));
    const std::string indexed = Write("pal.png", PdfFixtures::MakePng(16, 8, 3, 4, 16));
    const std::string grey = Write("grey.png", PdfFixtures::MakePng(12, 12, 0, 1, 0));
    QImage picture(40, 25, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 60));
    const std::string jpeg = TempPath("photo.jpg");
    ASSERT_TRUE(picture.save(QString::fromStdString(jpeg), "JPEG"));
    // The JPEG 2000 data is passed from memory below, under a name with no file behind it.
    const PdfFixtures::Bytes j2k = PdfFixtures::MakeJpeg2000(64, 48);

    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    doc.Image(rgb, nullptr, 0, 10, 20, 50, 0, 0);
    // A 50 mm width is 141.73 pt, and the height follows the aspect ratio: 50 * 20 / 30 = 33.33
    // mm, or 94.49 pt. The bottom edge lands at 841.89 - (20 + 33.33) * 2.8346 = 690.71 pt.
    EXPECT_EQ(ContentLines(1).back(), "q 141.73 0 0 94.49 28.35 690.71 cm /I1 Do Q");
    // No width and no height: the picture's own size decides both.
    doc.Image(indexed, nullptr, 0, 10, 80, 0, 0, 0);
    doc.Image(grey, nullptr, 0, 10, 100, 0, 10, 0);
    doc.Image(jpeg, nullptr, 0, 80, 20, 40, 0, 0);
    doc.Image("codestream", j2k.data(), static_cast<std::int64_t>(j2k.size()), 80, 80, 30, 0, 0);
    // The same file placed again reuses /I1, so six placements make five image objects.
    doc.Image(rgb, nullptr, 0, 10, 150, 20, 0, 0); // the same file again: one object
    EXPECT_EQ(ContentLines(1).back().substr(ContentLines(1).back().size() - 8), "/I1 Do Q");
    ASSERT_EQ(doc.Internals().Images.size(), 5u);
    const std::string path = TempPath("images.pdf");
    const std::string bytes = SaveChecked("images.pdf");
    // The palette's highest index is 15 for 16 colours.
    EXPECT_NE(bytes.find("/ColorSpace [/Indexed /DeviceRGB 15 "), std::string::npos);

    // pdfimages lists each placement. The sixth row therefore repeats the first picture.
    const std::string list = Tool("pdfimages", {"-list", QString::fromStdString(path)});
    struct Expect {
        const char* width;
        const char* height;
        const char* colour;
        const char* encoding;
    };
    const Expect expected[] = {{"30", "20", "rgb", "image"},  {"16", "8", "index", "image"},
                               {"12", "12", "gray", "image"}, {"40", "25", "rgb", "jpeg"},
                               {"64", "48", "rgb", "jpx"},    {"30", "20", "rgb", "image"}};
    // The rows of the table; the reader's complaints about the bare codestream are left out.
    std::vector<std::string> rows;
    std::istringstream in(list);
    // Rows for page 1 start with the right-aligned page number; the header and the reader's
    // warnings do not.
    for (std::string row; std::getline(in, row);)
        if (row.rfind("   1 ", 0) == 0)
            rows.push_back(row);
    ASSERT_EQ(rows.size(), std::size(expected)) << list;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Expect& e = expected[i];
        const std::string& line = rows[i];
        std::istringstream fields(line);
        std::string page, num, type, width, height, colour, comp, bpc, enc;
        // Fields are read in the table's column order; only width, height, colour and encoding are
        // compared.
        fields >> page >> num >> type >> width >> height >> colour >> comp >> bpc >> enc;
        EXPECT_EQ(width, e.width) << line;
        EXPECT_EQ(height, e.height) << line;
        EXPECT_EQ(colour, e.colour) << line;
        EXPECT_EQ(enc, e.encoding) << line;
    }
}

TEST_F(PdfImages, FailuresLeaveTheirCodeAndLaterPicturesStayCorrect)
{
    const std::string rgb = Write("ok.png", PdfFixtures::MakePng(8, 8, 2, 8, 0));
    const std::string alpha = Write("alpha.png", PdfFixtures::MakePng(8, 8, 6, 8, 0));
    // Only five bytes: a GIF signature with nothing after it.
    const std::string garbage = Write("garbage.bin", PdfFixtures::Bytes{'G', 'I', 'F', '8', '9'});
    doc.Create("P", "mm", "");
    doc.AddPage("", "");
    // Each failing input with the error code it must leave.
    const std::pair<std::string, int> failures[] = {
        {TempPath("missing.png"), 8}, {alpha, 2}, {garbage, 14}, {TempPath(""), 8}};
    for (const auto& [file, code] : failures) {
        doc.SetErrorCode(0);
        doc.Image(file, nullptr, 0, 10, 10, 10, 10, 0);
        EXPECT_EQ(doc.GetErrorCode(), code) << file;
    }
    doc.SetErrorCode(0);
    // A data pointer with zero length fails like a missing file.
    doc.Image("empty", reinterpret_cast<const void*>(""), 0, 10, 10, 10, 10, 0);
    EXPECT_EQ(doc.GetErrorCode(), 8);
    EXPECT_TRUE(doc.Internals().Images.empty());
    EXPECT_EQ(ContentLines(1).size(), 2u); // nothing placed
    // The error is left set: the next picture still takes number 1 and is written.
    doc.Image(rgb, nullptr, 0, 10, 10, 10, 10, 0);
    ASSERT_EQ(doc.Internals().Images.size(), 1u);
    EXPECT_EQ(doc.Internals().Images[0].Number, 1);
    // Close finishes the document into the output buffer without writing a file.
    doc.Close();
    const std::string bytes(reinterpret_cast<const char*>(doc.Internals().Doc.OutputBuffer.Data),
                            static_cast<std::size_t>(doc.Internals().Doc.OutputBuffer.Length));
    // No reference may point at object 0, so no failed picture left a reference behind.
    EXPECT_EQ(bytes.find(" 0 0 R"), std::string::npos);
    EXPECT_NE(bytes.find("/Subtype /Image"), std::string::npos);
}

TEST_F(PdfImages, MetafileBecomesAFormXObject)
{
    PdfFixtures::Wmf wmf;
    wmf.Record(0x020B, {0, 0});
    wmf.Record(0x020C, {1000, 2000}); // 2000 x 1000 twips: 100 x 50 pt
    wmf.Record(0x02FA, {0, 20, 0, 0x00FF, 0});
    wmf.Record(0x012D, {0});
    wmf.Record(0x02FC, {0, 0x0000, 0x00FF, 0});
    wmf.Record(0x012D, {1});
    wmf.Record(0x0324, {3, 100, 100, 1900, 100, 1000, 900});
    wmf.Record(0x0817, {500, 1500, 500, 1500, 900, 1900, 100, 1100});
    wmf.Record(0x0000, {});
    const std::string file = Write("drawing.wmf", wmf.bytes);
    doc.Create("P", "pt", "");
    doc.AddPage("", "");
    doc.Image(file, nullptr, 0, 50, 60, 0, 0, 0);
    // One twip is 1/20 pt, hence the 0.05 scale; the negative y scale flips the metafile's
    // downward y axis. The origin lands at x 50 and y 841.89 - 60 = 781.89.
    EXPECT_EQ(ContentLines(1).back(), "q 0.050000 0 0 -0.050000 50.000000 781.890015 cm /FO1 Do Q");
    const std::string path = TempPath("wmf.pdf");
    const std::string bytes = SaveChecked("wmf.pdf");
    // The form's bounding box is the window extent, in metafile units.
    EXPECT_NE(bytes.find("/Subtype /Form\n/BBox [0 0 2000 1000]"), std::string::npos);
    EXPECT_NE(bytes.find("/FO1 "), std::string::npos);
    // A metafile without drawing records is refused with code 13.
    PdfFixtures::Wmf empty;
    empty.Record(0x020C, {10, 10});
    empty.Record(0x0000, {});
    // Creating the document again starts with no pictures, so the check below sees only the
    // refused metafile.
    doc.Create("P", "pt", "");
    doc.AddPage("", "");
    doc.Image(Write("empty.wmf", empty.bytes), nullptr, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(doc.GetErrorCode(), 13);
    EXPECT_TRUE(doc.Internals().Images.empty());
}

} // namespace
