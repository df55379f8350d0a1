// The session list's texts, its sort orders and the fee parser, without a window.
#include "main/form_main_controls.h"
#include "support/fixtures.h"

using Main::SessionColumnText;

namespace {

// Fixture with no main window; the functions under test take plain SessionRecord values.
class SessionTextsTest : public TestSupport::ProgramTest {};

// Builds a one-client, one-therapist session lasting 50 minutes, with notes and invoice date left
// empty.
SessionRecord Session(int64_t id, const QString& date, int64_t start, const QString& clientFirst,
                      const QString& clientLast, const QString& therapistFirst = {},
                      const QString& therapistLast = {})
{
    SessionRecord s;
    s.ID = id;
    s.Date = date;
    s.StartMinutes = start;
    s.EndMinutes = start + 50;
    s.ClientFirstName = clientFirst;
    s.ClientLastName = clientLast;
    s.TherapistFirstName = therapistFirst;
    s.TherapistLastName = therapistLast;
    s.ClientCount = 1;
    s.TherapistCount = 1;
    return s;
}

// IDs in list order, so whole orders compare in one expectation.
std::vector<int64_t> Ids(const std::vector<SessionRecord>& list)
{
    std::vector<int64_t> ids;
    for (const SessionRecord& s : list)
        ids.push_back(s.ID);
    return ids;
}

TEST_F(SessionTextsTest, ColumnTexts)
{
    SessionRecord s = Session(42, "2019-09-06", 9 * 60 + 5, "Anna", "Berg");
    // 90 minutes replaces the helper's 50, giving "90" in ColMinutes.
    s.EndMinutes = s.StartMinutes + 90;
    s.ClientCount = 2;
    s.TherapistCount = 1;
    s.Clients = "Anna Berg, Carl Dahl";
    // Only the outer whitespace is cut; the inner line break stays, giving "Slept well.\nCalm.".
    s.Notes = "\r\n\t Slept well.\nCalm. \r\n";
    s.InvoiceDate = "2019-10-01";
    EXPECT_EQ(SessionColumnText(s, Main::ColSessionID), "42");
    EXPECT_EQ(SessionColumnText(s, Main::ColStartTime), "9:05");
    EXPECT_EQ(SessionColumnText(s, Main::ColMinutes), "90");
    EXPECT_EQ(SessionColumnText(s, Main::ColMultiClient), "Yes");
    EXPECT_EQ(SessionColumnText(s, Main::ColMultiTherapist), "No");
    EXPECT_EQ(SessionColumnText(s, Main::ColClients), "Anna Berg, Carl Dahl");
    EXPECT_EQ(SessionColumnText(s, Main::ColInvoicedOn), "2019-10-01");
    EXPECT_EQ(SessionColumnText(s, Main::ColNotes), "Slept well.\nCalm.");

    // Hours take no leading zero and minutes take two digits, as 7:30 and 0:00 show.
    const std::vector<std::pair<int64_t, QString>> times = {
        {0, "0:00"}, {14 * 60, "14:00"}, {23 * 60 + 55, "23:55"}, {7 * 60 + 30, "7:30"}};
    for (const auto& [minutes, text] : times)
        EXPECT_EQ(Main::StartTimeText(minutes), text) << minutes;
}

TEST_F(SessionTextsTest, SortOrdersAreStableAndKeepTheCurrentSession)
{
    // Load order: by date and start.
    const std::vector<SessionRecord> loaded = {
        Session(1, "2020-01-01", 600, "bert", "Adams", "Tom", "Zorn"),
        Session(2, "2020-01-02", 540, "anna", "Zeller", "ann", "Young"),
        Session(3, "2020-01-02", 600, "Bert", "Adams", "Ann", "Young"),
        Session(4, "2020-01-03", 480, "Carl", "adams", "Tom", "Able"),
    };
    struct Case {
        int sort;
        int64_t nameSortOrder;
        std::vector<int64_t> expected;
    };
    // Traced for {2, 0}: therapist first names ann, Ann, Tom, Tom tie case-insensitively in pairs,
    // then last names put Tom Able before Tom Zorn, giving 2, 3, 4, 1.
    const std::vector<Case> cases = {
        {0, 0, {1, 2, 3, 4}},
        {0, 1, {1, 2, 3, 4}},
        // By the first client's first name, then last name; equal names keep their order.
        {1, 0, {2, 1, 3, 4}},
        // By last name, then first name.
        {1, 1, {1, 3, 4, 2}},
        {2, 0, {2, 3, 4, 1}},
        {2, 1, {4, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        std::vector<SessionRecord> list = loaded;
        // The current session (ID 3, index 2) stays current wherever it goes.
        const int current = Main::SortSessionList(list, c.sort, c.nameSortOrder, 2);
        EXPECT_EQ(Ids(list), c.expected) << c.sort << "/" << c.nameSortOrder;
        ASSERT_GE(current, 0);
        EXPECT_EQ(list[static_cast<size_t>(current)].ID, 3);
    }
    // Back to the date order from any other order.
    std::vector<SessionRecord> list = loaded;
    // -1 means no current session to follow.
    Main::SortSessionList(list, 2, 1, -1);
    Main::SortSessionList(list, 0, 1, -1);
    // Date order restores the load order 1, 2, 3, 4 from the therapist last-name order 4, 2, 3, 1.
    EXPECT_EQ(Ids(list), (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(SessionTextsTest, SortMarks)
{
    using Marks = std::vector<std::pair<int, QString>>;
    // " *" marks the first sort key and " **" the second; for name sorts NameSortOrder decides
    // which name column gets which mark.
    EXPECT_EQ(Main::SortMarks(0, 1), (Marks{{Main::ColDate, " *"}, {Main::ColStartTime, " **"}}));
    EXPECT_EQ(Main::SortMarks(1, 0),
              (Marks{{Main::ColClientFirst, " *"}, {Main::ColClientLast, " **"}}));
    EXPECT_EQ(Main::SortMarks(1, 1),
              (Marks{{Main::ColClientFirst, " **"}, {Main::ColClientLast, " *"}}));
    EXPECT_EQ(Main::SortMarks(2, 0),
              (Marks{{Main::ColTherapistFirst, " *"}, {Main::ColTherapistLast, " **"}}));
    EXPECT_EQ(Main::SortMarks(2, 1),
              (Marks{{Main::ColTherapistFirst, " **"}, {Main::ColTherapistLast, " *"}}));
}

} // namespace
