// Byte output, numbers, buffers, saving, and the faults the writer must not have.

#include "pdf_core_test_support.h"
#include "support/sync_log.h"

#include <QCoreApplication>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace PdfTest;
namespace fs = std::filesystem;

// Checks the writer's output layer and its saving: number formatting and UTF-16 conversion, buffer
// growth and in-place replacement, byte swapping, where Out sends bytes, and Windows-1252 text.
// Save is tested on bad names, missing folders, a write cut short by a file-size limit, existing
// files, permissions and syncing. Several tests swap doc.Internals().Reallocate to control
// allocation and put std::realloc back before later calls. The locale tests build one rich
// document under the C locale and under a German locale and require identical bytes, and
// LocaleRestorer puts the process locale back afterwards.
class PdfOutput : public WriterTest {};

namespace {

std::string OutputBytes(Pdf::Document& doc)
{
    // Copies exactly Length bytes, so zero bytes in the output are kept.
    return std::string(reinterpret_cast<const char*>(doc.Internals().Doc.OutputBuffer.Data),
                       static_cast<std::size_t>(doc.Internals().Doc.OutputBuffer.Length));
}

int FileCount(const fs::path& folder)
{
    int n = 0;
    // Counts every entry, files and folders alike, so any leftover partial file is counted too.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

// A document with something of every kind the core writes.
std::string RichDocument(Pdf::Document& doc)
{
    doc.Create("P", "mm", "");
    doc.SetTitle("Rechnung 2024 – März");
    doc.SetAliasNbPages("{nb}");
    doc.SetFooterProc(
        [&](std::intptr_t) {
            doc.SetY(-15);
            doc.SetFont("Arial", "I", 8);
            doc.Cell(0, 10, "Seite " + std::to_string(doc.PageNo()) + "/{nb}", 0, 0, "C", 0, 0);
        },
        0);
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 10);
    doc.SetFillColor(240, -1, -1);
    doc.SetTextColor(200, 10, 10);
    doc.SetLineWidth(0.3f);
    doc.SetDash(1, 2);
    // Eighty rows of two 6.5 mm cells run past one page, so page breaks, footers and many decimal
    // numbers all reach the output.
    for (int i = 0; i < 80; ++i) {
        doc.Cell(33.3f, 6.5f, "€ " + std::to_string(i * 3) + " Cent", 1, 0, "R", 1, 0);
        doc.Cell(0, 6.5f, "Größe -0.001 " + std::to_string(-i), -15, 1, "FJ", 0, 0);
    }
    doc.MultiCell(120, 5,
                  "Ein längerer Absatz, der umbrochen und im Blocksatz gesetzt wird, "
                  "damit Wortabstände mit drei Nachkommastellen entstehen.",
                  1, "J", 0, 7, 0);
    // Close finishes the document into OutputBuffer, and the bytes are copied out before the next
    // Create.
    doc.Close();
    return OutputBytes(doc);
}

// Gives the process back the locale it ran under, so that the decimal-comma run of these tests
// stays under its decimal comma after a test that switched locales.
class LocaleRestorer {
public:
    // setlocale with a null name only queries the locale. The result is copied into a string
    // because a later setlocale may overwrite the storage it points to.
    LocaleRestorer() : saved_(std::setlocale(LC_ALL, nullptr)) {}
    ~LocaleRestorer() { std::setlocale(LC_ALL, saved_.c_str()); }
    // Copying is disabled, so the locale is put back only once.
    LocaleRestorer(const LocaleRestorer&) = delete;
    LocaleRestorer& operator=(const LocaleRestorer&) = delete;

private:
    std::string saved_;
};

} // namespace

TEST(PdfNumbers, FormatNumber)
{
    const LocaleRestorer restorer;
    struct Case {
        float value;
        int decimals;
        std::string text;
    };
    // Negative zero prints as 0.00, but -0.001 keeps its sign as -0.00. 2.7 with no decimals
    // rounds to 3, and 3e9, beyond a 32-bit int, still prints in full.
    const Case cases[] = {
        {0.567f, 2, "0.57"},
        {1.5f, 2, "1.50"},
        {-2.25f, 2, "-2.25"},
        {0.0f, 2, "0.00"},
        {-0.0f, 2, "0.00"},
        {-0.001f, 2, "-0.00"},
        {2.7f, 0, "3"},
        {0.941176f, 3, "0.941"},
        {841.89f, 2, "841.89"},
        {123456.0f, 2, "123456.00"},
        {3e9f, 2, "3000000000.00"},
        {1.0f / 3, 5, "0.33333"},
        {-12.5f, 1, "-12.5"},
    };
    // The same expectations hold in the German locale, so the decimal point never turns into a
    // comma.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        for (const Case& c : cases)
            EXPECT_EQ(Pdf::FormatNumber(c.value, c.decimals), c.text) << c.value << " " << locale;
    }
}

TEST(PdfText, Utf8BecomesUtf16WhereverItsSequencesFall)
{
    // Each invalid or cut-off sequence yields U+FFFD: a lone lead byte at the end, a stray
    // continuation byte at the start, and each byte of the overlong C0 AF. The encoded surrogate
    // ED A0 80 gives one U+FFFD and the x after it survives, while a valid four-byte sequence
    // becomes a surrogate pair.
    const std::pair<std::string, std::u16string> cases[] = {
        {"", u""},
        {"Sitzung Übung Größe für Praxis", u"Sitzung Übung Größe für Praxis"},
        {"1234567\xE2\x82\xAC", u"1234567€"},
        {"abcdefgh\xF0\x9F\x98\x80ij", u"abcdefgh\U0001F600ij"},
        {"abcdefghijk\xC3", u"abcdefghijk\uFFFD"},
        {"\x80"
         "abcdefghij",
         u"\uFFFDabcdefghij"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},
        {"\xED\xA0\x80x", u"\uFFFDx"},
    };
    for (const auto& [utf8, units] : cases)
        EXPECT_EQ(Pdf::ToUtf16(utf8), units) << utf8;
}

namespace {
// Allocates fresh blocks only: the blocks an earlier document left for reuse may be larger.
void* FreshRealloc(void* block, std::size_t size)
{
    return std::realloc(block, size);
}
} // namespace

TEST(PdfBuffers, GrowAppendReplaceSwap)
{
    Pdf::Document doc;
    Pdf::Buffer b;
    doc.Internals().Reallocate = &FreshRealloc;
    // Capacity grows in steps of 2048: 1 and 2048 both give 2048, and 2049 gives 4096.
    for (auto [asked, kept] : {std::pair{1, 2048}, {2048, 2048}, {2049, 4096}}) {
        EXPECT_TRUE(doc.Internals().GrowBuffer(b, asked));
        EXPECT_EQ(b.Capacity, kept);
    }
    // Puts the default allocator back before the remaining calls.
    doc.Internals().Reallocate = &std::realloc;
    const std::string text = "Page 3 of {nb}";
    Pdf::Buffer page;
    doc.Internals().AppendBytes(page, text.data(), static_cast<std::int64_t>(text.size()));
    ASSERT_TRUE(doc.Internals().ReplaceInBuffer(page, "{nb}", "12"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(page.Data), page.Length), "Page 3 of 12");
    Pdf::Buffer two;
    const std::string twice = "{nb}/{nb}{nb";
    doc.Internals().AppendBytes(two, twice.data(), static_cast<std::int64_t>(twice.size()));
    // Every full match is replaced, left to right; the trailing "{nb" without its brace is left
    // alone.
    ASSERT_TRUE(doc.Internals().ReplaceInBuffer(two, "{nb}", "123"));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(two.Data), two.Length), "123/123{nb");
    Pdf::Buffer overlap;
    doc.Internals().AppendBytes(overlap, "aaa", 3);
    // The search resumes after each match, so "aaa" has one replacement and becomes "ab".
    doc.Internals().ReplaceInBuffer(overlap, "aa", "b");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(overlap.Data), overlap.Length), "ab");

    const unsigned char fffe[] = {0xFF, 0xFE};
    // The bytes FF FE read little-endian form 0xFEFF. Swapped they are 0xFFFE, which is -2 as a
    // signed 16-bit value.
    EXPECT_EQ(Pdf::Swap16(static_cast<std::uint32_t>(fffe[0] | fffe[1] << 8)), -2);
    EXPECT_EQ(Pdf::Swap32(0x00000100u), 0x00010000u);
    EXPECT_EQ(Pdf::Swap32(0x00010000u), 256u);
    EXPECT_EQ(Pdf::Swap64(0x0102030405060708ull), 0x0807060504030201ull);
}

TEST_F(PdfOutput, OutputGoesToTheOpenPage)
{
    doc.Create("", "", "");
    const auto start = doc.Internals().Doc.OutputBuffer.Length;
    doc.AddPage("", "");
    doc.AddPage("", "");
    // Out appends to the content of the page being written, page 2 here, and leaves earlier pages
    // and the document buffer untouched.
    doc.Internals().Out("q");
    EXPECT_EQ(Content(2).substr(Content(2).size() - 2), "q\n");
    EXPECT_EQ(Content(1).find("q\n"), std::string::npos);
    EXPECT_EQ(doc.Internals().Doc.OutputBuffer.Length, start);
}

TEST_F(PdfOutput, WindowsAnsiTextPrintsCorrectly)
{
    const std::string text = "€ äöüß „Zitat“ – ok";
    doc.Create("", "", "");
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 12);
    doc.Cell(0, 10, text, 0, 1, "", 0, 0);
    doc.Cell(0, 10, "中文 ok", 0, 1, "", 0, 0);
    // Each character is written as its Windows-1252 byte inside the Tj string, and each of the two
    // Chinese characters becomes one "?".
    EXPECT_NE(Content(1).find("(\x80 \xE4\xF6\xFC\xDF \x84Zitat\x93 \x96 ok) Tj"),
              std::string::npos);
    EXPECT_NE(Content(1).find("(?? ok) Tj"), std::string::npos);
    SaveChecked("ansi.pdf");
    const std::string shown = PdfToText(TempPath("ansi.pdf"));
    // Reading the saved file back must give the original UTF-8 text.
    EXPECT_NE(shown.find(text), std::string::npos) << shown;
    EXPECT_NE(shown.find("?? ok"), std::string::npos) << shown;
}

TEST_F(PdfOutput, SaveRefusesBadNamesAndLeavesNoFile)
{
    const fs::path folder = TempPath("bad");
    fs::create_directories(folder);
    // A name with ?, :, a tab or a double quote, or a path that ends at the folder with no file
    // name, gives code 15 and drops the output buffer.
    for (const std::string name : {"", "a?b.pdf", "x:y.pdf", "tab\t.pdf", "quote\".pdf"}) {
        doc.Create("", "", "");
        doc.Save(name.empty() ? (folder / "").string() : (folder / name).string());
        EXPECT_EQ(doc.GetErrorCode(), 15) << name;
        EXPECT_EQ(doc.Internals().Doc.OutputBuffer.Data, nullptr);
    }
    // An empty path writes nothing and sets no error code.
    doc.Create("", "", "");
    doc.Save("");
    EXPECT_EQ(doc.GetErrorCode(), 0); // no name: nothing written, no code
    EXPECT_EQ(FileCount(folder), 0);

    doc.Create("", "", "");
    // A folder that does not exist gives code 16, and no file is made.
    doc.Save((folder / "missing" / "x.pdf").string());
    EXPECT_EQ(doc.GetErrorCode(), 16);
    EXPECT_EQ(FileCount(folder), 0);
}

TEST_F(PdfOutput, FailedWriteKeepsTheOldFileAndLeavesNoPart)
{
    const fs::path folder = TempPath("full");
    fs::create_directories(folder);
    const std::string path = (folder / "report.pdf").string();
    doc.Create("", "", "");
    doc.Save(path);
    ASSERT_EQ(doc.GetErrorCode(), 0);
    const std::string old = ReadFile(path);

    // A file-size limit makes the write itself fail half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // 300 bytes is less than the new document needs, so the write stops part way.
    small.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    doc.Create("", "", "");
    doc.SetTitle("A much longer document that does not fit");
    doc.Save(path);
    // The old limit comes back before any check, so a failed expectation cannot leave later tests
    // under the limit.
    setrlimit(RLIMIT_FSIZE, &saved);

    EXPECT_EQ(doc.GetErrorCode(), 16);
    // The earlier file keeps its bytes and stays valid, and the folder holds only that file, with
    // no partial copy beside it.
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FileCount(folder), 1);
    EXPECT_EQ(QpdfCheck(path), 0);
}

TEST_F(PdfOutput, SaveReplacesAnExistingFile)
{
    const std::string path = TempPath("again.pdf");
    {
        std::ofstream junk(path);
        junk << "junk";
    }
    doc.Create("", "", "");
    doc.Save(path);
    EXPECT_EQ(doc.GetErrorCode(), 0);
    EXPECT_EQ(ReadFile(path).substr(0, 8), "%PDF-1.3");
    doc.Save(path); // the bytes are gone: a second save reports instead of writing nothing
    EXPECT_EQ(doc.GetErrorCode(), 16);
    // The file from the first save stays intact after the second save fails.
    EXPECT_EQ(QpdfCheck(path), 0);
}

TEST_F(PdfOutput, SavedFilesArePrivateAndOnTheDiskWithTheirFolder)
{
    // Under umask 022 an ordinary new file gets 0644. Seeing 0600 afterwards shows that Save sets
    // the rights itself, also when it replaces a file that already had 0644.
    const mode_t umask = ::umask(022);
    const fs::path folder = TempPath("private");
    fs::create_directories(folder);
    const std::string fresh = (folder / "fresh.pdf").string();
    const std::string older = (folder / "older.pdf").string();
    {
        std::ofstream file(older);
        file << "written with the umask's rights";
    }
    ASSERT_EQ(fs::status(older).permissions() & fs::perms::mask, fs::perms(0644));
    for (const std::string& path : {fresh, older}) {
        SCOPED_TRACE(path);
        TestSupport::ClearSyncedPaths();
        doc.Create("", "", "");
        doc.Save(path);
        EXPECT_EQ(doc.GetErrorCode(), 0);
        EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, fs::perms(0600));
        const QStringList synced = TestSupport::SyncedPaths();
        // Save syncs two paths, and the second is the file's folder.
        ASSERT_EQ(synced.size(), 2);
        EXPECT_EQ(synced[1].toStdString(), folder.string());
    }
    ::umask(umask);
}

namespace {
// The largest size FailingRealloc grants; any larger request returns null, as a failed allocation
// would.
std::size_t failAbove = 0;
void* FailingRealloc(void* block, std::size_t size)
{
    return size > failAbove ? nullptr : std::realloc(block, size);
}
} // namespace

TEST_F(PdfOutput, LostBytesMakeSaveFailEvenWhenTheCodeWasCleared)
{
    const std::string path = TempPath("lost.pdf");
    doc.Create("", "", "");
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 10);
    failAbove = 4096;
    doc.Internals().Reallocate = &FailingRealloc;
    // Two hundred lines with page breaks need more than 4096 bytes, so the buffers cannot grow and
    // bytes are lost.
    for (int i = 0; i < 200; ++i)
        doc.Cell(0, 1, "A line that will not fit into the page any more", 0, 1, "", 0, 0);
    doc.Internals().Reallocate = &std::realloc;
    EXPECT_EQ(doc.GetErrorCode(), 18);
    doc.SetErrorCode(0); // a caller resets the code, as the reports do before saving
    // The lost bytes are remembered apart from the error code, so Save sets 18 again and writes no
    // file.
    doc.Save(path);
    EXPECT_EQ(doc.GetErrorCode(), 18);
    EXPECT_FALSE(fs::exists(path));

    doc.Create("", "", ""); // the next document is whole again
    doc.Save(path);
    EXPECT_EQ(doc.GetErrorCode(), 0);
    EXPECT_EQ(QpdfCheck(path), 0);
}

TEST_F(PdfOutput, CreateDiscardsAnUnfinishedDocument)
{
    doc.Create("", "", "");
    doc.AddPage("", "");
    doc.SetFont("Times", "B", 12);
    doc.Cell(0, 10, "Client Alpha", 0, 1, "", 0, 0);
    doc.AddPage("", ""); // never closed
    // The first document is left with an open page and a rotation, and the next Create must drop
    // all of it.
    doc.Rotate(30, 50, 50);

    doc.Create("", "", "");
    doc.AddPage("", "");
    doc.SetFont("Arial", "", 12);
    doc.Cell(0, 10, "Client Beta", 0, 1, "", 0, 0);
    const std::string bytes = SaveChecked("second.pdf");
    const std::string text = PdfToText(TempPath("second.pdf"));
    EXPECT_EQ(text.find("Alpha"), std::string::npos);
    EXPECT_NE(text.find("Client Beta"), std::string::npos);
    EXPECT_NE(bytes.find("/Count 1\n"), std::string::npos);
    // No Times font from the first document may appear, and no Q closing its rotation either.
    EXPECT_EQ(bytes.find("Times"), std::string::npos);
    EXPECT_EQ(bytes.find("\nQ\n"), std::string::npos); // the old rotation ends nothing here
}

TEST(PdfLocale, DocumentBytesDoNotFollowTheLocale)
{
    Pdf::Document doc;
    // The fixed clock makes both builds carry the same creation date, so their bytes can be
    // compared.
    doc.SetClock(&FixedClock);
    std::string plain;
    std::string german;
    {
        const LocaleRestorer restorer;
        ASSERT_NE(std::setlocale(LC_ALL, "C"), nullptr);
        plain = RichDocument(doc);
        ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
        german = RichDocument(doc);
    }
    EXPECT_TRUE(plain == german);
    // Justified text produces word-spacing operators, and no number anywhere may use a decimal
    // comma.
    EXPECT_NE(plain.find(" Tw\n"), std::string::npos);
    EXPECT_EQ(plain.find("0,"), std::string::npos);
    // Releases the output buffer of the last document built.
    doc.FreeOutput();
}

// The second registration of these tests runs them under a decimal-comma locale and says so by
// an argument of its own; make sure that locale is really in force there, or that run would prove
// nothing.
TEST_F(PdfOutput, DecimalCommaRunReallyHasADecimalComma)
{
    doc.Create("", "", "");
    // Only the decimal-comma registration passes this argument. In that run LC_ALL must be the
    // German locale, and the writer must have detected "," as the separator.
    if (QCoreApplication::arguments().contains(QStringLiteral("--decimal-comma-run"))) {
        const char* all = std::getenv("LC_ALL");
        EXPECT_EQ(std::string(all ? all : ""), "de_DE.UTF-8");
        EXPECT_EQ(doc.Internals().Doc.LocaleDecimalSeparator, ",");
    }
    doc.AddPage("", "");
    doc.SetLineWidth(0.35f);
    // 0.35 mm is 0.35 × 72 / 25.4 ≈ 0.992 points, so the line width is written as 0.99 with a
    // point, even under a decimal-comma locale.
    EXPECT_EQ(ContentLines(1).back(), "0.99 w");
}
