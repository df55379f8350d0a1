// The intake form of one client.
#include "documents/practice_fixture.h"

#include "documents/intake_report.h"

#include <QFile>
#include <QRegularExpression>

using namespace TestSupport;

namespace {

class IntakeReportTest : public PracticeTest {
protected:
    // Builds the output path from the current context and the title in the current language, and
    // keeps it in file so tests can compare the status text and open the PDF; it is rebuilt on
    // every call, so a language change shows in the next file name.
    Reports::Outcome Print(const QString& idText)
    {
        file = Reports::ReportFile(Reports::CurrentContext(),
                                   Languages::Language("IntakeReport", "ReportTitle"));
        return IntakeReport::PrintReport(idText, list, file, StatusSink(),
                                         Reports::CurrentContext());
    }
    // Passed to PrintReport by reference; none of these tests adds to it.
    std::vector<ClientRecord> list;
};

TEST_F(IntakeReportTest, TheFormWithEverySectionAndItsPlaces)
{
    settings.NotesTab2 = QStringLiteral("Homework");
    // The caption is 30 characters long; the form keeps its first 20, "Thirty characters of", and
    // adds a colon, as checked further down.
    settings.CustomField3 = QStringLiteral("Thirty characters of caption!!");
    // With PDF warnings on, printing opens the one message box counted below.
    settings.PDFWarnings = 1;
    ClientRecord c = Client(QStringLiteral("Anna"), QStringLiteral("Berg"));
    c.HomePhone = QStringLiteral("555-0101");
    c.Email = QStringLiteral("anna@example.org");
    c.Custom1 = QStringLiteral("blue");
    c.Contacts = QStringLiteral("Her brother Ben");
    c.Notes2 = QStringLiteral("Practise breathing.");
    c.ReferredBy = QStringLiteral("Dr. Römer");
    c.IntakeDate = QStringLiteral("2023-11-30");
    const int64_t id = AddClient(c);
    // Forces ID 42 so the six-digit padding gives "000042".
    ExecTestSQL(QStringLiteral("update Clients set ID = 42 where ID = %1").arg(id));

    EXPECT_EQ(Print(QStringLiteral("42")), Reports::Outcome::Made);
    EXPECT_EQ(status, " PDF created: " + file);
    ASSERT_EQ(desktop->boxes.size(), 1u); // the sensitive-data warning
    EXPECT_TRUE(file.endsWith("/IntakeReport.PDF"));
    const QString text = CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Title"), "Intake Report");
    for (const char* expected : {"000042",
                                 "DoB:",
                                 "1980-05-17",
                                 "Berg, Anna",
                                 "Female",
                                 "Ms.",
                                 "2023-11-30",
                                 "Dr. Römer",
                                 "Communication",
                                 "555-0101",
                                 "anna@example.org",
                                 "Custom Fields",
                                 "Custom #1:",
                                 "Thirty",
                                 "blue",
                                 "Emergency contacts",
                                 "Her brother Ben",
                                 "Family",
                                 "No data found",
                                 "Tab #1",
                                 "Homework",
                                 "Practise breathing.",
                                 "Tab #5",
                                 "Records: 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    const auto words = PdfWords(file);
    // The identity block from the top of the body (y 25).
    const PdfWord idLabel = FindWord(words, "ID:");
    // The label is right-aligned in a 25 mm cell that starts at the 10 mm left margin, ending 1 mm
    // inside it, at 34 mm; its centre of 27.5 is the middle of a 5 mm row starting at y 25.
    EXPECT_NEAR(idLabel.xMax, 10 + 25 - 1, 0.8);
    EXPECT_NEAR((idLabel.yMin + idLabel.yMax) / 2, 27.5, 1.0);
    const PdfWord idValue = FindWord(words, "000042");
    // The value cell starts 28 mm right of the margin and is also 25 mm wide and right-aligned, so
    // the text ends at 62 mm.
    EXPECT_NEAR(idValue.xMax, 10 + 28 + 25 - 1, 0.8);
    const PdfWord name = FindWord(words, "Berg,");
    // Left-aligned text starts one 1 mm cell margin right of its cell, here 10 + 80 + 1 = 91 mm.
    EXPECT_NEAR(name.xMin, 10 + 80 + 1, 0.6);
    const PdfWord active = FindWord(words, "Yes");
    EXPECT_NEAR(active.xMin, 10 + 170 + 1, 0.6);
    // In 12 pt bold the intake date is wider than the 20 mm up to the right margin: it is set
    // smaller and stays whole. The caption of 20 characters takes the room its empty value
    // leaves and stays whole too. Neither is drawn past the margins.
    const PdfWord date = FindWord(words, "2023-11-30");
    EXPECT_NEAR(date.xMin, 10 + 170 + 1, 0.6);
    // The right margin lies at 200 mm, so the text must end by 199 mm; 0.05 allows for rounding in
    // the PDF words.
    EXPECT_LE(date.xMax, 200 - 1 + 0.05);
    EXPECT_GE(FindWord(words, "Thirty").xMin, 10.0);
    EXPECT_TRUE(text.contains(QStringLiteral("Thirty characters of:")));
    // The date and caption fit by a smaller size or by the room taken, never by an ellipsis.
    EXPECT_FALSE(text.contains(QStringLiteral("…")));
    // Communication 20 mm below Y + 15: its heading is the cell at y 60.
    const PdfWord communication = FindWord(words, "Communication");
    // A 5 mm cell at y 60 has its centre at 62.5.
    EXPECT_NEAR((communication.yMin + communication.yMax) / 2, 62.5, 1.0);
}

TEST_F(IntakeReportTest, WithoutPhonesTheNextBlockStartsUnderThePhysicianRow)
{
    ClientRecord c = Client(QStringLiteral("Anna"), QStringLiteral("Berg"));
    // A single custom value is enough for the Custom Fields block to be drawn, with no
    // Communication block above it.
    c.Custom2 = QStringLiteral("x");
    AddClient(c);
    EXPECT_EQ(Print(QStringLiteral("1")), Reports::Outcome::Made);
    const QString text = CheckedPdfText(file);
    EXPECT_FALSE(text.contains("Communication"));
    const PdfWord custom = FindWord(PdfWords(file), "Custom");
    // With Y at 25 the heading cell starts at 50, so its centre lies at 52.5.
    EXPECT_NEAR((custom.yMin + custom.yMax) / 2, 25 + 25 + 2.5, 1.0); // Y + 25
}

TEST_F(IntakeReportTest, IdsArePaddedToSixDigitsAndNeverCut)
{
    const int64_t id = AddClient(Client(QStringLiteral("Long"), QStringLiteral("Number")));
    // An eight-digit ID is longer than the six-digit padding and must come out whole.
    ExecTestSQL(QStringLiteral("update Clients set ID = 12345678 where ID = %1").arg(id));
    EXPECT_EQ(Print(QStringLiteral("12345678")), Reports::Outcome::Made);
    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("12345678"));
    // Guards against the ID being cut to five digits straight after the family section's empty
    // text.
    EXPECT_FALSE(text.contains("No data found\n12345"));
}

TEST_F(IntakeReportTest, ALongPhysicianPushesTheFollowingBlocksDown)
{
    ClientRecord c = Client(QStringLiteral("Anna"), QStringLiteral("Berg"));
    // Five lines of physician make that row taller; the Communication heading must then start more
    // than 10 mm below the last line.
    c.Physician = QStringLiteral("Dr. Who\nGeneral Hospital\nWard 7\nRoom 12\nThird floor");
    c.HomePhone = QStringLiteral("555-0101");
    AddClient(c);
    EXPECT_EQ(Print(QStringLiteral("1")), Reports::Outcome::Made);
    CheckedPdfText(file);
    const auto words = PdfWords(file);
    const PdfWord floor = FindWord(words, "floor");
    const PdfWord communication = FindWord(words, "Communication");
    EXPECT_GT(communication.yMin, floor.yMax + 10);
}

TEST_F(IntakeReportTest, EmptyIdMissingClientAndGerman)
{
    // An empty field asks for an ID; nothing is written.
    settings.UseClientNaming = 1;
    // An ID of blanks only counts as empty.
    EXPECT_EQ(Print(QStringLiteral("  ")), Reports::Outcome::NoRecords);
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Information");
    EXPECT_EQ(desktop->boxes[0].text,
              "A valid client ID is required for printing.\r\nSearch for a person first.");
    settings.UseClientNaming = 0;
    // With client naming off, the same message names a patient, in the second box.
    Print(QString());
    EXPECT_TRUE(desktop->boxes[1].text.startsWith("A valid patient ID"));

    // A client whose salutation lookup is missing is not found.
    ClientRecord c = Client(QStringLiteral("Anna"), QStringLiteral("Berg"));
    // No salutation has this ID, so the client is not found; the status names the path, and no
    // file is left.
    c.SalutationID = 4711;
    AddClient(c);
    EXPECT_EQ(Print(QStringLiteral("1")), Reports::Outcome::NoRecords);
    EXPECT_EQ(status, " Record not found - could not create PDF: " + file);
    EXPECT_FALSE(QFile::exists(file));

    // The second client added here, printed by ID 2 after the first client's ID 1.
    AddClient(Client(QStringLiteral("Bea"), QStringLiteral("Stein")));
    UseGerman();
    EXPECT_EQ(Print(QStringLiteral("2")), Reports::Outcome::Made);
    EXPECT_TRUE(file.endsWith(QStringLiteral("/Aufnahmereport.PDF")));
    const QString text = CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Title"), "Aufnahme-Report");
    for (const char* expected : {"DoB:", "Keine Daten", "Tab #1", "Aktiv:", "Datensätze: 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace
