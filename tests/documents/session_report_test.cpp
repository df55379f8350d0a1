// The session list: query with its bounds and filters, names, selection text and document.
#include "documents/practice_fixture.h"

#include "documents/session_report.h"

#include <QFile>
#include <QRegularExpression>

using namespace TestSupport;

namespace {

// Three sessions fall inside Range(): first and last sit on its two bounds and middle lies between
// them. The session on 2024-03-16 is a day past the end. The one on 2024-03-10 has no client, and
// Load(Range()) returning only three shows it is left out.
class SessionReportTest : public PracticeTest {
protected:
    void SetUp() override
    {
        PracticeTest::SetUp();
        // With client naming on, headings read Client; PatientWordingAndNothingFound sets it to 0
        // to get Patient.
        settings.UseClientNaming = 1;
        // The session types are lookup rows of kind "SET"; their ids are what sessionTypeId
        // filters on, and the list shows them as Individual or Group.
        individual = AddLookup("SET", QStringLiteral("Individual"), 1);
        group = AddLookup("SET", QStringLiteral("Group"), 2);
        zoe = AddClient(Client(QStringLiteral("Zoe"), QStringLiteral("Adams")));
        anna = AddClient(Client(QStringLiteral("Anna"), QStringLiteral("Zimmer")));
        carl = AddClient(Client(QStringLiteral("Carl"), QStringLiteral("Meyer")));
        kim = AddTherapist(QStringLiteral("Kim"), QStringLiteral("Lee"));
        max = AddTherapist(QStringLiteral("Max"), QStringLiteral("Ross"));
        // 545 to 595 minutes gives the 9:05 start and the 50-minute duration that TheDocument
        // looks for in the PDF.
        first = AddSession("2024-01-01", 545, 595, individual, {{anna, 8000}}, {kim});
        // The clients are given as Anna, Zoe, Carl, and the loaded Clients text keeps that order
        // rather than sorting by name.
        middle = AddSession("2024-02-10", 600, 660, group,
                            {{anna, 5000}, {zoe, 5000}, {carl, 5000}}, {kim, max});
        last = AddSession("2024-03-15", 480, 540, individual, {{zoe, 8000}}, {max});
        AddSession("2024-03-16", 480, 540, individual, {{zoe, 8000}}, {max}); // after To
        AddSession("2024-03-10", 480, 540, individual, {}, {max});            // no client
    }

    // From and To equal the dates of first and last, so both bounds are checked as inclusive.
    SessionReport::Choices Range() const
    {
        SessionReport::Choices choices;
        choices.from = QStringLiteral("2024-01-01");
        choices.to = QStringLiteral("2024-03-15");
        return choices;
    }

    // Refills the fixture's list, which the tests index after the call; the ids come back in the
    // loader's order, and a negative return fails the check.
    std::vector<int64_t> Load(const SessionReport::Choices& choices)
    {
        list.clear();
        EXPECT_GE(SessionReport::LoadDataRecords(choices, list), 0);
        std::vector<int64_t> ids;
        for (const SessionRecord& s : list)
            ids.push_back(s.ID);
        return ids;
    }

    // The file name is derived from the report title before printing, so tests can inspect or
    // delete the file. TheDocument calls this without Load and still gets three records, so
    // PrintReport fills list from the choices.
    Reports::Outcome Print(const SessionReport::Choices& choices)
    {
        file = Reports::ReportFile(Reports::CurrentContext(),
                                   Languages::Language("SessionReport", "ReportTitle"));
        return SessionReport::PrintReport(choices, list, file, StatusSink(),
                                          Reports::CurrentContext());
    }

    int64_t individual = 0, group = 0, zoe = 0, anna = 0, carl = 0, kim = 0, max = 0;
    int64_t first = 0, middle = 0, last = 0;
    std::vector<SessionRecord> list;
};

TEST_F(SessionReportTest, DateBoundsAreInclusiveAndFiltersNarrow)
{
    EXPECT_EQ(Load(Range()), (std::vector<int64_t>{first, middle, last}));
    // The list is in date order, so index 1 is the group session.
    const SessionRecord& group = list[1];
    EXPECT_EQ(group.ClientCount, 3);
    EXPECT_EQ(group.TherapistCount, 2);
    EXPECT_EQ(group.Clients, "Anna Zimmer, Zoe Adams, Carl Meyer");
    // Therapists are written last name first, each entry after a leading blank, joined by ", ".
    EXPECT_EQ(group.Therapists, " Lee, Kim, Ross, Max");
    EXPECT_EQ(group.SessionType, "Group");

    SessionReport::Choices choices = Range();
    choices.therapistId = max;
    // TherapistCount stays the session's full 2 even though the names narrow to Max.
    EXPECT_EQ(Load(choices), (std::vector<int64_t>{middle, last}));
    EXPECT_EQ(list[0].Therapists, " Ross, Max"); // only the chosen therapist
    EXPECT_EQ(list[0].TherapistCount, 2);

    choices = Range();
    choices.clientId = zoe;
    EXPECT_EQ(Load(choices), (std::vector<int64_t>{middle, last}));
    EXPECT_EQ(list[0].Clients, "Anna Zimmer, Zoe Adams, Carl Meyer"); // all three still

    choices = Range();
    choices.sessionTypeId = individual;
    EXPECT_EQ(Load(choices), (std::vector<int64_t>{first, last}));

    choices = Range();
    // A From after every session yields an empty list, which Load still counts as success.
    choices.from = QStringLiteral("2024-03-20");
    EXPECT_TRUE(Load(choices).empty());
}

TEST_F(SessionReportTest, SortByClientName)
{
    SessionReport::Choices choices = Range();
    // Sort value 1 orders by client name; the default gives the "Sort by: Date" line of the
    // selection text.
    choices.sort = 1;
    choices.therapistId = max; // the group session then carries one of its clients
    const std::vector<int64_t> ids = Load(choices);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_LE(QString::compare(list[0].ClientLastName, list[1].ClientLastName, Qt::CaseInsensitive),
              0);
}

// By last name, then first name, in the order of names; a client's sessions by date. A last
// name that begins another goes first whatever the first names.
TEST_F(SessionReportTest, SortByClientNameTakesLastThenFirstName)
{
    // Pairs are first name then last name, listed in the expected output order; Mull precedes
    // Muller, and within Muller, Anne precedes Zoe.
    const std::vector<std::pair<QString, QString>> clients = {
        {"Zoe", "Mull"},       {"Anne", "Muller"}, {"Zoe", "Muller"}, {"Änne", "Müller"},
        {"Bert", "Mullerova"}, {"Carl", "Weiss"},  {"Anna", "weiß"}};
    std::vector<int64_t> ids;
    for (const auto& [first, last] : clients)
        ids.push_back(AddClient(Client(first, last)));
    // Dated in another order than the names': the last client first.
    std::vector<int64_t> sessions(ids.size());
    // Counting down, the day is 20 minus the index: ids[6] gets 2025-05-14 and ids[0] gets
    // 2025-05-20, so date order runs opposite to name order.
    for (size_t i = ids.size(); i-- > 0;)
        sessions[i] = AddSession(QStringLiteral("2025-05-%1").arg(20 - i), 480, 540, individual,
                                 {{ids[i], 8000}}, {kim});
    // Zoe Muller's later second session must come right after her first, so a client's sessions
    // stay together and run by date.
    const int64_t again = AddSession("2025-05-30", 480, 540, individual, {{ids[2], 8000}}, {kim});
    SessionReport::Choices choices;
    choices.from = QStringLiteral("2025-01-01");
    choices.to = QStringLiteral("2025-12-31");
    choices.sort = 1;
    EXPECT_EQ(Load(choices),
              (std::vector<int64_t>{sessions[0], sessions[1], sessions[2], again, sessions[3],
                                    sessions[4], sessions[5], sessions[6]}));
}

TEST_F(SessionReportTest, SelectionTextLines)
{
    SessionReport::Choices choices = Range();
    // With no filters only the sort and date lines appear, each ending in CR LF.
    EXPECT_EQ(SessionReport::BuildSelectionText(choices, Reports::CurrentContext()),
              "Sort by: Date\r\nFrom: 2024-01-01 until: 2024-03-15\r\n");
    choices.sort = 1;
    choices.clientId = zoe;
    // The blanks around the client text are trimmed in the output.
    choices.clientText = QStringLiteral(" Adams, Zoe ");
    choices.therapistId = kim;
    choices.therapistText = QStringLiteral("Lee, Kim");
    choices.sessionTypeId = group;
    choices.sessionTypeText = QStringLiteral("Group");
    EXPECT_EQ(SessionReport::BuildSelectionText(choices, Reports::CurrentContext()),
              "Sort by: Name\r\nFrom: 2024-01-01 until: 2024-03-15\r\nFor client: Adams, Zoe\r\n"
              "For therapist: Lee, Kim\r\nOnly session type: Group\r\n");
    // Naming off plus German switches to Patient and Therapeut wording, while the session type
    // text is printed as given.
    settings.UseClientNaming = 0;
    UseGerman();
    EXPECT_EQ(SessionReport::BuildSelectionText(choices, Reports::CurrentContext()),
              QStringLiteral("Sortierung: Name\r\nSitzungsdatum von 2024-01-01 bis: 2024-03-15\r\n"
                             "Für Patient: Adams, Zoe\r\nFür Therapeut: Lee, Kim\r\n"
                             "Nur Sitzungstyp: Group\r\n"));
}

TEST_F(SessionReportTest, TheDocument)
{
    // With PDF warnings on, the made report leaves exactly one message box.
    settings.PDFWarnings = 1;
    EXPECT_EQ(Print(Range()), Reports::Outcome::Made);
    EXPECT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(file.endsWith("/SessionReport.PDF"));
    const QString text = CheckedPdfText(file);
    EXPECT_EQ(PdfInfo(file).value("Title"), "Session Report");
    for (const char* expected :
         {"Sort by: Date", "From: 2024-01-01 until: 2024-03-15", "Start time", "Duration", "min.",
          "Session type", "9:05", "50", "Individual", "Anna Zimmer, Zoe Adams, Carl Meyer",
          "Clients", "Therapists", "Lee, Kim, Ross, Max", "Records: 3", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
    // One client and one therapist: singular headings.
    EXPECT_TRUE(text.contains(QRegularExpression("Client\\s+Therapist\\n")));

    const auto words = PdfWords(file);
    const PdfWord start = FindWord(words, "9:05");
    EXPECT_NEAR(start.xMin, 10 + 15 + 1 + 30 + 1 + 1, 0.6);
    // The therapists' column starts with the blank of every entry: 1.18 mm in 12 pt.
    const PdfWord therapist = FindWord(words, "Lee,");
    EXPECT_NEAR(therapist.xMin, 10 + 77 + 1 + 1.18, 0.05);
}

TEST_F(SessionReportTest, PatientWordingAndNothingFound)
{
    settings.UseClientNaming = 0;
    EXPECT_EQ(Print(Range()), Reports::Outcome::Made);
    const QString text = CheckedPdfText(file);
    // Every mention of Client gives way to Patient, both in the column title and in the headings.
    EXPECT_TRUE(text.contains("Patients"));
    EXPECT_TRUE(text.contains(QRegularExpression("Patient\\s+Therapist\\n")));
    EXPECT_FALSE(text.contains("Client"));

    // Removing the file first means the exists check below can only see a file that this second
    // print wrote.
    QFile::remove(file);
    SessionReport::Choices choices = Range();
    choices.from = QStringLiteral("2024-04-01");
    EXPECT_EQ(Print(choices), Reports::Outcome::NoRecords);
    EXPECT_EQ(status, " No records found - no PDF created.");
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(SessionReportTest, ClientNamesThatCannotBeReadStopThePrint)
{
    // An older file at the report's path shows whether a failed print touches it.
    file = Reports::ReportFile(Reports::CurrentContext(),
                               Languages::Language("SessionReport", "ReportTitle"));
    QFile older(file);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("older report");
    older.close();
    {
        // The sessions load; only the query of their client names, in the order of their
        // rows, fails.
        UnreadableColumn unreadable("SessionClients", "ID");
        // UnreadableColumn lasts only for this block, so only this call sees the failing query.
        EXPECT_EQ(SessionReport::PrintReport(Range(), list, file, StatusSink(),
                                             Reports::CurrentContext()),
                  Reports::Outcome::LoadFailed);
    }
    // No list with blank client names passes for the sessions' record.
    EXPECT_EQ(status, " Could not create PDF: " + file);
    // The database error box comes before the load-failure box.
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error executing DB query: "))
        << desktop->boxes[0].text;
    EXPECT_TRUE(desktop->boxes[1].text.contains("Could not load data")) << desktop->boxes[1].text;
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    // The old content survives, so this failed load wrote nothing to the file.
    EXPECT_EQ(older.readAll(), "older report");
}

TEST_F(SessionReportTest, ALongClientListKeepsTheNextSessionBelowItAcrossPages)
{
    std::vector<std::pair<int64_t, int64_t>> many;
    // Sixty clients in one session make a client list long enough to run past page 1.
    for (int i = 0; i < 60; ++i)
        many.push_back({AddClient(Client(QStringLiteral("Person%1").arg(i),
                                         QStringLiteral("Family%1").arg(i))),
                        1000});
    // Dated between middle and last, so the next listed session is last, an individual one.
    AddSession("2024-02-20", 600, 660, group, many, {kim});
    EXPECT_EQ(Print(Range()), Reports::Outcome::Made);
    CheckedPdfText(file);
    const auto words = PdfWords(file);
    // The last name of the long list and the next session's ID both land on a later page,
    // the ID below the name.
    const PdfWord lastName = FindWord(words, "Family59");
    ASSERT_GT(lastName.page, 1);
    // The search is limited to the page of the last name, so the next session's type must be found
    // on that page.
    const PdfWord next = FindWord(words, "Individual", lastName.page);
    ASSERT_FALSE(next.text.isEmpty());
    EXPECT_GT(next.yMin, lastName.yMax);
}

} // namespace
