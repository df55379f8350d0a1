// The client (patient) list: loader and sorting, selection text, print and document.
#include "documents/practice_fixture.h"

#include "documents/client_report.h"

#include <QFile>

using namespace TestSupport;

namespace {

// Seeds five clients: anna with every block filled, Zoe Adams, Bert with a lowercase last name, an
// inactive client and one whose gender lookup is missing; every test here loads or prints these.
class ClientReportTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        // With 1 the client wording is used; PatientWordingInGerman sets 0 and gets the patient
        // title and file name instead.
        settings.UseClientNaming = 1;
        ClientRecord c = Client(QStringLiteral("anna"), QStringLiteral("Zimmer"));
        c.HomePhone = QStringLiteral("555-0101");
        c.HomePhoneSafe = 1;
        c.Email = QStringLiteral("anna@example.org");
        c.EmailOptedIn = 1;
        c.Custom1 = QStringLiteral("Left-handed");
        c.ReferredBy = QStringLiteral("Dr. Römer");
        // Four lines make anna's other block taller than one row;
        // ALongPhysicianNeverRunsUnderTheNextClient checks that Bert, who sorts next, starts below
        // the last of them.
        c.Physician = QStringLiteral("Dr. Who\nGeneral Hospital\nWard 7\nRoom 12");
        c.BillToRef = QStringLiteral("REF-77");
        anna = AddClient(c);
        zoe = AddClient(Client(QStringLiteral("Zoe"), QStringLiteral("Adams")));
        // This last name differs from anna's only in case; sorted by first name, a case-sensitive
        // order would put "anna" after "Zoe", yet the loader test expects her first.
        bert = AddClient(Client(QStringLiteral("Bert"), QStringLiteral("zimmer")));
        c = Client(QStringLiteral("Ina"), QStringLiteral("Active-Not"));
        c.Is_Active = 0;
        inactive = AddClient(c);
        c = Client(QStringLiteral("Gene"), QStringLiteral("Lost"));
        c.GenderID = 9999; // its gender lookup is missing
        // This client never reaches a list: the loader counts 3 and 4 rather than 4 and 5, and the
        // printed text holds no "Lost".
        AddClient(c);
    }

    std::vector<QString> Names(const std::vector<ClientRecord>& list)
    {
        std::vector<QString> names;
        for (const ClientRecord& c : list)
            names.push_back(c.LastName + ", " + c.FirstName);
        return names;
    }

    // Keeps the path in file so each test can read the PDF or check that none was written; the
    // report title becomes the name, giving Client-Report.PDF or Patientenreport.PDF.
    Reports::Outcome Print(const ClientReport::Choices& choices)
    {
        file = Reports::ReportFile(Reports::CurrentContext(),
                                   ClientReport::ReportTitle(Reports::CurrentContext()));
        return ClientReport::PrintReport(choices, list, file, StatusSink(),
                                         Reports::CurrentContext());
    }

    int64_t anna = 0, zoe = 0, bert = 0, inactive = 0;
    std::vector<ClientRecord> list;
};

TEST_F(ClientReportTest, LoaderDecodesAndSortsWithoutRegardToCase)
{
    // Choice 0 sorts by last name, then first name; inactive records stay out, so anna, Zoe and
    // Bert give 3.
    ASSERT_EQ(ClientReport::LoadDataRecords({0}, list), 3);
    EXPECT_EQ(Names(list), (std::vector<QString>{"Adams, Zoe", "Zimmer, anna", "zimmer, Bert"}));
    // list[1] is anna: country, gender and salutation come back as text, and her stored fields
    // come back readable, umlaut included.
    EXPECT_EQ(list[1].Country, "Canada");
    EXPECT_EQ(list[1].Gender, "Female");
    EXPECT_EQ(list[1].Salutation, "Ms.");
    EXPECT_EQ(list[1].ReferredBy, "Dr. Römer");
    EXPECT_EQ(list[1].HomePhone, "555-0101");

    list.clear();
    // Sort 1 is first name, then last name, and the sixth flag brings in Ina; the order anna,
    // Bert, Ina, Zoe holds only when case is ignored.
    ASSERT_EQ(ClientReport::LoadDataRecords({1, false, false, false, false, true}, list), 4);
    EXPECT_EQ(Names(list), (std::vector<QString>{"Zimmer, anna", "zimmer, Bert", "Active-Not, Ina",
                                                 "Adams, Zoe"}));
}

TEST_F(ClientReportTest, SelectionTextInBothLanguages)
{
    // The six choices are sort, address, communication, other, custom and inactive, in the order
    // their lines follow the sort line; every line ends with CR LF.
    const ClientReport::Choices all{0, true, true, true, true, true};
    EXPECT_EQ(ClientReport::BuildSelectionText(all, Reports::CurrentContext()),
              "Sort by: Last name, first name\r\nIncluding address information\r\n"
              "Including communication information\r\nIncluding other information\r\n"
              "Including custom field information\r\nIncluding inactive records\r\n");
    UseGerman();
    EXPECT_EQ(ClientReport::BuildSelectionText(all, Reports::CurrentContext()),
              QStringLiteral("Sortierung: Nachname, Vorname\r\nInklusive Adress-Information\r\n"
                             "Inklusive Kommunikations-Information\r\n"
                             "Inklusive Sonstige Information\r\n"
                             "Inklusive Selbst definierte Felder\r\n"
                             "Inklusive Inaktive Datensätze\r\n"));
}

TEST_F(ClientReportTest, EveryBlockInItsOrderWithTheWarningBox)
{
    // With PDFWarnings set, printing shows exactly one box, titled Warning, on the test desktop.
    settings.PDFWarnings = 1;
    // Thirty characters: the PDF holds the first twenty, "A caption of thirty " with its trailing
    // blank, and never the whole caption.
    settings.CustomField1 = QStringLiteral("A caption of thirty characters");
    EXPECT_EQ(Print({0, true, true, true, true}), Reports::Outcome::Made);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Warning");
    EXPECT_TRUE(file.endsWith("/Client-Report.PDF"));
    const QString text = CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Title"), "Client-Report");
    for (const char* expected :
         {"Records: 3", "Home phone", "Opted in", "555-0101", "anna@example.org", "Birth date",
          "Prov.Ref.", "REF-77", "Referred by", "Dr. Römer", "Physician", "General Hospital",
          "Room 12", "A caption of thirty", "Custom #2", "Left-handed", "Yes", "Ms."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(text.contains("A caption of thirty characters"));
    EXPECT_FALSE(text.contains("Lost")); // its gender is missing
    // Blocks in the order address, communication, other, custom.
    const qsizetype annaAt = text.indexOf("anna");
    // Searching from anna's first occurrence keeps earlier headings or selection lines from
    // matching; each block's heading must follow the one before.
    EXPECT_LT(annaAt, text.indexOf("Address 1", annaAt));
    EXPECT_LT(text.indexOf("Address 1", annaAt), text.indexOf("Home phone", annaAt));
    EXPECT_LT(text.indexOf("Home phone", annaAt), text.indexOf("Birth date", annaAt));
    EXPECT_LT(text.indexOf("Birth date", annaAt), text.indexOf("A caption", annaAt));
}

TEST_F(ClientReportTest, ALongPhysicianNeverRunsUnderTheNextClient)
{
    // Only the other block is chosen, so anna's four-line physician is the tallest cell before
    // Bert's row.
    EXPECT_EQ(Print({0, false, false, true}), Reports::Outcome::Made);
    CheckedPdfText(file);
    const auto words = PdfWords(file);
    const PdfWord room = FindWord(words, "12");
    const PdfWord bert = FindWord(words, "Bert");
    ASSERT_FALSE(room.text.isEmpty());
    ASSERT_EQ(room.page, bert.page);
    // Word positions are in mm; more than 5 mm must lie between the bottom of "12" and the top of
    // "Bert".
    EXPECT_GT(bert.yMin, room.yMax + 5); // the next client starts below the last line
}

TEST_F(ClientReportTest, NoBoxesGiveTheIdentityRowsOnlyInactiveWithNo)
{
    // No block is chosen and inactive records are in: only the identity rows print, and Ina's
    // active column reads No.
    EXPECT_EQ(Print({0, false, false, false, false, true}), Reports::Outcome::Made);
    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("Sort by: Last name, first name"));
    EXPECT_TRUE(text.contains("Active-Not"));
    EXPECT_TRUE(text.contains("No"));
    EXPECT_FALSE(text.contains("Address 1"));
    EXPECT_FALSE(text.contains("Birth date"));
    EXPECT_TRUE(text.contains("Records: 4"));

    // Identity columns at their places.
    const auto words = PdfWords(file);
    // Left margin 10 mm, a 15 mm column and 1 mm gap, a second 15 mm column and gap, then the 80
    // mm first-name column; texts sit 1 mm inside, so Zoe starts at 43 mm and Adams at 124 mm,
    // while Active lies in the second column with more slack.
    EXPECT_NEAR(FindWord(words, "Active").xMin, 10 + 15 + 1 + 1 + 1.3, 1.0);
    EXPECT_NEAR(FindWord(words, "Zoe").xMin, 10 + 15 + 1 + 15 + 1 + 1, 0.6);
    EXPECT_NEAR(FindWord(words, "Adams").xMin, 10 + 15 + 1 + 15 + 1 + 80 + 1 + 1, 0.6);
}

TEST_F(ClientReportTest, PatientWordingInGerman)
{
    settings.UseClientNaming = 0;
    UseGerman();
    EXPECT_EQ(Print({1, true, true, true, true}), Reports::Outcome::Made);
    EXPECT_TRUE(file.endsWith("/Patientenreport.PDF"));
    const QString text = CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Title"), "Patientenreport");
    for (const char* expected :
         {"Sortierung: Vorname, Nachname", "Vorname", "Nachname", "Aktiv", "Ja", "Telefon Privat",
          "Sicher", "Geburtsdatum", "Feld Def. #1", "Datensätze: 3"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(ClientReportTest, NoQualifyingClientWritesNothing)
{
    // With every client inactive and inactive records left out, nothing qualifies: no file is
    // written and the status line, leading blank included, says why.
    ExecTestSQL("update Clients set Is_Active = 0");
    EXPECT_EQ(Print({0}), Reports::Outcome::NoRecords);
    EXPECT_EQ(status, " No records found - no PDF created.");
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
