// Numbers of six to nine digits in the number columns of the documents: each stands whole on
// one line, and everything else stands where it stands with three-digit numbers, so a page holds
// as many rows.
#include "documents/report_test_support.h"

#include "documents/client_report.h"
#include "documents/invoice_report.h"
#include "documents/provider_report.h"
#include "documents/session_report.h"
#include "documents/session_sheet.h"
#include "support/seed.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <tuple>

using namespace TestSupport;

namespace {

// Both number sets hold Count numbers, and every loader result is checked against it.
constexpr int Count = 40;

// Three-digit numbers: 101 to 140.
std::vector<int64_t> ShortNumbers()
{
    std::vector<int64_t> numbers;
    for (int i = 0; i < Count; ++i)
        numbers.push_back(101 + i);
    return numbers;
}

// Ten each of six, seven, eight and nine digits, rising as the short ones do: 100000, 101536 ...
// 999999999.
std::vector<int64_t> LongNumbers()
{
    // Six digits run from 100000 to 113824 (100000 + 9 × 1536), and seven from 1000000 to 9888886.
    // Eight run from 10000000 to 98888887, and nine from 900000000 (999999999 − 9 × 11111111) to
    // 999999999.
    std::vector<int64_t> numbers;
    for (int i = 0; i < 10; ++i)
        numbers.push_back(100000 + i * 1536);
    for (int i = 0; i < 10; ++i)
        numbers.push_back(1000000 + i * 987654);
    for (int i = 0; i < 10; ++i)
        numbers.push_back(10000000 + i * 9876543);
    for (int i = 0; i < 10; ++i)
        numbers.push_back(999999999 - (9 - i) * 11111111);
    return numbers;
}

QString Numbered(const char* text, int i)
{
    // The index is padded to three digits, so 7 gives "Zimmer007" and the names sort in index
    // order.
    return QStringLiteral("%1%2").arg(QLatin1String(text)).arg(i, 3, 10, QLatin1Char('0'));
}

// The practice's sessions numbered so, one a day in January from 8:00, each with one client and
// one therapist.
void AddSessions(const std::vector<int64_t>& numbers)
{
    // The session type, client and therapist are added once and shared by every session.
    const int64_t type = Seed::SessionType(QStringLiteral("Individual")).Order(1).Add();
    const int64_t client = Seed::Client(QStringLiteral("Anna"), QStringLiteral("Zimmer")).Add();
    const int64_t therapist = Seed::Therapist(QStringLiteral("Kim"), QStringLiteral("Lee")).Add();
    // All sessions are dated 2024-01-01. Session i starts at 480 + 10i minutes and ends 50 minutes
    // later: i = 39 starts at 870 (14:30) and ends at 920.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        Seed::Session(QStringLiteral("2024-01-01"), 480 + static_cast<int64_t>(i) * 10,
                      530 + static_cast<int64_t>(i) * 10, type)
            .Set("ID", numbers[i])
            .Client(client, 8000)
            .Therapist(therapist)
            .Notes(QStringLiteral("Homework discussed."))
            .Add();
}

std::vector<SessionRecord> LoadSessions()
{
    SessionReport::Choices choices;
    choices.from = choices.to = QStringLiteral("2024-01-01");
    std::vector<SessionRecord> sessions;
    // The program's own loader must find all 40 sessions of that one day.
    EXPECT_EQ(SessionReport::LoadDataRecords(choices, sessions), Count);
    return sessions;
}

// A document with a number column: the records it lists, numbered as given, are written into
// the test's database, and the document is made from them by the program's own loader and
// producer. The files it wrote.
struct Document {
    // The writer returns each file it made, and the files are compared with those of the other
    // number set in the same order.
    const char* name;
    std::function<std::vector<QString>(const std::vector<int64_t>& numbers, const QString& file)>
        write;
};

std::vector<QString> InvoiceList(const std::vector<int64_t>& numbers, const QString& file)
{
    const int64_t type = Seed::SessionType(QStringLiteral("Individual")).Order(1).Add();
    const int64_t client = Seed::Client(QStringLiteral("Anna"), QStringLiteral("Zimmer")).Add();
    // One session is shared by all the invoices as their detail, so the invoices differ only in
    // their numbers.
    const int64_t session =
        Seed::Session(QStringLiteral("2024-01-01"), 600, 650, type).Client(client, 8000).Add();
    for (int64_t number : numbers)
        Seed::Invoice(number, client)
            .Scrambled("ClientFirstName", QStringLiteral("Anna"))
            .Scrambled("ClientLastName", QStringLiteral("Zimmer"))
            .Detail(session, QStringLiteral("2024-01-01"), type, QStringLiteral("Individual"), 50,
                    8000)
            .Add();
    std::vector<InvoicePrintHeader> list;
    // PrintReport fills `list` from the database and writes the file. The test needs only the Made
    // outcome.
    EXPECT_EQ(InvoiceReport::PrintReport({0, QStringLiteral("2024-06-30")}, list, file, {},
                                         Reports::CurrentContext()),
              Reports::Outcome::Made);
    return {file};
}

std::vector<QString> SessionList(const std::vector<int64_t>& numbers, const QString& file)
{
    AddSessions(numbers);
    SessionReport::Choices choices;
    choices.from = choices.to = QStringLiteral("2024-01-01");
    std::vector<SessionRecord> list;
    EXPECT_EQ(SessionReport::PrintReport(choices, list, file, {}, Reports::CurrentContext()),
              Reports::Outcome::Made);
    return {file};
}

// A sheet of the first session of each length.
std::vector<QString> SessionSheets(const std::vector<int64_t>& numbers, const QString& file)
{
    AddSessions(numbers);
    const std::vector<SessionRecord> sessions = LoadSessions();
    std::vector<QString> files;
    // Indices 0, 10 and 20 are the first six-, seven- and eight-digit sessions, and 39 is the last
    // nine-digit one (999999999).
    for (int current : {0, 10, 20, 39}) {
        files.push_back(
            QString(file).replace(QStringLiteral(".pdf"), QStringLiteral("_%1.pdf").arg(current)));
        EXPECT_TRUE(Reports::CreateSessionSheet(files.back(), sessions, current, QString(),
                                                Reports::CurrentContext()));
    }
    return files;
}

std::vector<QString> ArchiveReport(const std::vector<int64_t>& numbers, const QString& file)
{
    AddSessions(numbers);
    EXPECT_TRUE(Reports::CreateArchiveReport(file, LoadSessions(), QDate(2024, 2, 1),
                                             Reports::CurrentContext()));
    return {file};
}

std::vector<QString> ClientList(const std::vector<int64_t>& numbers, const QString& file)
{
    // Each client gets a country, gender and salutation lookup.
    const int64_t country = Seed::Lookup("COU", QStringLiteral("Canada")).Order(1).Add();
    const int64_t gender = Seed::Lookup("GEN", QStringLiteral("Female")).Order(1).Add();
    const int64_t salutation = Seed::Lookup("SAL", QStringLiteral("Ms.")).Order(1).Add();
    // The clients are named Zimmer000 to Zimmer039, and each carries its number as its ID.
    for (std::size_t i = 0; i < numbers.size(); ++i)
        Seed::Client(QStringLiteral("Anna"), Numbered("Zimmer", static_cast<int>(i)))
            .Set("ID", numbers[i])
            .Country(country)
            .Gender(gender)
            .Salutation(salutation)
            .Add();
    std::vector<ClientRecord> list;
    EXPECT_EQ(ClientReport::PrintReport({0}, list, file, {}, Reports::CurrentContext()),
              Reports::Outcome::Made);
    return {file};
}

std::vector<QString> ProviderList(const std::vector<int64_t>& numbers, const QString& file)
{
    for (std::size_t i = 0; i < numbers.size(); ++i)
        Seed::Provider(Numbered("Payer ", static_cast<int>(i))).Set("ID", numbers[i]).Add();
    std::vector<ProviderRecord> list;
    EXPECT_EQ(ProviderReport::PrintReport({0}, list, file, {}, Reports::CurrentContext()),
              Reports::Outcome::Made);
    return {file};
}

// gtest calls this to show a parameter, so a failing case prints the document's name.
void PrintTo(const Document& document, std::ostream* out)
{
    *out << document.name;
}

const Document Documents[] = {
    {"InvoiceList", InvoiceList},     {"SessionList", SessionList}, {"SessionSheet", SessionSheets},
    {"ArchiveReport", ArchiveReport}, {"ClientList", ClientList},   {"ProviderList", ProviderList},
};

// The whole word must parse as an integer, so "101," or "101." is not a number and stays among the
// other words.
bool IsOneOf(const QString& word, const std::vector<int64_t>& numbers)
{
    bool isNumber = false;
    const int64_t value = word.toLongLong(&isNumber);
    return isNumber && std::find(numbers.begin(), numbers.end(), value) != numbers.end();
}

// The numbers of each page, and every other word with its place, page by page, line by line.
struct Layout {
    // Maps each page to how many of the given numbers it shows.
    std::map<int, int> numbersPerPage;
    std::vector<PdfWord> others;
};

Layout LayoutOf(const std::vector<QString>& files, const std::vector<int64_t>& numbers)
{
    Layout layout;
    for (const QString& file : files) {
        std::vector<PdfWord> others;
        for (const PdfWord& word : PdfWords(file)) {
            if (IsOneOf(word.text, numbers))
                ++layout.numbersPerPage[word.page];
            else
                others.push_back(word);
        }
        // Words are sorted by page, then y rounded to tenths, then x. Words of one line whose y
        // differs slightly (50.02 and 49.98 both give 500) sort left to right.
        std::sort(others.begin(), others.end(), [](const PdfWord& a, const PdfWord& b) {
            return std::make_tuple(a.page, std::lround(a.yMin * 10), a.xMin) <
                   std::make_tuple(b.page, std::lround(b.yMin * 10), b.xMin);
        });
        // Files are appended in the order given, so the short and long layouts line up file by
        // file.
        layout.others.insert(layout.others.end(), others.begin(), others.end());
    }
    return layout;
}

// (document, DataFontSize: 0 is a fresh install's 12 pt)
class WholeNumbersTest : public ReportTest,
                         public testing::WithParamInterface<std::tuple<Document, int64_t>> {
protected:
    // The document over a practice of its own whose records carry these numbers.
    std::vector<QString> Write(const std::vector<int64_t>& numbers, const char* tag)
    {
        // Each Write gets a fresh database, so the short and long records do not mix and their IDs
        // do not clash.
        const QString database = CreateTestDatabase();
        EXPECT_FALSE(database.isEmpty());
        UseDatabaseFile(database);
        const auto& [document, size] = GetParam();
        // The file name joins the document, the tag and the font size, for example
        // "ClientList_long_9.pdf".
        return document.write(
            numbers, QStringLiteral("%1/%2_%3_%4.pdf")
                         .arg(outputFolder, QLatin1String(document.name), QLatin1String(tag))
                         .arg(size));
    }
};

TEST_P(WholeNumbersTest, EachNumberStandsWholeAndThePageKeepsItsRows)
{
    settings.UseClientNaming = 1;
    // The font sizes run 0, 9 and 11.
    settings.DataFontSize = std::get<1>(GetParam());
    const std::vector<int64_t> shortNumbers = ShortNumbers();
    const std::vector<int64_t> longNumbers = LongNumbers();
    const std::vector<QString> shortFiles = Write(shortNumbers, "short");
    const std::vector<QString> longFiles = Write(longNumbers, "long");
    ASSERT_FALSE(longFiles.empty());

    // Each number on one line of the text, its digits together.
    std::set<int64_t> printed;
    for (const QString& file : longFiles) {
        const QString text = CheckedPdfText(file);
        // The number must be bounded by white space or the text's ends. A number split across
        // lines, or one that is part of a longer one, does not count.
        for (int64_t number : longNumbers)
            if (text.contains(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(number))))
                printed.insert(number);
        // Nothing overlaps, nothing stands outside the margins.
        ExpectNoDocumentFaults(file, {});
    }
    EXPECT_TRUE(printed.count(100000) || printed.count(101536)) << "no six-digit number whole";
    // The session sheets print only their current session's number, one for each of the four
    // sheets.
    if (std::string(std::get<0>(GetParam()).name) == "SessionSheet")
        EXPECT_EQ(printed, (std::set<int64_t>{100000, 1000000, 10000000, 999999999}));
    else
        EXPECT_EQ(printed, std::set<int64_t>(longNumbers.begin(), longNumbers.end()));

    // The pages hold the rows they hold with short numbers, and every other text stands where
    // it stood.
    const Layout shortLayout = LayoutOf(shortFiles, shortNumbers);
    const Layout longLayout = LayoutOf(longFiles, longNumbers);
    // Equal counts per page mean the long numbers cost no rows on any page.
    EXPECT_EQ(longLayout.numbersPerPage, shortLayout.numbersPerPage);
    // The sizes must match before the words are compared index by index.
    ASSERT_EQ(longLayout.others.size(), shortLayout.others.size());
    for (std::size_t i = 0; i < longLayout.others.size(); ++i) {
        const PdfWord& was = shortLayout.others[i];
        const PdfWord& is = longLayout.others[i];
        SCOPED_TRACE(was.text.toStdString());
        EXPECT_EQ(is.text, was.text);
        EXPECT_EQ(is.page, was.page);
        EXPECT_NEAR(is.xMin, was.xMin, 0.05);
        EXPECT_NEAR(is.yMin, was.yMin, 0.05);
        // HasFailure counts any failure of this test so far. The loop stops at the first
        // mismatched word instead of reporting every word that shifts after it.
        if (testing::Test::HasFailure())
            break;
    }
}

// Six documents at three font sizes make 18 cases, named like "ClientList_9pt", with 0 giving
// "ClientList_0pt".
INSTANTIATE_TEST_SUITE_P(EveryNumberColumn, WholeNumbersTest,
                         testing::Combine(testing::ValuesIn(Documents),
                                          testing::Values(int64_t{0}, 9, 11)),
                         [](const testing::TestParamInfo<WholeNumbersTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "pt";
                         });

} // namespace
