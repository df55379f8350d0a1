// The checks before a session is saved, in their order, and the overlap test on a real
// database.
#include "main/session_validation.h"
#include "session_test_data.h"

#include "foundation/database.h"
#include "foundation/lib.h"
#include "foundation/lib_db.h"

#include <functional>
#include <optional>

using namespace SessionTestData;
using Main::SessionCheck;
using Main::SessionEntries;
using Platform::Answer;

namespace {

// The date the clock is set to in SetUp; every case's date is counted from it.
const QDate Today(2024, 5, 10);

// Runs against a real test database, so the overlap check inside CheckSessionEntries queries
// seeded rows; the desktop object records each message box shown and hands out scripted answers.
class SessionValidationTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Half a minute past midnight: a date-and-time comparison would refuse today.
        desktop->clock = QDateTime(Today, QTime(0, 0, 30));
        // The one session type; Valid() puts its id in sessionTypeId, and a nonzero type passes
        // the mandatory check.
        type = Seed::SessionType(QStringLiteral("Individual")).Add();
    }

    // Entries with every mandatory field filled: 09:00 for 60 minutes ends at 600, well before
    // midnight (1440), notes are present and hour 9 asks nothing. In the order test a session is
    // seeded at 09:00-10:00 on Today, so most cases move the hour to 11 to stay clear of it.
    SessionEntries Valid() const
    {
        SessionEntries e;
        e.date = Today;
        e.dateText = Today.toString(Qt::ISODate);
        e.hour = 9;
        e.minute = 0;
        e.duration = 60;
        e.sessionTypeId = type;
        e.notes = QStringLiteral("notes");
        e.clientCount = 1;
        e.therapistCount = 1;
        return e;
    }

    // Clears status first, so a value after the call can only come from this call handing a status
    // text to the callback.
    SessionCheck Check(const SessionEntries& e)
    {
        status.reset();
        return Main::CheckSessionEntries(e, [this](const QString& text) { status = text; });
    }

    int64_t type = 0;
    // Empty unless the check handed a text to the callback, so the loop can tell no text from an
    // empty one.
    std::optional<QString> status;
};

// What one expected message box shows; compared field by field with each box the desktop recorded.
struct Box {
    const char* title;
    const char* text;
    Platform::Icon icon;
    Platform::Buttons buttons;
};

const Box FutureBox{"Illegal value", "The session date may not be in the future.",
                    Platform::Icon::Information, Platform::Buttons::Ok};
const Box NextDayBox{"Warning",
                     "The session would extend into the next day which is not supported.",
                     Platform::Icon::Warning, Platform::Buttons::Ok};
const Box OverlapBox{"Warning",
                     "The session would overlap with another session in the database which is "
                     "not allowed.",
                     Platform::Icon::Warning, Platform::Buttons::Ok};
const Box MissingBox{"Invalid data",
                     "The following fields are mandatory:\n\n - Start time\n - Date (no future "
                     "dates)\n - Session type\n - Patients (at least one)\n - Therapists (at "
                     "least one)\n\nEither correct your entries and retry or cancel.",
                     Platform::Icon::Information, Platform::Buttons::Ok};
// The two questions carry no icon and Yes/No buttons; the refusals carry an icon and Ok alone.
const Box NoNotesBox{"Confirmation request", "Save this session without any notes?",
                     Platform::Icon::None, Platform::Buttons::YesNo};
const Box NegativeFeeBox{"Information", "Fee must be an amount of 0 or more",
                         Platform::Icon::Information, Platform::Buttons::Ok};
const Box LargeFeeBox{"Information", "Fee cannot be more than 999,999.99",
                      Platform::Icon::Information, Platform::Buttons::Ok};
const Box HourBox{"Confirmation request", "The start time is rather unusual - is this correct?",
                  Platform::Icon::None, Platform::Buttons::YesNo};

} // namespace

TEST_F(SessionValidationTest, ChecksRunInOrderAndStopAtTheFirstFailure)
{
    // Occupies 540 to 600 minutes on Today; the overlap cases hit it, and it is why the other
    // cases move to hour 11 or another clear hour.
    Seed::Session(Today.toString(Qt::ISODate), 9 * 60, 10 * 60, type).Notes("stored").Add();

    // answers are used in order by the questions the check asks; boxes lists every box expected,
    // questions included.
    struct Case {
        const char* name;
        std::function<void(SessionEntries&)> change;
        std::vector<Answer> answers;
        SessionCheck expected;
        std::vector<Box> boxes;
    };
    const std::vector<Case> cases = {
        {"valid", [](SessionEntries& e) { e.hour = 11; }, {}, SessionCheck::Passed, {}},
        {"today at any time of day",
         [](SessionEntries& e) { e.hour = 11; },
         {},
         SessionCheck::Passed,
         {}},
        {"a future date wins over every other error",
         [](SessionEntries& e) {
             // Every other field is made wrong as well, yet only the future-date box appears, so
             // the date check runs first.
             e.date = Today.addDays(1);
             e.hour = 0;
             e.minute = 0;
             e.duration = 0;
             e.sessionTypeId = 0;
             e.clientCount = e.therapistCount = 0;
             e.notes.clear();
         },
         {},
         SessionCheck::FutureDate,
         {FutureBox}},
        {"future date before next day and overlap",
         [](SessionEntries& e) {
             // 23:00 plus 120 minutes would pass midnight and overlap nothing, yet the date check
             // still wins.
             e.date = Today.addYears(1);
             e.hour = 23;
             e.duration = 120;
         },
         {},
         SessionCheck::FutureDate,
         {FutureBox}},
        {"23:00 + 60 ends at midnight and asks about the hour",
         [](SessionEntries& e) {
             // Ends at 23*60+60 = 1440, exactly midnight, which is not the next day; hour 23 then
             // asks, and Yes passes.
             e.hour = 23;
             e.duration = 60;
         },
         {Answer::Yes},
         SessionCheck::Passed,
         {HourBox}},
        {"23:00 + 70 goes into the next day",
         [](SessionEntries& e) {
             // Ends at 1380+70 = 1450, past 1440; the missing client is not reported, so the
             // next-day check precedes the mandatory fields.
             e.hour = 23;
             e.duration = 70;
             e.clientCount = 0;
         },
         {},
         SessionCheck::NextDay,
         {NextDayBox}},
        {"the overlap before the mandatory fields",
         [](SessionEntries& e) {
             // 10:00 to 11:00 is 600-660 and touches the seeded end at 600; the inclusive bound
             // makes it an overlap, reported before the missing client.
             e.hour = 10;
             e.clientCount = 0;
         },
         {},
         SessionCheck::Overlap,
         {OverlapBox}},
        {"hour 0 counts as missing",
         [](SessionEntries& e) { e.hour = 0; },
         {},
         SessionCheck::MissingFields,
         {MissingBox}},
        {"no client",
         [](SessionEntries& e) {
             e.hour = 11;
             e.clientCount = 0;
         },
         {},
         SessionCheck::MissingFields,
         {MissingBox}},
        {"no therapist",
         [](SessionEntries& e) {
             e.hour = 11;
             e.therapistCount = 0;
         },
         {},
         SessionCheck::MissingFields,
         {MissingBox}},
        {"no session type",
         [](SessionEntries& e) {
             e.hour = 11;
             e.sessionTypeId = 0;
         },
         {},
         SessionCheck::MissingFields,
         {MissingBox}},
        {"no duration, not listed but checked",
         [](SessionEntries& e) {
             // The missing-fields text has no duration line, yet a duration of 0 is refused with
             // it.
             e.hour = 11;
             e.duration = 0;
         },
         {},
         SessionCheck::MissingFields,
         {MissingBox}},
        {"a fee below zero, after the mandatory fields and before the questions",
         [](SessionEntries& e) {
             // Hour 6 and no notes would ask two questions, but neither is asked: the fee check
             // comes first. Only the second fee, -1 cent, is out of bounds.
             e.hour = 6;
             e.notes.clear();
             e.clientFees = {5000, -1};
         },
         {},
         SessionCheck::FeeOutOfBounds,
         {NegativeFeeBox}},
        {"a fee beyond 999,999.99",
         [](SessionEntries& e) {
             e.hour = 11;
             e.clientFees = {Lib::MaxFeeCents + 1, 0};
         },
         {},
         SessionCheck::FeeOutOfBounds,
         {LargeFeeBox}},
        {"the missing fields before a fee",
         [](SessionEntries& e) {
             e.hour = 11;
             e.therapistCount = 0;
             // A negative fee with a therapist missing reports only the missing fields.
             e.clientFees = {-5000};
         },
         {},
         SessionCheck::MissingFields,
         {MissingBox}},
        {"fees at both bounds",
         [](SessionEntries& e) {
             e.hour = 11;
             // 0 and MaxFeeCents themselves pass, so both bounds are inclusive.
             e.clientFees = {0, Lib::MaxFeeCents};
         },
         {},
         SessionCheck::Passed,
         {}},
        {"no notes, No",
         [](SessionEntries& e) {
             e.hour = 11;
             e.notes.clear();
         },
         {Answer::No},
         SessionCheck::NoNotesDeclined,
         {NoNotesBox}},
        {"no notes, Yes, then the hour, No",
         [](SessionEntries& e) {
             // Notes are asked about before the hour: Yes to the first lets the hour question
             // come, and No to that ends the check.
             e.hour = 6;
             e.notes.clear();
         },
         {Answer::Yes, Answer::No},
         SessionCheck::UnusualHourDeclined,
         {NoNotesBox, HourBox}},
        {"a line break is a note",
         [](SessionEntries& e) {
             e.hour = 11;
             // A bare line break is not blank, in line with TrimBlanks trimming only spaces, as
             // the last test shows.
             e.notes = "\n";
         },
         {},
         SessionCheck::Passed,
         {}},
        {"hour 6 asks",
         [](SessionEntries& e) {
             // 06:55 is still hour 6; hours 7 through 22 ask nothing, as the next two cases show.
             e.hour = 6;
             e.minute = 55;
         },
         {Answer::No},
         SessionCheck::UnusualHourDeclined,
         {HourBox}},
        {"hour 7 does not ask",
         [](SessionEntries& e) { e.hour = 7; },
         {},
         SessionCheck::Passed,
         {}},
        {"hour 22 does not ask",
         [](SessionEntries& e) {
             // 22:55 for 60 minutes ends at 1435, before midnight, so only the hour is tested
             // here.
             e.hour = 22;
             e.minute = 55;
         },
         {},
         SessionCheck::Passed,
         {}},
        {"hour 23 asks",
         [](SessionEntries& e) {
             // 30 minutes keeps 23:00 clear of midnight, leaving the hour question as the only
             // stop.
             e.hour = 23;
             e.duration = 30;
         },
         {Answer::No},
         SessionCheck::UnusualHourDeclined,
         {HourBox}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The desktop's boxes and answers are shared by all cases, so both are reset before each
        // one.
        desktop->boxes.clear();
        desktop->answers.assign(c.answers.begin(), c.answers.end());
        SessionEntries e = Valid();
        c.change(e);
        EXPECT_EQ(Check(e), c.expected);
        ASSERT_EQ(desktop->boxes.size(), c.boxes.size());
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(desktop->boxes[i].title, c.boxes[i].title);
            EXPECT_EQ(desktop->boxes[i].text, c.boxes[i].text);
            EXPECT_EQ(desktop->boxes[i].icon, c.boxes[i].icon);
            EXPECT_EQ(desktop->boxes[i].buttons, c.boxes[i].buttons);
        }
        // Every scripted answer must have been used: a skipped question or an extra answer would
        // leave one behind.
        EXPECT_TRUE(desktop->answers.empty());
        // Only the missing-fields refusal writes the status bar.
        if (c.expected == SessionCheck::MissingFields)
            EXPECT_EQ(status.value_or("<none>"), " Data has not been saved");
        else
            EXPECT_FALSE(status.has_value());
    }
}

TEST_F(SessionValidationTest, TheMissingFieldsBoxNamesClientsWithClientNaming)
{
    // The list line follows UseClientNaming as it stands when the text is built.
    settings.UseClientNaming = 1;
    EXPECT_TRUE(Main::MandatoryFieldsText().contains("\n - Clients (at least one)\n"));
    settings.UseClientNaming = 0;
    EXPECT_TRUE(Main::MandatoryFieldsText().contains("\n - Patients (at least one)\n"));
}

TEST_F(SessionValidationTest, OverlapBoundsAreInclusiveAndCountEveryTherapist)
{
    const QString date = QStringLiteral("2024-03-05");
    // The stored session sits at 540-600 on the tested date; the 03-06 one at 600-660 would
    // overlap ranges below such as 605-660 if the date were not compared.
    const int64_t stored = Seed::Session(date, 9 * 60, 10 * 60, type).Notes("stored").Add();
    Seed::Session("2024-03-06", 10 * 60, 11 * 60, type).Notes("stored").Add();
    const int64_t invoicedOther =
        Seed::Session(date, 15 * 60, 16 * 60, type).Notes("stored").Invoiced("2024-04-01").Add();
    (void)invoicedOther;

    struct Case {
        const char* name;
        int64_t id;
        int64_t start;
        int64_t end;
        bool overlaps;
    };
    // start and end are minutes after midnight; -1 is passed for a session not yet saved, while
    // stored's own id leaves that row out of its own check.
    const Case cases[] = {
        {"begins as the other ends", -1, 600, 660, true},
        {"ends as the other begins", -1, 480, 540, true},
        {"five minutes apart", -1, 605, 660, false},
        {"five minutes before", -1, 480, 535, false},
        {"encloses the other", -1, 480, 660, true},
        {"lies inside the other", -1, 570, 580, true},
        {"the same range", -1, 540, 600, true},
        {"the session itself, unchanged", stored, 540, 600, false},
        {"an invoiced session counts", -1, 930, 945, true},
        {"another date", -1, 1000, 1010, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Main::SessionOverlaps(c.id, date, c.start, c.end), c.overlaps);
    }
    EXPECT_TRUE(desktop->boxes.empty());
    // SessionOverlaps leaves the main connection closed after each call.
    EXPECT_FALSE(DBLib::IsDatabaseOpen(DBLib::MainConnection));

    // A date text with a quote is a value, not SQL.
    EXPECT_FALSE(Main::SessionOverlaps(-1, "2024-03-05' or '1'='1", 540, 600));
    // No box means the quoted text raised no database error; it was compared as a date and matched
    // nothing.
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(SessionValidationTest, AnUnopenableDatabaseIsReportedAndPassesTheOverlapTest)
{
    // Points the program at a database file in the home folder that the test expects to fail to
    // open.
    UseDatabaseFile(TestSupport::HomeFolder() + "/missing.DB3");
    // The failure is shown in one box naming SessionOverlaps and false is returned, so an open
    // error does not by itself refuse a save as an overlap.
    EXPECT_FALSE(Main::SessionOverlaps(-1, "2024-03-05", 540, 600));
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_TRUE(desktop->boxes[0].text.contains("Error opening database: "));
    EXPECT_TRUE(desktop->boxes[0].text.contains("SessionOverlaps"));
}

TEST(SessionEntryTexts, IntegersAndTrimming)
{
    // LeadingInteger skips leading blanks and reads the digits that follow, giving 0 when none
    // come first; TrimBlanks removes only spaces at both ends, keeping tabs and line breaks.
    EXPECT_EQ(Main::LeadingInteger(" 60"), 60);
    EXPECT_EQ(Main::LeadingInteger("120"), 120);
    EXPECT_EQ(Main::LeadingInteger("07"), 7);
    EXPECT_EQ(Main::LeadingInteger(""), 0);
    EXPECT_EQ(Main::LeadingInteger("x5"), 0);
    EXPECT_EQ(Main::TrimBlanks("  a b \n "), "a b \n");
    EXPECT_EQ(Main::TrimBlanks("   "), "");
    EXPECT_EQ(Main::TrimBlanks("\tx\t"), "\tx\t");
}
