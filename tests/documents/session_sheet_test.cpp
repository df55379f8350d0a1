// The session sheet and the archive report: one session block per sheet or archive page, the
// headings by the counts, the footer's record count and notes that run over several pages.
#include "documents/report_test_support.h"

#include "documents/session_sheet.h"

#include <QFile>

using namespace TestSupport;

namespace {

// A 9:05 to 10:35 session gives the 90-minute duration the sheet tests expect, and one client with
// one therapist gives singular headings.
SessionRecord Session(int64_t id, const QString& notes = QStringLiteral("Calm and focused."))
{
    SessionRecord s;
    s.ID = id;
    s.Date = QStringLiteral("2019-09-06");
    s.StartMinutes = 9 * 60 + 5;
    s.EndMinutes = 10 * 60 + 35;
    s.SessionType = QStringLiteral("Individual");
    s.Clients = QStringLiteral("Anna Zeller");
    s.ClientCount = 1;
    s.Therapists = QStringLiteral("Tom Wood");
    s.TherapistCount = 1;
    s.Notes = notes;
    return s;
}

// Numbered lines of notes, enough to fill more than one page.
QString LongNotes(int lines)
{
    // Each line carries its number so its order and page can be checked; 80 lines fill two sheet
    // pages.
    QStringList text;
    for (int i = 1; i <= lines; ++i)
        text << QStringLiteral("Noteline%1 of the session.").arg(i);
    return text.join(QLatin1Char('\n'));
}

class SessionSheetTest : public ReportTest {
protected:
    QString File(const QString& name) { return outputFolder + QLatin1Char('/') + name; }
    // Prints a one-session list with index 0, so that session is the sheet's; made() reports
    // whether a PDF resulted.
    bool Sheet(const QString& file, const SessionRecord& session)
    {
        return Reports::CreateSessionSheet(file, {session}, 0, QString(), Reports::CurrentContext())
            .made();
    }
    // The top of the notes heading less the top of the first heading row, on page 1.
    static double NotesHeadingOffset(const QString& file)
    {
        const auto words = PdfWords(file);
        // "notes" is the second word of the Session notes heading, and ID is the first heading of
        // the block.
        return FindWord(words, QStringLiteral("notes"), 1).yMin -
               FindWord(words, QStringLiteral("ID"), 1).yMin;
    }
};

TEST_F(SessionSheetTest, TheSheetShowsTheSessionUnderItsHeadings)
{
    const QString file = File(QStringLiteral("SessionSheet_ID7.PDF"));
    ASSERT_TRUE(Sheet(file, Session(7)));
    const QString text = CheckedPdfText(file);
    for (const char* expected :
         {"Session Sheet", "As per: 2024-03-15", "ID", "Date", "Start time", "Duration min.",
          "Session type", "Patient", "Therapist", "2019-09-06", "9:05", "90", "Individual",
          "Anna Zeller", "Tom Wood", "Session notes", "Calm and focused.", "Records: 1",
          "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1StringView(expected))) << expected << "\n" << text;
    EXPECT_EQ(PdfInfo(file).value("Title"), "Session Sheet");
    // Start time without a leading zero, duration in minutes, in the columns of their headings.
    const auto words = PdfWords(file);
    // The values start where their headings start, within 0.5 mm.
    EXPECT_NEAR(FindWord(words, "9:05").xMin, FindWord(words, "Start").xMin, 0.5);
    EXPECT_NEAR(FindWord(words, "90").xMin, FindWord(words, "Duration").xMin, 0.5);
}

TEST_F(SessionSheetTest, HeadingsFollowTheCountsAndTheClientNaming)
{
    struct Case {
        int64_t clients, therapists, naming;
        const char* clientsHeading;
        const char* therapistsHeading;
    };
    // A count of 1 gives the singular heading and any other count, 0 included, gives the plural;
    // naming 1 means Client and 0 means Patient.
    const Case cases[] = {
        {1, 1, 1, "Client", "Therapist"},
        {2, 1, 1, "Clients", "Therapist"},
        {1, 2, 0, "Patient", "Therapists"},
        {3, 0, 0, "Patients", "Therapists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clientsHeading);
        settings.UseClientNaming = c.naming;
        SessionRecord s = Session(3);
        s.ClientCount = c.clients;
        s.TherapistCount = c.therapists;
        // Each case rewrites the same file, so every check reads that case's sheet.
        const QString file = File(QStringLiteral("headings.PDF"));
        ASSERT_TRUE(Sheet(file, s));
        CheckedPdfText(file);
        const auto words = PdfWords(file);
        const PdfWord clients = FindWord(words, c.clientsHeading);
        const PdfWord therapists = FindWord(words, c.therapistsHeading);
        EXPECT_FALSE(clients.text.isEmpty());
        EXPECT_FALSE(therapists.text.isEmpty());
        // Both on the second heading row, clients centred in the left 77 mm.
        EXPECT_NEAR(clients.yMin, therapists.yMin, 0.3);
        EXPECT_LT(clients.xMax, 10 + 77);
        EXPECT_GT(therapists.xMin, 10 + 78);
    }
}

TEST_F(SessionSheetTest, TheNotesHeadingStandsBelowTheLongerNamesColumn)
{
    const QString shortFile = File(QStringLiteral("short.PDF"));
    ASSERT_TRUE(Sheet(shortFile, Session(1)));
    CheckedPdfText(shortFile);

    // Many clients wrap within their 77 mm column, far below the one therapist.
    SessionRecord s = Session(2);
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("Client%1 Surname%1").arg(i);
    s.Clients = names.join(QStringLiteral(", "));
    s.ClientCount = 12;
    const QString longFile = File(QStringLiteral("long.PDF"));
    ASSERT_TRUE(Sheet(longFile, s));
    CheckedPdfText(longFile);
    const auto words = PdfWords(longFile);
    const PdfWord lastClient = FindWord(words, QStringLiteral("Surname12"));
    const PdfWord notesHeading = FindWord(words, QStringLiteral("notes"));
    ASSERT_FALSE(lastClient.text.isEmpty());
    // The last client line sits more than 5 mm below the therapist's name, so the client column is
    // the longer one.
    EXPECT_GT(lastClient.yMin, FindWord(words, QStringLiteral("Wood")).yMax + 5);
    // The heading keeps its 10 mm below the column's last line, as below a one-line column.
    const auto shortWords = PdfWords(shortFile);
    EXPECT_NEAR(notesHeading.yMin - lastClient.yMin,
                FindWord(shortWords, "notes").yMin - FindWord(shortWords, "Anna").yMin, 0.3);
}

TEST_F(SessionSheetTest, LongNotesContinueOnFurtherPagesAndAreCountedAtTheEnd)
{
    const QString file = File(QStringLiteral("notes.PDF"));
    ASSERT_TRUE(Sheet(file, Session(5, LongNotes(80))));
    const QString text = CheckedPdfText(file);
    // Eighty note lines need exactly two pages.
    EXPECT_EQ(PdfInfo(file).value("Pages"), "2");
    const QString first = PdfText(file, 1, 1);
    const QString second = PdfText(file, 2, 2);
    EXPECT_TRUE(first.contains("Noteline1 of")) << first;
    EXPECT_TRUE(second.contains("Noteline80 of")) << second;
    // Page 1 counts 0 records: the sheet's footer counts the session only on the page where its
    // block ends.
    EXPECT_TRUE(first.contains("Records: 0")) << first;
    EXPECT_TRUE(first.contains("Page 1 of 2"));
    // The header repeats on the continuation page.
    EXPECT_TRUE(second.contains("Session Sheet"));
    EXPECT_TRUE(second.contains("Records: 1")) << second;
    EXPECT_TRUE(second.contains("Page 2 of 2"));
    // Every line is there once, in order.
    qsizetype at = 0;
    // Each search starts at the previous hit, so a line missing after it makes indexOf return -1
    // and fail the check. The " of" keeps Noteline1 from matching Noteline10.
    for (int i = 1; i <= 80; ++i) {
        const qsizetype next = text.indexOf(QStringLiteral("Noteline%1 of").arg(i), at);
        ASSERT_GE(next, at) << i;
        at = next;
    }
}

TEST_F(SessionSheetTest, EmptyNotesAndEmptyNamesStillGiveTheWholeSheet)
{
    // Empty notes, names and session type must still give every heading and a record count of 1.
    SessionRecord s = Session(9, QString());
    s.Clients.clear();
    s.Therapists.clear();
    s.SessionType.clear();
    const QString file = File(QStringLiteral("empty.PDF"));
    ASSERT_TRUE(Sheet(file, s));
    const QString text = CheckedPdfText(file);
    EXPECT_TRUE(text.contains("Session notes"));
    EXPECT_TRUE(text.contains("Records: 1"));
}

TEST_F(SessionSheetTest, WithoutACurrentSessionNothingIsWritten)
{
    const QString file = File(QStringLiteral("none.PDF"));
    const auto context = Reports::CurrentContext();
    // An empty list, a negative index and an index past the end each return false and create no
    // file.
    EXPECT_FALSE(Reports::CreateSessionSheet(file, {}, 0, QString(), context));
    EXPECT_FALSE(Reports::CreateSessionSheet(file, {Session(1)}, -1, QString(), context));
    EXPECT_FALSE(Reports::CreateSessionSheet(file, {Session(1)}, 1, QString(), context));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(SessionSheetTest, TheSheetOfTheCurrentElementIsPrinted)
{
    const QString file = File(QStringLiteral("second.PDF"));
    ASSERT_TRUE(Reports::CreateSessionSheet(file, {Session(1), Session(22), Session(3)}, 1,
                                            QString(), Reports::CurrentContext()));
    const auto words = PdfWords(file);
    EXPECT_FALSE(FindWord(words, "22").text.isEmpty());
    // No word "3" means the third session's ID is not printed; only the current element is.
    EXPECT_TRUE(FindWord(words, "3").text.isEmpty());
}

TEST_F(SessionSheetTest, GermanSheet)
{
    // German with client naming gives Klienten, plural because ClientCount is 2, and Therapeut for
    // the single therapist.
    UseGerman();
    settings.UseClientNaming = 1;
    SessionRecord s = Session(4);
    s.ClientCount = 2;
    const QString file = File(QStringLiteral("de.PDF"));
    ASSERT_TRUE(Sheet(file, s));
    const QString text = CheckedPdfText(file);
    for (const char* expected :
         {"Sitzungs-Protokoll", "Datum", "Startzeit", "Dauer in Min.", "Sitzungstyp", "Klienten",
          "Therapeut", "Sitzungsnotizen", "Datensätze: 1", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text;
}

class ArchiveReportTest : public SessionSheetTest {
protected:
    bool Archive(const QString& file, const std::vector<SessionRecord>& sessions)
    {
        // The cut-off date passed here is what the first page shows in its cut-off line.
        return Reports::CreateArchiveReport(file, sessions, QDate(2018, 9, 6),
                                            Reports::CurrentContext())
            .made();
    }
};

TEST_F(ArchiveReportTest, EachSessionHasItsOwnPageAndTheCutOffLineHeadsTheFirst)
{
    const QString file = File(QStringLiteral("archive.pdf"));
    // Sessions 11 to 13 are used so that page n holds ID 10 + n.
    ASSERT_TRUE(Archive(file, {Session(11), Session(12), Session(13)}));
    CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Pages"), "3");
    EXPECT_EQ(PdfInfo(file).value("Title"), "Archive Report");
    const auto words = PdfWords(file);
    // The cut-off line stands on page 1, above the first session's block.
    const PdfWord cutOff = FindWord(words, QStringLiteral("2018-09-06"));
    EXPECT_EQ(cutOff.page, 1);
    EXPECT_LT(cutOff.yMax, FindWord(words, QStringLiteral("ID"), 1).yMin);
    EXPECT_TRUE(PdfText(file, 1, 1).contains("Cutoff date: 2018-09-06"));
    for (int page = 1; page <= 3; ++page) {
        const QString text = PdfText(file, page, page);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains("Archive Report"));
        EXPECT_EQ(FindWord(words, QString::number(10 + page)).page, page);
        // The footer count grows by one per page: page n shows Records: n.
        EXPECT_TRUE(text.contains(QStringLiteral("Records: %1").arg(page)));
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of 3").arg(page)));
    }
    // Sessions after the first begin at the top of their page, just below the header.
    EXPECT_NEAR(FindWord(words, "ID", 2).yMin, FindWord(words, "ID", 3).yMin, 0.1);
    // The cut-off line takes room on page 1 only, so the first block starts lower there.
    EXPECT_LT(FindWord(words, "ID", 2).yMin, FindWord(words, "ID", 1).yMin);
}

TEST_F(ArchiveReportTest, ASessionWithLongNotesKeepsItsNumberOnBothPages)
{
    const QString file = File(QStringLiteral("long.pdf"));
    // Session 2's 70 note lines run from page 2 onto page 3, giving four pages for three sessions.
    ASSERT_TRUE(Archive(file, {Session(1), Session(2, LongNotes(70)), Session(3)}));
    CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Pages"), "4");
    // The single sheet's first page shows Records: 0, but the archive counts a long session on
    // both of its pages.
    EXPECT_TRUE(PdfText(file, 2, 2).contains("Records: 2"));
    EXPECT_TRUE(PdfText(file, 3, 3).contains("Records: 2"));
    EXPECT_TRUE(PdfText(file, 3, 3).contains("Noteline70 of"));
    EXPECT_TRUE(PdfText(file, 4, 4).contains("Records: 3"));
    // The next session still begins a page of its own.
    EXPECT_EQ(FindWord(PdfWords(file), "3", 4).page, 4);
}

TEST_F(ArchiveReportTest, TheBlockIsTheSheetsWithTheNotesHeadingFiveMillimetresCloser)
{
    const QString sheet = File(QStringLiteral("sheet.PDF"));
    const QString archive = File(QStringLiteral("archive.pdf"));
    ASSERT_TRUE(Sheet(sheet, Session(8)));
    ASSERT_TRUE(Archive(archive, {Session(8)}));
    CheckedPdfText(archive);
    // Relative to ID, the archive's notes heading sits about 5 mm higher, while the loop below
    // checks that the other fields keep their places.
    EXPECT_NEAR(NotesHeadingOffset(sheet) - NotesHeadingOffset(archive), 5.0, 0.2);
    const auto sheetWords = PdfWords(sheet);
    const auto archiveWords = PdfWords(archive);
    for (const char* word : {"9:05", "90", "Anna", "Tom", "Individual"}) {
        // Offsets are measured from the ID heading so that the archive's cut-off line above the
        // block does not shift them.
        const double sheetOffset =
            FindWord(sheetWords, word).yMin - FindWord(sheetWords, "ID").yMin;
        const double archiveOffset =
            FindWord(archiveWords, word).yMin - FindWord(archiveWords, "ID").yMin;
        EXPECT_NEAR(sheetOffset, archiveOffset, 0.1) << word;
        EXPECT_NEAR(FindWord(sheetWords, word).xMin, FindWord(archiveWords, word).xMin, 0.1);
    }
}

TEST_F(ArchiveReportTest, AnEmptyListWritesNothing)
{
    const QString file = File(QStringLiteral("empty.pdf"));
    // The result is false and no file appears, as in the sheet's empty-list case.
    EXPECT_FALSE(Archive(file, {}));
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(ArchiveReportTest, AFolderThatIsMissingGivesFalse)
{
    // The missing subfolder is not created; the call returns false.
    EXPECT_FALSE(Archive(outputFolder + QStringLiteral("/missing/archive.pdf"), {Session(1)}));
}

} // namespace
