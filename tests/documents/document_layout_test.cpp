// Every document with long texts in every field, in English and German: no two texts overlap
// or touch and none stands outside the margins; the cases that once overprinted, by name.
#include "documents/report_test_support.h"

#include "documents/client_report.h"
#include "documents/database_report.h"
#include "documents/intake_report.h"
#include "documents/invoice_report.h"
#include "documents/provider_report.h"
#include "documents/session_report.h"
#include "documents/session_sheet.h"
#include "documents/settings_sheet.h"
#include "foundation/crypto.h"

#include <QDir>
#include <QFile>

using namespace TestSupport;

namespace {

// Words of every kind a field may hold: blanks, umlauts, a long compound, a path without blanks.
const QString Sentence =
    QStringLiteral("Landesverband Süd Beratungsstelle Öffentlichkeitsarbeit für Rückfragen");
const QString Compound = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmütze");
const QString Path = QStringLiteral("/home/praxis/Dokumente/Tandrevo/Berichte/Archiv/2024/");

// The texts of the cases that once overprinted: found by their words.
const QString BillTo = QStringLiteral("Krankenkasse Nord Abteilung Leistungen");
const QString Referral =
    QStringLiteral("Gemeinschaftspraxis Dres. Ostermann und Kowalczyk, Hausärztliche Versorgung");

QString Long(int n)
{
    return QStringLiteral("%1 %2 Nr. %3").arg(Sentence, Compound).arg(n);
}

ClientRecord LongClient(int64_t id)
{
    ClientRecord c;
    c.ID = id;
    c.Is_Active = 1;
    QString* texts[] = {&c.Salutation, &c.FirstName,  &c.LastName,  &c.Address1,   &c.Address2,
                        &c.City,       &c.Province,   &c.Country,   &c.PostalCode, &c.HomePhone,
                        &c.WorkPhone,  &c.OtherPhone, &c.Email,     &c.ReferredBy, &c.Physician,
                        &c.Custom1,    &c.Custom2,    &c.Custom3,   &c.Custom4,    &c.Gender,
                        &c.Family,     &c.Contacts,   &c.Concerns,  &c.Medical,    &c.Issues,
                        &c.Notes1,     &c.Notes2,     &c.Notes3,    &c.Notes4,     &c.Notes5,
                        &c.Provider,   &c.BillToRef,  &c.BirthDate, &c.IntakeDate};
    int n = 0;
    for (QString* text : texts)
        *text = Long(++n);
    c.Email = Compound + QStringLiteral("@") + Compound + QStringLiteral(".example.org");
    return c;
}

ProviderRecord LongProvider(int64_t id)
{
    ProviderRecord p;
    p.ID = id;
    QString* texts[] = {&p.Name1,    &p.Name2,   &p.CareOf,     &p.Address1, &p.Address2, &p.City,
                        &p.Province, &p.Country, &p.PostalCode, &p.Phone1,   &p.Phone2,   &p.Fax,
                        &p.Email,    &p.Website, &p.UserName,   &p.Notes};
    int n = 0;
    for (QString* text : texts)
        *text = Long(++n);
    p.Website = QStringLiteral("https://www.") + Compound + QStringLiteral(".example.org/") + Path;
    return p;
}

SessionRecord LongSession(int64_t id, int clients)
{
    SessionRecord s;
    s.ID = id;
    s.Date = QStringLiteral("2024-02-%1").arg(id % 28 + 1, 2, 10, QLatin1Char('0'));
    s.StartMinutes = 9 * 60 + 5;
    s.EndMinutes = 10 * 60 + 35;
    s.SessionType = Long(1);
    QStringList names;
    for (int i = 0; i < clients; ++i)
        names << QStringLiteral("Person%1 Familie%1").arg(i);
    s.Clients = names.join(QStringLiteral(", ")) + QStringLiteral(", ") + Compound;
    s.ClientCount = clients;
    s.Therapists = QStringLiteral(" Lee, Kim, ") + Compound + QStringLiteral(", ") + Sentence;
    s.TherapistCount = 3;
    s.Notes = Long(2) + QStringLiteral("\n") + Path + Compound + QStringLiteral("\n") + Long(3);
    return s;
}

void FillLongSettings(SettingsRecordData& s)
{
    QString* texts[] = {&s.CompanyName,   &s.CompanyAddress, &s.CompanyCity,     &s.CompanyProvince,
                        &s.CompanyPostal, &s.CompanyEmail,   &s.CompanyPhone,    &s.TaxName,
                        &s.TaxID,         &s.InvoiceSlogan,  &s.TagLine1,        &s.TagLine2,
                        &s.TagLine3,      &s.DefaultCity,    &s.DefaultProvince, &s.NotesTab1,
                        &s.NotesTab2,     &s.NotesTab3,      &s.NotesTab4,       &s.NotesTab5};
    int n = 0;
    for (QString* text : texts)
        *text = Long(++n);
    // Custom captions are cut to 20 characters where they are used.
    s.CustomField1 = QStringLiteral("Zwanzig Zeichen lang");
    s.CustomField2 = QStringLiteral("Lieblingsfarbe Himmel");
    s.CustomField3 = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    s.CustomField4 = QStringLiteral("Twenty characters ok");
    s.DBOverridePath = Path + Compound + QStringLiteral("/");
    s.LogPath = Path;
    s.PDFOutputPath = QStringLiteral("C:\\Benutzer\\Praxis\\Dokumente\\Tandrevo\\Berichte\\") +
                      Compound + QStringLiteral("\\");
}

// The words of the file whose text starts with one of the given texts.
std::vector<PdfWord> WordsOf(const std::vector<PdfWord>& words, const QStringList& texts)
{
    std::vector<PdfWord> found;
    for (const PdfWord& w : words)
        for (const QString& text : texts)
            if (w.text == text)
                found.push_back(w);
    return found;
}

QStringList Split(const QString& text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

class DocumentLayoutTest : public ReportTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        if (QString::fromLatin1(GetParam()) == QLatin1String("DE"))
            UseGerman();
        settings.UseClientNaming = 1;
        UseDatabaseFile(Path + Compound + QStringLiteral("/praxis.db"));
    }

    QString File(const char* name)
    {
        return outputFolder + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('_') +
               QLatin1String(GetParam()) + QStringLiteral(".pdf");
    }

    // The file is sound and every text stands clear of the others and of the margins. With
    // TANDREVO_KEEP_PDFS naming a folder, the file is kept there to be looked at.
    void ExpectClearLayout(const QString& path)
    {
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        EXPECT_EQ(QpdfCheck(path), 0);
        const QStringList faults = TextLayoutFaults(path);
        EXPECT_TRUE(faults.isEmpty()) << QFileInfo(path).fileName().toStdString() << ":\n"
                                      << faults.mid(0, 20).join('\n').toStdString();
        const QString keep = qEnvironmentVariable("TANDREVO_KEEP_PDFS");
        if (!keep.isEmpty()) {
            const QString copy = QDir(keep).filePath(QFileInfo(path).fileName());
            QFile::remove(copy);
            QFile::copy(path, copy);
        }
    }

    // Every word of the text stands within [from, to] mm.
    static void ExpectWithin(const std::vector<PdfWord>& words, const QString& text, double from,
                             double to)
    {
        const auto found = WordsOf(words, Split(text));
        ASSERT_FALSE(found.empty()) << text.toStdString();
        for (const PdfWord& w : found) {
            EXPECT_GE(w.xMin, from - 0.05) << w.text.toStdString();
            EXPECT_LE(w.xMax, to + 0.05) << w.text.toStdString();
        }
    }
};

TEST_P(DocumentLayoutTest, InvoiceListWithALongBillToName)
{
    std::vector<InvoicePrintHeader> list;
    for (int i = 0; i < 3; ++i) {
        InvoicePrintHeader h;
        h.InvoiceNumber = 1000 + i;
        h.Date = QStringLiteral("2024-03-0%1").arg(i + 1);
        h.Name1 = i == 0 ? BillTo : Long(i);
        h.Name2 = i == 0 ? QString() : Compound;
        h.ClientFirstName = Crypto::Encode(i == 0 ? QStringLiteral("Anna") : Compound);
        h.ClientLastName = Crypto::Encode(i == 0 ? QStringLiteral("Zimmer") : Long(i));
        h.TotalCents = 3'000'000'050;
        list.push_back(h);
    }
    const QString file = File("InvoiceList");
    ASSERT_TRUE(Reports::CreateInvoiceReport(
        file, list,
        InvoiceReport::BuildSelectionText({0, QStringLiteral("2024-06-30")},
                                          Reports::CurrentContext())));
    ExpectClearLayout(file);
    // The bill-to column runs from 10 + 15 + 1 + 23 + 1 mm, 60 wide, its text 1 mm inside.
    const auto words = PdfWords(file);
    ExpectWithin(words, BillTo, 51, 109);
    ExpectWithin(words, QStringLiteral("Anna Zimmer"), 112, 170);
}

TEST_P(DocumentLayoutTest, ClientListWithEveryBlockAndALongReferral)
{
    settings.CustomField1 = QStringLiteral("Zwanzig Zeichen lang");
    std::vector<ClientRecord> list{LongClient(1), LongClient(22), LongClient(333)};
    list[0].ReferredBy = Referral;
    const QString file = File("ClientList");
    ASSERT_TRUE(Reports::CreateClientReport(
        file, list,
        ClientReport::BuildSelectionText({0, true, true, true, true, true},
                                         Reports::CurrentContext())));
    ExpectClearLayout(file);
    // "Referred by" stands in its 50 mm column after gender (24) and salutation (15).
    ExpectWithin(PdfWords(file), Referral, 10 + 24 + 1 + 15 + 1 + 1, 10 + 24 + 1 + 15 + 1 + 50 - 1);
}

TEST_P(DocumentLayoutTest, ProviderListWithEveryBlock)
{
    const std::vector<ProviderRecord> list{LongProvider(1), LongProvider(2), LongProvider(3)};
    const QString file = File("ProviderList");
    ASSERT_TRUE(Reports::CreateProviderReport(
        file, list,
        ProviderReport::BuildSelectionText({0, true, true, true}, Reports::CurrentContext())));
    ExpectClearLayout(file);
    // The province heading keeps to its 18 mm column after the city's 50, clear of the next.
    const auto words = PdfWords(file);
    const QString postal = Languages::Language("Shared", "Postal");
    const PdfWord postalWord = FindWord(words, Split(postal).first());
    ASSERT_FALSE(postalWord.text.isEmpty());
    int headingWords = 0;
    for (const PdfWord& w : words) {
        // The heading's words, on its first line or wrapped below it.
        if (w.page != postalWord.page || w.yMin < postalWord.yMin - 1 ||
            w.yMin > postalWord.yMin + 7 || w.xMin < 61 || w.xMin >= postalWord.xMin)
            continue;
        ++headingWords;
        EXPECT_LE(w.xMax, 10 + 50 + 1 + 18 + 0.05) << w.text.toStdString();
        EXPECT_GE(postalWord.xMin - w.xMax, 1.0) << w.text.toStdString();
    }
    EXPECT_GE(headingWords, 1);
}

TEST_P(DocumentLayoutTest, IntakeFormWithATwentyCharacterCaption)
{
    settings.CustomField1 = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    settings.CustomField2 = QStringLiteral("Zwanzig Zeichen lang");
    settings.CustomField3 = QStringLiteral("Lieblingsfarbe Himme");
    settings.CustomField4 = QStringLiteral("Twenty characters ok");
    settings.NotesTab1 = Long(1);
    const QString file = File("IntakeForm");
    ASSERT_TRUE(Reports::CreateIntakeReport(file, {LongClient(4711)}, QString()));
    ExpectClearLayout(file);
    // The first caption's words stand right of the left margin.
    const auto words = PdfWords(file);
    const PdfWord caption = *std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
        return w.text.startsWith(QStringLiteral("WWW"));
    });
    EXPECT_GE(caption.xMin, 10.0);
}

TEST_P(DocumentLayoutTest, SessionListHeadingsStayWithTheirRows)
{
    std::vector<SessionRecord> list;
    for (int i = 1; i <= 30; ++i)
        list.push_back(LongSession(i, i % 7 + 1));
    const QString file = File("SessionList");
    ASSERT_TRUE(Reports::CreateSessionReport(file, list, QStringLiteral("Sort by: Date")));
    ExpectClearLayout(file);
    // Every page holds as many heading rows as sessions' data rows: no heading row ends a page
    // whose session continues on the next.
    const auto words = PdfWords(file);
    const QString heading = Split(Languages::Language("Shared", "StartTime")).first();
    std::map<int, int> headings, rows;
    for (const PdfWord& w : words) {
        if (w.text == heading)
            ++headings[w.page];
        if (w.text == QStringLiteral("9:05"))
            ++rows[w.page];
    }
    EXPECT_EQ(headings, rows);
    EXPECT_GT(rows.size(), 3u);
}

TEST_P(DocumentLayoutTest, TheTherapistsColumnKeepsItsLeadingBlank)
{
    // In 10 pt the blank is 0.98 mm wide: the first name stands at 10 + 77 + 1 + 0.98 mm.
    settings.DataFontSize = 10;
    SessionRecord s = LongSession(5, 1);
    s.Therapists = QStringLiteral(" Lee, Kim, Ross, Max");
    const QString list = File("SessionListBlank");
    ASSERT_TRUE(Reports::CreateSessionReport(list, {s}, QString()));
    const QString archive = File("ArchiveBlank");
    ASSERT_TRUE(
        Reports::CreateArchiveReport(archive, {s}, QDate(2024, 3, 1), Reports::CurrentContext()));
    const QString sheet = File("SessionSheetBlank");
    s.Therapists = QStringLiteral("Lee, Kim");
    ASSERT_TRUE(Reports::CreateSessionSheet(sheet, {s}, 0, QString(), Reports::CurrentContext()));
    EXPECT_NEAR(FindWord(PdfWords(list), "Lee,").xMin, 88.98, 0.05);
    EXPECT_NEAR(FindWord(PdfWords(archive), "Lee,").xMin, 88.98, 0.05);
    EXPECT_NEAR(FindWord(PdfWords(sheet), "Lee,").xMin, 88.0, 0.05); // given without a blank
}

TEST_P(DocumentLayoutTest, SessionSheetAndArchiveWithLongTexts)
{
    const std::vector<SessionRecord> sessions{LongSession(7, 30), LongSession(8, 2)};
    const QString sheet = File("SessionSheet");
    ASSERT_TRUE(
        Reports::CreateSessionSheet(sheet, sessions, 0, QString(), Reports::CurrentContext()));
    ExpectClearLayout(sheet);
    const QString archive = File("Archive");
    ASSERT_TRUE(Reports::CreateArchiveReport(archive, sessions, QDate(2024, 3, 1),
                                             Reports::CurrentContext()));
    ExpectClearLayout(archive);
}

TEST_P(DocumentLayoutTest, SettingsSheetWithLongTagLinesAndFoldersWithoutBlanks)
{
    FillLongSettings(settings);
    const QString file = File("SettingsSheet");
    ASSERT_TRUE(Reports::CreateSettingsSheet(file, Long(90), Long(91), Reports::CurrentContext()));
    ExpectClearLayout(file);

    // The path starts on its label's line and breaks only after its separators.
    const auto words = PdfWords(file);
    const QString label = Split(Languages::Language("Settings", "LogfilePath")).first();
    const PdfWord labelWord = FindWord(words, label);
    ASSERT_FALSE(labelWord.text.isEmpty());
    std::vector<PdfWord> pieces;
    for (const PdfWord& w : words)
        if (w.page == labelWord.page && w.xMin > 100 && w.yMin >= labelWord.yMin - 0.5 &&
            w.yMin < labelWord.yMin + 8)
            pieces.push_back(w);
    ASSERT_GE(pieces.size(), 2u);
    EXPECT_NEAR(pieces.front().yMin, labelWord.yMin, 0.5);
    QString joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += pieces[i].text;
        if (i + 1 < pieces.size()) {
            EXPECT_TRUE(pieces[i].text.endsWith(QLatin1Char('/'))) << pieces[i].text.toStdString();
        }
    }
    EXPECT_EQ(joined, Path);

    // Every line of the value column, a value's first or one it wrapped onto, starts after the
    // blank that sets the values off (on the body of the page, between header and footer).
    std::map<std::pair<int, int>, double> lineStarts;
    for (const PdfWord& w : words) {
        if (w.xMin < 10 + 96 || w.yMin < 25 || w.yMin > 297 - 20)
            continue;
        const auto line = std::make_pair(w.page, static_cast<int>(std::lround(w.yMin * 2)));
        const auto found = lineStarts.find(line);
        if (found == lineStarts.end() || w.xMin < found->second)
            lineStarts[line] = w.xMin;
    }
    ASSERT_GT(lineStarts.size(), 40u);
    for (const auto& [line, x] : lineStarts)
        EXPECT_NEAR(x, lineStarts.begin()->second, 0.1) << "page " << line.first;
}

TEST_P(DocumentLayoutTest, DatabaseReportWithLongDescriptions)
{
    std::vector<DatabaseTableEntry> tables;
    for (int i = 0; i < 12; ++i)
        tables.push_back({Compound + QString::number(i), QStringLiteral("123456789"), Long(i)});
    const QString file = File("DatabaseReport");
    ASSERT_TRUE(Reports::CreateDatabaseReport(file, tables, QString(), Reports::CurrentContext()));
    ExpectClearLayout(file);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, DocumentLayoutTest, testing::Values("EN", "DE"));

} // namespace
