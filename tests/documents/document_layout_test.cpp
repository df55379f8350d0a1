// Every document with long texts in every field and with ordinary texts at a fresh install's font
// sizes, in English and German: no two texts overlap or touch, none stands outside the margins
// and every word a document was given stands whole; the cases that once overprinted or lost
// their ends, by name.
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
#include "foundation/lib.h"

#include <QFile>

using namespace TestSupport;

namespace {

// Words of every kind a field may hold: blanks, umlauts, a long compound, a path without blanks.
const QString Sentence =
    QStringLiteral("Landesverband Süd Beratungsstelle Öffentlichkeitsarbeit für Rückfragen");
// A single word with no blank in it; every document must still show it whole.
const QString Compound = QStringLiteral("Donaudampfschifffahrtsgesellschaftskapitänsmütze");
// A path whose only break points are its slashes; the settings sheet test expects it split only
// after them.
const QString Path = QStringLiteral("/home/praxis/Dokumente/Tandrevo/Berichte/Archiv/2024/");

// The texts of the cases that once overprinted: found by their words.
const QString BillTo = QStringLiteral("Krankenkasse Nord Abteilung Leistungen");
const QString Referral =
    QStringLiteral("Gemeinschaftspraxis Dres. Ostermann und Kowalczyk, Hausärztliche Versorgung");

// Long(3) gives Sentence, a blank, Compound and " Nr. 3"; the number differs for each field, so no
// two fields carry the same text.
QString Long(int n)
{
    return QStringLiteral("%1 %2 Nr. %3").arg(Sentence, Compound).arg(n);
}

// Gives a client whose text fields each hold Long, numbered 1, 2, 3 in the order of the list
// below.
ClientRecord LongClient(int64_t id)
{
    ClientRecord c;
    c.ID = id;
    c.Is_Active = 1;
    // Pointers into c let one loop fill each field in turn.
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
    // Set after the loop: replaces Long's text with an address that holds no blank at all.
    c.Email = Compound + QStringLiteral("@") + Compound + QStringLiteral(".example.org");
    return c;
}

// Like LongClient for a provider; the website is then replaced by a blank-free address that ends
// in Path.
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
    // The day comes from the id, 1 to 28, in two digits: id 30 gives 30 % 28 + 1 = 3, so
    // "2024-02-03".
    s.Date = QStringLiteral("2024-02-%1").arg(id % 28 + 1, 2, 10, QLatin1Char('0'));
    // Runs from 9:05 to 10:35; the session list test counts data rows by the start time "9:05".
    s.StartMinutes = 9 * 60 + 5;
    s.EndMinutes = 10 * 60 + 35;
    s.SessionType = Long(1);
    QStringList names;
    for (int i = 0; i < clients; ++i)
        names << QStringLiteral("Person%1 Familie%1").arg(i);
    // Gives "Person0 Familie0, Person1 Familie1, …" and then Compound, so the clients column ends
    // in a word that has no blank.
    s.Clients = names.join(QStringLiteral(", ")) + QStringLiteral(", ") + Compound;
    s.ClientCount = clients;
    // Starts with a blank, as OrdinarySession's does; TheTherapistsColumnKeepsItsLeadingBlank
    // measures that blank's width.
    s.Therapists = QStringLiteral(" Lee, Kim, ") + Compound + QStringLiteral(", ") + Sentence;
    s.TherapistCount = 3;
    // Three note lines; the middle one joins Path and Compound into one word with no blank.
    s.Notes = Long(2) + QStringLiteral("\n") + Path + Compound + QStringLiteral("\n") + Long(3);
    return s;
}

// Gives each text setting its own Long text, then sets the captions and folders to the lengths and
// shapes the tests need.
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
    // Folders built from words without blanks: the override path ends in Compound, and the output
    // path uses backslashes.
    s.DBOverridePath = Path + Compound + QStringLiteral("/");
    s.LogPath = Path;
    s.PDFOutputPath = QStringLiteral("C:\\Benutzer\\Praxis\\Dokumente\\Tandrevo\\Berichte\\") +
                      Compound + QStringLiteral("\\");
}

// The words of the file whose text starts with one of the given texts.
std::vector<PdfWord> WordsOf(const std::vector<PdfWord>& words, const QStringList& texts)
{
    // A word matches only when its text equals a given text exactly, so punctuation must be
    // included ("Lee," not "Lee"); a text given twice adds its words twice.
    std::vector<PdfWord> found;
    for (const PdfWord& w : words)
        for (const QString& text : texts)
            if (w.text == text)
                found.push_back(w);
    return found;
}

QStringList Split(const QString& text)
{
    // Blank-separated words with empty ones dropped: " Lee, Kim" gives "Lee," and "Kim".
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The texts of a client that the client list prints with every block, and the intake form.
QStringList ClientListTexts(const ClientRecord& c)
{
    // Covers the names and the address, communication, other and custom blocks; the longer history
    // and notes fields are left out.
    return {c.FirstName,  c.LastName, c.Address1,  c.Address2,  c.City,       c.Province,
            c.PostalCode, c.Country,  c.HomePhone, c.WorkPhone, c.OtherPhone, c.Email,
            c.BirthDate,  c.Provider, c.BillToRef, c.Gender,    c.Salutation, c.ReferredBy,
            c.Physician,  c.Custom1,  c.Custom2,   c.Custom3,   c.Custom4};
}

QStringList IntakeTexts(const ClientRecord& c)
{
    // Adds the intake date, the contacts, family, medical, concerns and issues texts and the five
    // notes, all of which ClientListTexts leaves out.
    return {c.FirstName, c.LastName,   c.BirthDate, c.IntakeDate, c.ReferredBy, c.Physician,
            c.Gender,    c.Salutation, c.HomePhone, c.WorkPhone,  c.OtherPhone, c.Email,
            c.Custom1,   c.Custom2,    c.Custom3,   c.Custom4,    c.Contacts,   c.Family,
            c.Medical,   c.Concerns,   c.Issues,    c.Notes1,     c.Notes2,     c.Notes3,
            c.Notes4,    c.Notes5};
}

QStringList ProviderTexts(const ProviderRecord& p)
{
    // Every field LongProvider fills, the website included.
    return {p.Name1,    p.Name2,   p.CareOf,     p.Address1, p.Address2, p.City,
            p.Province, p.Country, p.PostalCode, p.Phone1,   p.Phone2,   p.Fax,
            p.Email,    p.Website, p.UserName,   p.Notes};
}

// The settings the settings sheet prints as they are.
QStringList SettingsTexts(const SettingsRecordData& s)
{
    // Each text setting FillLongSettings sets; the caller adds the texts it passes to the sheet.
    return {s.CompanyName,  s.CompanyAddress, s.CompanyCity,  s.CompanyProvince, s.CompanyPostal,
            s.CompanyEmail, s.CompanyPhone,   s.TaxName,      s.TaxID,           s.InvoiceSlogan,
            s.TagLine1,     s.TagLine2,       s.TagLine3,     s.DefaultCity,     s.DefaultProvince,
            s.NotesTab1,    s.NotesTab2,      s.NotesTab3,    s.NotesTab4,       s.NotesTab5,
            s.CustomField1, s.CustomField2,   s.CustomField3, s.CustomField4,    s.DBOverridePath,
            s.LogPath,      s.PDFOutputPath};
}

// Runs every test once per language parameter; each document goes to its own file, named after the
// document and the language, and is checked from that PDF.
class DocumentLayoutTest : public ReportTest, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // The parameter is "EN" or "DE"; only DE switches the context to German, any other value
        // leaves the language as the fixture set it.
        if (QString::fromLatin1(GetParam()) == QLatin1String("DE"))
            UseGerman();
        settings.UseClientNaming = 1;
        // The database lies in a folder named by Path and Compound, so its location is one long
        // word without a blank.
        UseDatabaseFile(Path + Compound + QStringLiteral("/praxis.db"));
    }

    QString File(const char* name)
    {
        // For "InvoiceList" under DE this gives outputFolder/InvoiceList_DE.pdf, so the two
        // languages keep separate files.
        return outputFolder + QLatin1Char('/') + QLatin1String(name) + QLatin1Char('_') +
               QLatin1String(GetParam()) + QStringLiteral(".pdf");
    }

    // The file is sound, every text stands clear of the others and of the margins, and every
    // word of the texts it was given stands whole.
    static void ExpectClearLayout(const QString& path, const QStringList& texts)
    {
        // An ASSERT in a void helper returns from this helper only, so a missing file fails the
        // test and skips the layout checks instead of running them on nothing.
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
        ExpectNoDocumentFaults(path, texts);
    }

    // Every word of the text stands within [from, to] mm.
    static void ExpectWithin(const std::vector<PdfWord>& words, const QString& text, double from,
                             double to)
    {
        // Every blank-separated word of text must appear; each found word is checked against the
        // column edges with 0.05 mm of slack for rounding.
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
    QStringList texts;
    // Three invoices: the first with the bill-to name of the case that overprinted and no second
    // name, the other two with Long texts and Compound.
    for (int i = 0; i < 3; ++i) {
        InvoicePrintHeader h;
        h.InvoiceNumber = 1000 + i;
        h.Date = QStringLiteral("2024-03-0%1").arg(i + 1);
        h.Name1 = i == 0 ? BillTo : Long(i);
        h.Name2 = i == 0 ? QString() : Compound;
        // Client names are stored encoded, and the expected texts hold the decoded form that the
        // list must show.
        h.ClientFirstName = Crypto::Encode(i == 0 ? QStringLiteral("Anna") : Compound);
        h.ClientLastName = Crypto::Encode(i == 0 ? QStringLiteral("Zimmer") : Long(i));
        // 3,000,000,050 cents, more than a 32-bit int can hold, gives the amount column its widest
        // grouped figure.
        h.TotalCents = 3'000'000'050;
        list.push_back(h);
        texts << h.Name1 << h.Name2 << Crypto::Decode(h.ClientFirstName)
              << Crypto::Decode(h.ClientLastName) << h.Date << QString::number(h.InvoiceNumber)
              << Lib::FormatCentsGrouped(h.TotalCents);
    }
    const QString file = File("InvoiceList");
    ASSERT_TRUE(Reports::CreateInvoiceReport(
        file, list,
        InvoiceReport::BuildSelectionText({0, QStringLiteral("2024-06-30")},
                                          Reports::CurrentContext())));
    ExpectClearLayout(file, texts);
    // The bill-to column runs from 10 + 15 + 1 + 23 + 1 mm, 60 wide, its text 1 mm inside.
    const auto words = PdfWords(file);
    // 10 + 15 + 1 + 23 + 1 = 50 mm to 110 mm; 1 mm inside each edge gives 51 to 109.
    ExpectWithin(words, BillTo, 51, 109);
    // The client column follows after a 1 mm gap, 111 to 171 mm, so its text keeps to 112 to 170.
    ExpectWithin(words, QStringLiteral("Anna Zimmer"), 112, 170);
}

TEST_P(DocumentLayoutTest, ClientListWithEveryBlockAndALongReferral)
{
    settings.CustomField1 = QStringLiteral("Zwanzig Zeichen lang");
    // IDs of one, two and three digits; each ID is also expected as a printed number.
    std::vector<ClientRecord> list{LongClient(1), LongClient(22), LongClient(333)};
    list[0].ReferredBy = Referral;
    const QString file = File("ClientList");
    ASSERT_TRUE(Reports::CreateClientReport(
        file, list,
        ClientReport::BuildSelectionText({0, true, true, true, true, true},
                                         Reports::CurrentContext())));
    // The caption is expected whole alongside every client field and ID.
    QStringList texts{settings.CustomField1};
    for (const ClientRecord& c : list)
        texts << ClientListTexts(c) << QString::number(c.ID);
    ExpectClearLayout(file, texts);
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
    QStringList texts;
    for (const ProviderRecord& p : list)
        texts << ProviderTexts(p);
    ExpectClearLayout(file, texts);
    // The province heading keeps to its 18 mm column after the city's 50, clear of the next.
    const auto words = PdfWords(file);
    // The heading's wording depends on the language, so the search uses only its first word.
    const QString postal = Languages::Language("Shared", "Postal");
    const PdfWord postalWord = FindWord(words, Split(postal).first());
    ASSERT_FALSE(postalWord.text.isEmpty());
    int headingWords = 0;
    // Takes words on the Postal heading's page, from 1 mm above to 7 mm below its top so wrapped
    // lines count, and between 61 mm, where the province column starts after 10 + 50 + 1, and the
    // Postal word.
    for (const PdfWord& w : words) {
        // The heading's words, on its first line or wrapped below it.
        if (w.page != postalWord.page || w.yMin < postalWord.yMin - 1 ||
            w.yMin > postalWord.yMin + 7 || w.xMin < 61 || w.xMin >= postalWord.xMin)
            continue;
        ++headingWords;
        // The province column ends at 10 + 50 + 1 + 18 = 79 mm; each heading word must also keep
        // at least 1 mm from Postal.
        EXPECT_LE(w.xMax, 10 + 50 + 1 + 18 + 0.05) << w.text.toStdString();
        EXPECT_GE(postalWord.xMin - w.xMax, 1.0) << w.text.toStdString();
    }
    // Without this, finding no heading word at all would pass.
    EXPECT_GE(headingWords, 1);
}

TEST_P(DocumentLayoutTest, IntakeFormWithATwentyCharacterCaption)
{
    // Four captions of exactly twenty characters: twenty W, then three texts with blanks.
    settings.CustomField1 = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    settings.CustomField2 = QStringLiteral("Zwanzig Zeichen lang");
    settings.CustomField3 = QStringLiteral("Lieblingsfarbe Himme");
    settings.CustomField4 = QStringLiteral("Twenty characters ok");
    // A long tab title that the intake form must also show whole.
    settings.NotesTab1 = Long(1);
    const QString file = File("IntakeForm");
    // The client is built twice, here and for the expected texts; both calls give the same texts.
    ASSERT_TRUE(Reports::CreateIntakeReport(file, {LongClient(4711)}, QString()));
    ExpectClearLayout(file, IntakeTexts(LongClient(4711))
                                << settings.CustomField1 << settings.CustomField2
                                << settings.CustomField3 << settings.CustomField4
                                << settings.NotesTab1);
    // The first caption's words stand right of the left margin.
    const auto words = PdfWords(file);
    const PdfWord caption = *std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
        return w.text.startsWith(QStringLiteral("WWW"));
    });
    // 10 mm is the left margin.
    EXPECT_GE(caption.xMin, 10.0);
}

TEST_P(DocumentLayoutTest, SessionListHeadingsStayWithTheirRows)
{
    std::vector<SessionRecord> list;
    // Thirty sessions with 1 to 7 clients each (i % 7 + 1), so rows differ in height and page
    // breaks fall at varying places.
    for (int i = 1; i <= 30; ++i)
        list.push_back(LongSession(i, i % 7 + 1));
    const QString file = File("SessionList");
    ASSERT_TRUE(Reports::CreateSessionReport(file, list, QStringLiteral("Sort by: Date")));
    QStringList texts;
    for (const SessionRecord& s : list)
        texts << s.Date << s.SessionType << s.Clients << s.Therapists;
    ExpectClearLayout(file, texts);
    // Every page holds as many heading rows as sessions' data rows: no heading row ends a page
    // whose session continues on the next.
    const auto words = PdfWords(file);
    // The first word of the start-time heading, counted once per heading row.
    const QString heading = Split(Languages::Language("Shared", "StartTime")).first();
    std::map<int, int> headings, rows;
    for (const PdfWord& w : words) {
        if (w.text == heading)
            ++headings[w.page];
        // Every session starts at 9:05, so this word marks one data row.
        if (w.text == QStringLiteral("9:05"))
            ++rows[w.page];
    }
    // Equal counts on each page mean no heading row stands on a page without its data row.
    EXPECT_EQ(headings, rows);
    // More than three pages, so page breaks really occur.
    EXPECT_GT(rows.size(), 3u);
}

TEST_P(DocumentLayoutTest, TheTherapistsColumnKeepsItsLeadingBlank)
{
    // In 10 pt the blank is 0.98 mm wide: the first name stands at 10 + 77 + 1 + 0.98 mm.
    settings.DataFontSize = 10;
    // The therapists column's text begins at 10 + 77 + 1 = 88 mm; the leading blank moves the
    // first name on by 0.98 mm.
    SessionRecord s = LongSession(5, 1);
    s.Therapists = QStringLiteral(" Lee, Kim, Ross, Max");
    const QString list = File("SessionListBlank");
    ASSERT_TRUE(Reports::CreateSessionReport(list, {s}, QString()));
    const QString archive = File("ArchiveBlank");
    ASSERT_TRUE(
        Reports::CreateArchiveReport(archive, {s}, QDate(2024, 3, 1), Reports::CurrentContext()));
    const QString sheet = File("SessionSheetBlank");
    // Changed only after the list and the archive were written with the leading blank; the sheet
    // gets the names without it.
    s.Therapists = QStringLiteral("Lee, Kim");
    ASSERT_TRUE(Reports::CreateSessionSheet(sheet, {s}, 0, QString(), Reports::CurrentContext()));
    EXPECT_NEAR(FindWord(PdfWords(list), "Lee,").xMin, 88.98, 0.05);
    EXPECT_NEAR(FindWord(PdfWords(archive), "Lee,").xMin, 88.98, 0.05);
    EXPECT_NEAR(FindWord(PdfWords(sheet), "Lee,").xMin, 88.0, 0.05); // given without a blank
}

TEST_P(DocumentLayoutTest, SessionSheetAndArchiveWithLongTexts)
{
    // The first session has thirty clients, the second two.
    const std::vector<SessionRecord> sessions{LongSession(7, 30), LongSession(8, 2)};
    const QString sheet = File("SessionSheet");
    ASSERT_TRUE(
        Reports::CreateSessionSheet(sheet, sessions, 0, QString(), Reports::CurrentContext()));
    const SessionRecord& first = sessions.front();
    // Only the first session's texts are listed for the sheet.
    ExpectClearLayout(
        sheet, {first.Date, first.SessionType, first.Clients, first.Therapists, first.Notes});
    const QString archive = File("Archive");
    ASSERT_TRUE(Reports::CreateArchiveReport(archive, sessions, QDate(2024, 3, 1),
                                             Reports::CurrentContext()));
    QStringList texts;
    for (const SessionRecord& s : sessions)
        texts << s.Date << s.SessionType << s.Clients << s.Therapists << s.Notes;
    ExpectClearLayout(archive, texts);
}

TEST_P(DocumentLayoutTest, SettingsSheetWithLongTagLinesAndFoldersWithoutBlanks)
{
    FillLongSettings(settings);
    const QString file = File("SettingsSheet");
    // The two texts passed in must stand whole on the sheet as well; the ordinary test passes
    // "Deutschland" for both.
    ASSERT_TRUE(Reports::CreateSettingsSheet(file, Long(90), Long(91), Reports::CurrentContext()));
    ExpectClearLayout(file, SettingsTexts(settings)
                                << Long(90) << Long(91) << Path + Compound + QStringLiteral("/"));

    // The path starts on its label's line and breaks only after its separators.
    const auto words = PdfWords(file);
    // The log path's label, found by its first word, since its wording depends on the language.
    const QString label = Split(Languages::Language("Settings", "LogfilePath")).first();
    const PdfWord labelWord = FindWord(words, label);
    ASSERT_FALSE(labelWord.text.isEmpty());
    std::vector<PdfWord> pieces;
    // Words right of 100 mm, from the label's line down to 8 mm below it: the log path's first
    // line and the lines it wrapped onto.
    for (const PdfWord& w : words)
        if (w.page == labelWord.page && w.xMin > 100 && w.yMin >= labelWord.yMin - 0.5 &&
            w.yMin < labelWord.yMin + 8)
            pieces.push_back(w);
    ASSERT_GE(pieces.size(), 2u);
    // The first piece starts on the label's line, within 0.5 mm.
    EXPECT_NEAR(pieces.front().yMin, labelWord.yMin, 0.5);
    QString joined;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        joined += pieces[i].text;
        if (i + 1 < pieces.size()) {
            // Each piece but the last ends in a slash, so the path breaks only after a separator;
            // joined, the pieces must give Path, the log path.
            EXPECT_TRUE(pieces[i].text.endsWith(QLatin1Char('/'))) << pieces[i].text.toStdString();
        }
    }
    EXPECT_EQ(joined, Path);

    // Every line of the value column, a value's first or one it wrapped onto, starts after the
    // blank that sets the values off (on the body of the page, between header and footer).
    std::map<std::pair<int, int>, double> lineStarts;
    for (const PdfWord& w : words) {
        // Only the value column, right of 10 + 96 = 106 mm, and the body between 25 mm and 297 −
        // 20 = 277 mm of the A4 page.
        if (w.xMin < 10 + 96 || w.yMin < 25 || w.yMin > 297 - 20)
            continue;
        // Lines are keyed by page and half-millimetre: yMin 40.26 gives lround(80.52) = 81, so the
        // words of one line share a key and the leftmost x is kept.
        const auto line = std::make_pair(w.page, static_cast<int>(std::lround(w.yMin * 2)));
        const auto found = lineStarts.find(line);
        if (found == lineStarts.end() || w.xMin < found->second)
            lineStarts[line] = w.xMin;
    }
    // More than forty lines, so the check covers many values and wrapped lines.
    ASSERT_GT(lineStarts.size(), 40u);
    // Every line start must match, within 0.1 mm, that of the first key, the highest line on the
    // first page.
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
    QStringList texts;
    for (const DatabaseTableEntry& table : tables)
        texts << table.TableName << table.RecordCount << table.Info;
    ExpectClearLayout(file, texts);
}

// The address the ordinary client and her payer's office share.
template <class Record> void PutOrdinaryAddress(Record& r)
{
    // Sets the fields a client and a provider share, so the template fits either record.
    r.Address1 = QStringLiteral("Bramfelder Straße 140");
    r.City = QStringLiteral("Hamburg");
    r.Province = QStringLiteral("HH");
    r.Country = QStringLiteral("Deutschland");
    r.PostalCode = QStringLiteral("22305");
}

// What a practice ordinarily types, with the joined names, bank details and twenty-character
// captions that once lost their ends.
ClientRecord OrdinaryClient(int64_t id)
{
    ClientRecord c;
    c.ID = id;
    c.Is_Active = 1;
    c.Salutation = QStringLiteral("Frau");
    c.FirstName = QStringLiteral("Anna-Lena Sophie Marie-Therese");
    c.LastName = QStringLiteral("Featherstonehaugh-MacPherson");
    PutOrdinaryAddress(c);
    c.Address2 = QStringLiteral("Hinterhaus, 3. Stock");
    c.HomePhone = QStringLiteral("040 12345678");
    c.WorkPhone = QStringLiteral("040 87654321-123");
    c.OtherPhone = QStringLiteral("+49 171 2345678");
    c.Email = QStringLiteral("anna-lena.featherstonehaugh@example.org");
    c.BirthDate = QStringLiteral("1980-05-17");
    c.IntakeDate = QStringLiteral("2026-06-30");
    c.ReferredBy = QStringLiteral("Dr. med. Ostermann");
    c.Physician = QStringLiteral("Dr. med. Kowalczyk, Hausarztpraxis am Markt");
    c.Custom1 = QStringLiteral("Mutter, 0171 2345678");
    c.Custom2 = QStringLiteral("A123456789");
    c.Custom3 = QStringLiteral("Dr. Römer");
    c.Custom4 = QStringLiteral("vormittags");
    c.Gender = QStringLiteral("weiblich");
    c.Family = QStringLiteral("Lebt mit Partner und zwei Kindern.");
    c.Contacts = QStringLiteral("Mutter: 0171 2345678");
    c.Concerns = QStringLiteral("Schlafstörungen seit dem Umzug.");
    c.Medical = QStringLiteral("Keine Medikamente.");
    c.Issues = QStringLiteral("Belastung am Arbeitsplatz.");
    c.Notes1 = QStringLiteral("Erstgespräch am 2026-06-30.");
    c.Provider = QStringLiteral("Techniker Krankenkasse");
    // A long reference with hyphens and no blank.
    c.BillToRef = QStringLiteral("MEMBER-0012345678-2026");
    return c;
}

ProviderRecord OrdinaryProvider(int64_t id)
{
    ProviderRecord p;
    p.ID = id;
    p.Name1 = QStringLiteral("Techniker Krankenkasse");
    p.Name2 = QStringLiteral("Leistungsabteilung Psychotherapie");
    p.CareOf = QStringLiteral("Frau Schmidt-Lüdenscheidt");
    PutOrdinaryAddress(p);
    p.Phone1 = QStringLiteral("040 4606-0");
    p.Fax = QStringLiteral("040 4606-1234");
    p.Email = QStringLiteral("leistungen@tk.example.de");
    p.Website = QStringLiteral("https://www.tk.example.de/psychotherapie");
    p.UserName = QStringLiteral("praxis-lindqvist");
    p.Notes = QStringLiteral("Anträge an die Leistungsabteilung.");
    return p;
}

SessionRecord OrdinarySession(int64_t id)
{
    SessionRecord s;
    s.ID = id;
    s.Date = QStringLiteral("2026-06-30");
    s.StartMinutes = 9 * 60;
    s.EndMinutes = 9 * 60 + 50;
    s.SessionType = QStringLiteral("Einzeltherapie");
    s.Clients = QStringLiteral("Featherstonehaugh-MacPherson, Anna-Lena");
    s.ClientCount = 1;
    // Starts with a blank, like the therapists of LongSession.
    s.Therapists = QStringLiteral(" Lindqvist, Annemarie");
    s.TherapistCount = 1;
    s.Notes = QStringLiteral("Hausaufgabe besprochen.");
    return s;
}

void FillOrdinarySettings(SettingsRecordData& s)
{
    s.CompanyName = QStringLiteral("Praxis für Psychotherapie Dr. Annemarie Lindqvist");
    s.CompanyAddress = QStringLiteral("Am Markt 1");
    s.CompanyCity = QStringLiteral("Bremen");
    s.CompanyPostal = QStringLiteral("28195");
    s.CompanyEmail = QStringLiteral("praxis.lindqvist@psychotherapie-bremen.example.de");
    s.CompanyPhone = QStringLiteral("0421 1234567");
    s.TaxName = QStringLiteral("Umsatzsteuer");
    s.TaxRate = 1900;
    s.TaxID = QStringLiteral("DE 123/456/78901 Finanzamt Bremen-Mitte");
    s.InvoiceSlogan = QStringLiteral("Vielen Dank für Ihr Vertrauen");
    // A tag line far longer than the others, with blanks to wrap at.
    s.TagLine1 = QStringLiteral("Sparkasse Bremen, IBAN DE89 2905 0101 0001 2345 67, "
                                "BIC SBREDE22XXX, Kontoinhaber: Dr. Annemarie Lindqvist");
    s.NotesTab1 = QStringLiteral("Verlauf");
    // Each caption is exactly twenty characters: "Emergency contact #2" is 9 + 1 + 7 + 1 + 2.
    s.CustomField1 = QStringLiteral("Emergency contact #2");
    s.CustomField2 = QStringLiteral("Insurance member no.");
    s.CustomField3 = QStringLiteral("Referring specialist");
    s.CustomField4 = QStringLiteral("Preferred day & time");
    s.LogPath = QStringLiteral("/home/praxis/Tandrevo/Logs/");
}

// Every document with ordinary texts at a fresh install's font sizes and at 10 pt.
TEST_P(DocumentLayoutTest, EveryDocumentWithOrdinaryTexts)
{
    FillOrdinarySettings(settings);
    const std::vector<ClientRecord> clients{OrdinaryClient(7), OrdinaryClient(8)};
    const std::vector<ProviderRecord> providers{OrdinaryProvider(3)};
    const std::vector<SessionRecord> sessions{OrdinarySession(11), OrdinarySession(12)};
    std::vector<InvoicePrintHeader> invoices(1);
    invoices[0].InvoiceNumber = 2;
    invoices[0].Date = QStringLiteral("2026-06-30");
    invoices[0].Name1 = providers[0].Name1;
    invoices[0].Name2 = providers[0].Name2;
    invoices[0].ClientFirstName = Crypto::Encode(QStringLiteral("Anna-Lena Sophie Marie-Therese"));
    invoices[0].ClientLastName = Crypto::Encode(QStringLiteral("Müller-Lüdenscheidt"));
    invoices[0].TotalCents = 118'999'998;
    const std::vector<DatabaseTableEntry> tables{
        {QStringLiteral("InvoiceHeaders"), QStringLiteral("1250"),
         QStringLiteral("Issued invoices: number, date, recipient and client")}};
    const QStringList captions{settings.CustomField1, settings.CustomField2, settings.CustomField3,
                               settings.CustomField4};
    // Each pass sets all three font sizes to the same value and writes its own set of files.
    for (const int64_t size : {0, 10}) {
        SCOPED_TRACE(size);
        settings.TitleFontSize = settings.DataFontSize = settings.SmallFontSize = size;
        const Reports::ReportContext context = Reports::CurrentContext();
        const auto file = [&](const char* name) {
            // For "OrdinaryClientList" at size 10 under EN, the name becomes
            // OrdinaryClientList_EN_10.pdf.
            return File(name).replace(QStringLiteral(".pdf"), QStringLiteral("_%1.pdf").arg(size));
        };

        // The client list prints the four captions, so they count among its texts.
        QStringList texts = captions;
        for (const ClientRecord& c : clients)
            texts << ClientListTexts(c);
        ASSERT_TRUE(Reports::CreateClientReport(
            file("OrdinaryClientList"), clients,
            ClientReport::BuildSelectionText({0, true, true, true, true, true}, context)));
        ExpectClearLayout(file("OrdinaryClientList"), texts);

        ASSERT_TRUE(Reports::CreateIntakeReport(file("OrdinaryIntakeForm"), {clients[0]}, QString(),
                                                context));
        ExpectClearLayout(file("OrdinaryIntakeForm"), IntakeTexts(clients[0])
                                                          << captions << settings.NotesTab1);

        ASSERT_TRUE(Reports::CreateProviderReport(
            file("OrdinaryProviderList"), providers,
            ProviderReport::BuildSelectionText({0, true, true, true}, context)));
        ExpectClearLayout(file("OrdinaryProviderList"), ProviderTexts(providers[0]));

        ASSERT_TRUE(Reports::CreateInvoiceReport(
            file("OrdinaryInvoiceList"), invoices,
            InvoiceReport::BuildSelectionText({0, QStringLiteral("2026-06-30")}, context)));
        // 118,999,998 cents must print as "1,189,999.98" in both languages.
        ExpectClearLayout(file("OrdinaryInvoiceList"), {invoices[0].Name1, invoices[0].Name2,
                                                        Crypto::Decode(invoices[0].ClientFirstName),
                                                        Crypto::Decode(invoices[0].ClientLastName),
                                                        QStringLiteral("1,189,999.98")});

        // The two sessions differ only in their ID, so the first one's texts stand for both.
        const SessionRecord& s = sessions.front();
        const QStringList sessionTexts{s.Date, s.SessionType, s.Clients, s.Therapists};
        ASSERT_TRUE(Reports::CreateSessionReport(file("OrdinarySessionList"), sessions, QString(),
                                                 context));
        ExpectClearLayout(file("OrdinarySessionList"), sessionTexts);
        ASSERT_TRUE(Reports::CreateSessionSheet(file("OrdinarySessionSheet"), sessions, 0,
                                                QString(), context));
        ExpectClearLayout(file("OrdinarySessionSheet"), sessionTexts + QStringList{s.Notes});
        ASSERT_TRUE(Reports::CreateArchiveReport(file("OrdinaryArchive"), sessions,
                                                 QDate(2026, 7, 1), context));
        ExpectClearLayout(file("OrdinaryArchive"), sessionTexts + QStringList{s.Notes});

        ASSERT_TRUE(Reports::CreateSettingsSheet(file("OrdinarySettingsSheet"),
                                                 QStringLiteral("Deutschland"),
                                                 QStringLiteral("Deutschland"), context));
        ExpectClearLayout(file("OrdinarySettingsSheet"),
                          QStringList{settings.CompanyName, settings.CompanyEmail, settings.TaxID,
                                      settings.TagLine1, settings.NotesTab1, settings.LogPath} +
                              captions);

        ASSERT_TRUE(Reports::CreateDatabaseReport(file("OrdinaryDatabaseReport"), tables, QString(),
                                                  context));
        ExpectClearLayout(file("OrdinaryDatabaseReport"),
                          {tables[0].TableName, tables[0].RecordCount, tables[0].Info});
    }
}

// "EN" and "DE" each run every test; GetParam hands the value to SetUp and File.
INSTANTIATE_TEST_SUITE_P(BothLanguages, DocumentLayoutTest, testing::Values("EN", "DE"));

} // namespace
