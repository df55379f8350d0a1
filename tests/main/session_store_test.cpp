// Writing sessions on a real database: insert and update round trips, the exact replacement
// of the child rows, delete, the invoice-date reset and failures in the middle of a save.
#include "foundation/database.h"
#include "foundation/session_store.h"
#include "main/session_shares.h"
#include "session_test_data.h"

#include "foundation/crypto.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"

#include <utility>
#include <vector>

using namespace SessionTestData;
using Main::SessionPerson;
using Main::SessionWrite;
using TestSupport::ExecTestSQL;
constexpr auto Done = Main::SessionWriteResult::Done;
constexpr auto ChangedElsewhere = Main::SessionWriteResult::ChangedElsewhere;
constexpr auto Failed = Main::SessionWriteResult::Failed;
using Main::ResetResult;

namespace {

template <class Work> using SessionWriteResultOf = decltype(std::declval<Work>()());

class SessionStoreTest : public TestSupport::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        type = Seed::SessionType(QStringLiteral("Individual")).Add();
        otherType = Seed::SessionType(QStringLiteral("Couple")).Add();
        anna = Seed::Client(QStringLiteral("Anna"), QStringLiteral("Berg")).Add();
        carl = Seed::Client(QStringLiteral("Carl"), QStringLiteral("Dahl")).Add();
        eva = Seed::Client(QStringLiteral("Eva"), QStringLiteral("Falk")).Add();
        tom = Seed::Therapist(QStringLiteral("Tom"), QStringLiteral("Grau")).Add();
        uma = Seed::Therapist(QStringLiteral("Uma"), QStringLiteral("Hahn")).Add();
    }

    SessionWrite Session() const
    {
        SessionWrite s;
        s.date = QStringLiteral("2024-03-05");
        s.start = 9 * 60;
        s.end = 10 * 60;
        s.sessionTypeId = type;
        s.notes = QStringLiteral("O'Brien said: \"fine\"; drop table Sessions; --");
        s.clients = {{anna, QStringLiteral("Anna"), QStringLiteral("Berg"), 123450},
                     {carl, QStringLiteral("Carl"), QStringLiteral("Dahl"), 0}};
        s.therapists = {{tom, QStringLiteral("Tom"), QStringLiteral("Grau"), 0}};
        s.user = QStringLiteral("o'neill");
        return s;
    }

    static QString Rows(const QString& table, const QString& columns, int64_t sessionId)
    {
        return Query(QStringLiteral("select group_concat(v, ' | ') from (select %1 as v from %2 "
                                    "where SessionID = %3 order by ID)")
                         .arg(columns, table)
                         .arg(sessionId));
    }
    static QString SessionValue(const QString& column, int64_t id)
    {
        return Query(QStringLiteral("select %1 from Sessions where ID = %2").arg(column).arg(id));
    }
    void ExpectReport(const QString& message, const QString& procedure) const
    {
        ASSERT_FALSE(desktop->boxes.empty());
        const auto& box = desktop->boxes.back();
        EXPECT_EQ(box.icon, Platform::Icon::Error);
        EXPECT_TRUE(box.text.contains(message)) << box.text;
        EXPECT_TRUE(box.text.contains(QStringLiteral("Procedure: ") + procedure) ||
                    box.text.contains(procedure))
            << box.text;
    }

    // The reset as the session form makes it: the shares read as its question reads them.
    static ResetResult Reset(int64_t id)
    {
        return Main::ClearInvoiceDate(id, Main::ReadShares(id, "ResetInvoiceDate"));
    }

    // The other instance of the program: a database of its own on the same file.
    template <class Work> SessionWriteResultOf<Work> AsTheOtherInstance(Work work)
    {
        DBLib::Database other(databaseFile);
        SessionWriteResultOf<Work> result;
        {
            DBLib::Lend lent(other);
            result = work();
        }
        UseDatabaseFile(databaseFile);
        return result;
    }
    // The session's rows in all three tables.
    static QString Stored(int64_t id)
    {
        return Query(QStringLiteral("select group_concat(v, ' | ') from (select * from (select "
                                    "Date || StartMinutes || Notes || coalesce(InvoiceDate, '') "
                                    "|| Modified_By as v from Sessions where ID = %1) union all "
                                    "select * from (select ClientID || ':' || FeeCents from "
                                    "SessionClients where SessionID = %1 order by ID) union all "
                                    "select * from (select TherapistID from SessionTherapists "
                                    "where SessionID = %1 order by ID))")
                         .arg(id));
    }

    int64_t type = 0, otherType = 0, anna = 0, carl = 0, eva = 0, tom = 0, uma = 0;
};

} // namespace

TEST_F(SessionStoreTest, InsertWritesTheSessionItsClientsAndTherapistsUnderItsOwnID)
{
    const SessionWrite s = Session();
    const int64_t id = Main::InsertSession(s);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(SessionValue("Date", id), "2024-03-05");
    EXPECT_EQ(SessionValue("StartMinutes || '-' || EndMinutes", id), "540-600");
    EXPECT_EQ(SessionValue("SessionTypeID", id).toLongLong(), type);
    EXPECT_EQ(SessionValue("Created_By || '/' || Modified_By", id), "o'neill/o'neill");
    // Scrambled on disk, the quote and the semicolons come back unchanged.
    const QString stored = SessionValue("Notes", id);
    EXPECT_NE(stored, s.notes);
    EXPECT_EQ(Crypto::Decode(stored), s.notes);
    EXPECT_EQ(SessionValue("coalesce(InvoiceDate, '<null>')", id), "<null>");
    EXPECT_EQ(Rows("SessionClients", "ClientID || ':' || FeeCents || ':' || Notes", id),
              QStringLiteral("%1:123450: | %2:0:").arg(anna).arg(carl));
    EXPECT_EQ(Rows("SessionTherapists", "TherapistID", id), QString::number(tom));
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 1);
}

TEST_F(SessionStoreTest, ChildRowsFollowTheIDTheInsertProducedNotTheSequenceTable)
{
    // A sequence row behind the table's highest ID would have predicted ID 4.
    Seed::Session("2024-01-01", 600, 660, type).Notes("stored").Add();
    Seed::Session("2024-01-02", 600, 660, 1).Set("ID", 50).Add();
    ExecTestSQL("update sqlite_sequence set seq = 3 where name = 'Sessions'");
    const int64_t id = Main::InsertSession(Session());
    ASSERT_EQ(id, 51);
    EXPECT_EQ(Query("select group_concat(distinct SessionID) from SessionClients"), "51");
    EXPECT_EQ(Query("select group_concat(distinct SessionID) from SessionTherapists"), "51");
}

TEST_F(SessionStoreTest, AFailureInTheMiddleOfAnInsertLeavesNoPartOfTheSession)
{
    struct Case {
        const char* table;
    };
    for (const Case& c : {Case{"SessionClients"}, Case{"SessionTherapists"}}) {
        SCOPED_TRACE(c.table);
        ExecTestSQL(QStringLiteral("create trigger Injected before insert on %1 "
                                   "begin select raise(abort, 'injected failure'); end")
                        .arg(c.table));
        desktop->boxes.clear();
        EXPECT_EQ(Main::InsertSession(Session()), 0);
        EXPECT_EQ(TestSupport::CountRows("Sessions"), 0);
        EXPECT_EQ(TestSupport::CountRows("SessionClients"), 0);
        EXPECT_EQ(TestSupport::CountRows("SessionTherapists"), 0);
        ASSERT_EQ(desktop->boxes.size(), 2u);
        EXPECT_EQ(desktop->boxes[0].title, "Database error");
        EXPECT_TRUE(desktop->boxes[0].text.contains("injected failure"));
        ExpectReport("InsertRecord failed: ", "InsertRecord");
        EXPECT_TRUE(desktop->boxes[1].text.contains("injected failure"));
        ExecTestSQL("drop trigger Injected");
        // The connection is usable again afterwards: the next save goes through.
        EXPECT_GT(Main::InsertSession(Session()), 0);
        ExecTestSQL("delete from SessionClients; delete from SessionTherapists; "
                    "delete from Sessions");
    }
}

TEST_F(SessionStoreTest, UpdateRewritesTheSessionAndReplacesItsPeopleExactly)
{
    const int64_t other = Main::InsertSession(Session());
    SessionWrite first = Session();
    first.date = "2024-03-06";
    first.therapists.push_back({uma, "Uma", "Hahn", 0});
    const int64_t id = Main::InsertSession(first);
    ASSERT_GT(id, 0);

    SessionWrite changed = first;
    changed.start = 14 * 60 + 5;
    changed.end = 15 * 60;
    changed.sessionTypeId = otherType;
    changed.notes = "new; 'quoted'";
    changed.clients = {{carl, "Carl", "Dahl", 500}, {eva, "Eva", "Falk", 123450}};
    changed.therapists = {{uma, "Uma", "Hahn", 0}};
    changed.user = "editor";
    QString clientNames, therapistNames;
    ASSERT_EQ(Main::UpdateSession(Main::ShownAfterSave(id, first), changed, &clientNames,
                                  &therapistNames),
              Done);
    EXPECT_TRUE(desktop->boxes.empty());

    EXPECT_EQ(SessionValue("StartMinutes || '-' || EndMinutes", id), "845-900");
    EXPECT_EQ(SessionValue("SessionTypeID", id).toLongLong(), otherType);
    EXPECT_EQ(Crypto::Decode(SessionValue("Notes", id)), "new; 'quoted'");
    EXPECT_EQ(SessionValue("Created_By || '/' || Modified_By", id), "o'neill/editor");
    EXPECT_EQ(Rows("SessionClients", "ClientID || ':' || FeeCents", id),
              QStringLiteral("%1:500 | %2:123450").arg(carl).arg(eva));
    EXPECT_EQ(Rows("SessionTherapists", "TherapistID", id), QString::number(uma));
    EXPECT_EQ(clientNames, "Carl Dahl, Eva Falk");
    EXPECT_EQ(therapistNames, "Uma Hahn");
    // The other session keeps its rows.
    EXPECT_EQ(Rows("SessionClients", "ClientID || ':' || FeeCents", other),
              QStringLiteral("%1:123450 | %2:0").arg(anna).arg(carl));
    EXPECT_EQ(Rows("SessionTherapists", "TherapistID", other), QString::number(tom));
}

TEST_F(SessionStoreTest, AFailedUpdateLeavesTheStoredSessionAsItWas)
{
    const int64_t id = Main::InsertSession(Session());
    const QString notesBefore = SessionValue("Notes", id);
    ExecTestSQL("create trigger Injected before insert on SessionTherapists "
                "begin select raise(abort, 'injected failure'); end");
    SessionWrite changed = Session();
    changed.start = 700;
    changed.end = 760;
    changed.notes = "changed";
    changed.clients = {{eva, "Eva", "Falk", 99}};
    EXPECT_EQ(Main::UpdateSession(Main::ShownAfterSave(id, Session()), changed), Failed);
    ExpectReport("UpdateRecord failed: ", "UpdateRecord");
    EXPECT_EQ(SessionValue("StartMinutes", id), "540");
    EXPECT_EQ(SessionValue("Notes", id), notesBefore);
    EXPECT_EQ(Rows("SessionClients", "ClientID || ':' || FeeCents", id),
              QStringLiteral("%1:123450 | %2:0").arg(anna).arg(carl));
    EXPECT_EQ(Rows("SessionTherapists", "TherapistID", id), QString::number(tom));
}

TEST_F(SessionStoreTest, AnInvoicedSessionIsNeitherUpdatedNorDeletedUntilItsDateIsReset)
{
    const int64_t id = Main::InsertSession(Session());
    ExecTestSQL(
        QStringLiteral("update Sessions set InvoiceDate = '2024-04-01' where ID = %1").arg(id));
    SessionWrite changed = Session();
    changed.notes = "changed";
    // Shown as invoiced: the write itself refuses it.
    const Main::SessionShown invoiced = Main::ShownAfterSave(id, Session(), "2024-04-01");
    EXPECT_EQ(Main::UpdateSession(invoiced, changed), Failed);
    ExpectReport("UpdateRecord failed: ", "UpdateRecord");
    EXPECT_EQ(Main::DeleteSession(invoiced), Failed);
    ExpectReport("DeleteRecord failed: ", "DeleteRecord");
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 1);
    EXPECT_EQ(TestSupport::CountRows("SessionClients"), 2);
    EXPECT_EQ(TestSupport::CountRows("SessionTherapists"), 1);

    desktop->boxes.clear();
    ASSERT_EQ(Reset(id), ResetResult::Done);
    EXPECT_EQ(SessionValue("InvoiceDate", id), "");
    ASSERT_EQ(Main::DeleteSession(Main::ShownAfterSave(id, Session())), Done);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 0);
    EXPECT_EQ(TestSupport::CountRows("SessionClients"), 0);
    EXPECT_EQ(TestSupport::CountRows("SessionTherapists"), 0);
}

TEST_F(SessionStoreTest, DeleteSucceedsWhenTheSessionRowWentWhateverItsChildRows)
{
    // A session without client or therapist rows (written by an older program) can go too.
    const int64_t bare = Seed::Session("2024-02-02", 600, 660, type).Notes("stored").Add();
    const int64_t kept = Main::InsertSession(Session());
    SessionWrite bareSession;
    bareSession.date = "2024-02-02";
    bareSession.start = 600;
    bareSession.end = 660;
    bareSession.sessionTypeId = type;
    bareSession.notes = "stored";
    const Main::SessionShown shown = Main::ShownAfterSave(bare, bareSession);
    EXPECT_EQ(Main::DeleteSession(shown), Done);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(TestSupport::CountRows("Sessions"), 1);
    EXPECT_EQ(TestSupport::CountRows("SessionClients"), 2);

    // A session that is not there is no success: it went elsewhere, for the caller to say.
    EXPECT_EQ(Main::DeleteSession(shown), ChangedElsewhere);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(SessionValue("ID", kept).toLongLong(), kept);
}

// A second copy of the program deleted a client, a therapist or the session type after the form
// offered it: under the write lock a save of a new or a changed session finds it gone and writes
// nothing, so that no row names what is gone; nothing is reported, the form says so. With what
// it names stored again, the same save goes through.
TEST_F(SessionStoreTest, ASaveNamingWhatWasDeletedMeanwhileWritesNothing)
{
    const int64_t id = Main::InsertSession(Session());
    ASSERT_GT(id, 0);
    const Main::SessionShown shown = Main::ShownAfterSave(id, Session());
    SessionWrite changed = Session();
    changed.notes = "changed";
    changed.clients.push_back({eva, "Eva", "Falk", 100});
    changed.therapists.push_back({uma, "Uma", "Hahn", 0});
    changed.sessionTypeId = otherType;
    const std::pair<const char*, int64_t> gone[] = {
        {"Clients", eva}, {"Therapists", uma}, {"Lookups", otherType}};
    for (const auto& [table, named] : gone) {
        SCOPED_TRACE(table);
        const QString before = Stored(id);
        ExecTestSQL(QStringLiteral("create table Kept as select * from %1 where ID = %2; "
                                   "delete from %1 where ID = %2")
                        .arg(table)
                        .arg(named));
        Main::SessionWriteResult result = Done;
        EXPECT_EQ(Main::InsertSession(changed, &result), 0);
        EXPECT_EQ(result, Main::SessionWriteResult::ChosenGone);
        EXPECT_EQ(Main::UpdateSession(shown, changed), Main::SessionWriteResult::ChosenGone);
        EXPECT_TRUE(desktop->boxes.empty()) << desktop->boxes.front().text.toStdString();
        EXPECT_EQ(TestSupport::CountRows("Sessions"), 1);
        EXPECT_EQ(Stored(id), before);
        ExecTestSQL(
            QStringLiteral("insert into %1 select * from Kept; drop table Kept").arg(table));
    }
    Main::SessionWriteResult result = Failed;
    EXPECT_GT(Main::InsertSession(changed, &result), 0);
    EXPECT_EQ(result, Done);
    EXPECT_EQ(Main::UpdateSession(shown, changed), Done);
    EXPECT_EQ(Rows("SessionClients", "ClientID", id),
              QStringLiteral("%1 | %2 | %3").arg(anna).arg(carl).arg(eva));
}

TEST_F(SessionStoreTest, ResettingAnUnknownSessionIsReported)
{
    const QString reset = "update Sessions set InvoiceDate = '' where ID = ?";
    EXPECT_EQ(Reset(999), ResetResult::Failed);
    // Nothing failed in the engine: only the report, naming the statement.
    ASSERT_EQ(desktop->boxes.size(), 1u);
    EXPECT_EQ(desktop->boxes[0].title, "Database error");
    EXPECT_TRUE(desktop->boxes[0].text.contains("\r\n\r\nOpenExecDB failed\r\n\r\n" + reset))
        << desktop->boxes[0].text;
    ExpectReport("OpenExecDB failed", "OpenDBExec");
    EXPECT_TRUE(desktop->boxes.back().text.contains("Module: DBLib")) << desktop->boxes.back().text;

    // A statement the engine refuses: its own box first, then the report.
    desktop->boxes.clear();
    const int64_t id = Seed::Session("2024-02-02", 600, 660, type).Notes("stored").Add();
    ExecTestSQL("create trigger Injected before update on Sessions "
                "begin select raise(abort, 'injected failure'); end");
    EXPECT_EQ(Reset(id), ResetResult::Failed);
    ExecTestSQL("drop trigger Injected");
    ASSERT_EQ(desktop->boxes.size(), 2u);
    EXPECT_EQ(desktop->boxes[0].text, "DBExec failed: \n" + reset + "\ninjected failure");
    EXPECT_TRUE(desktop->boxes[1].text.contains(reset + "\r\n\r\ninjected failure\r\n\r\n"))
        << desktop->boxes[1].text;
    ExpectReport("OpenExecDB failed", "OpenDBExec");
    EXPECT_TRUE(desktop->boxes.back().text.contains("Module: DBLib")) << desktop->boxes.back().text;
    EXPECT_EQ(Reset(id), ResetResult::Done);
}

TEST_F(SessionStoreTest, AnUnreadableDatabaseIsReportedAndNothingIsWritten)
{
    UseDatabaseFile(TestSupport::HomeFolder() + "/missing.DB3");
    EXPECT_EQ(Main::InsertSession(Session()), 0);
    ExpectReport("Error opening database: ", "InsertRecord");
    EXPECT_EQ(Main::UpdateSession(Main::ShownAfterSave(1, Session()), Session()), Failed);
    ExpectReport("Error opening database: ", "UpdateRecord");
    EXPECT_EQ(Main::DeleteSession(Main::ShownAfterSave(1, Session())), Failed);
    ExpectReport("Error opening database: ", "DeleteRecord");
    EXPECT_EQ(Reset(1), ResetResult::Failed);
    ExpectReport("Error opening database: ", "OpenDBExec");
}

// Two instances of the program show the same session and both edit it; the one that saves first
// wins, within the same second of the Modified_On stamp. The other's save is refused without a
// word of its own (the form gives it), and nothing of the first edit is lost; once it shows the
// session as stored, its save goes through.
TEST_F(SessionStoreTest, OfTwoInstancesEditingOneSessionTheLaterSaveIsRefusedUntilShownAnew)
{
    const SessionWrite original = Session();
    const int64_t id = Main::InsertSession(original);
    const Main::SessionShown shownToBoth = Main::ShownAfterSave(id, original);

    SessionWrite theirs = original;
    theirs.notes = "their edit";
    theirs.user = "other";
    ASSERT_EQ(AsTheOtherInstance([&] { return Main::UpdateSession(shownToBoth, theirs); }), Done);
    const QString afterTheirs = Stored(id);

    SessionWrite mine = original;
    mine.notes = "my edit";
    mine.start = 10 * 60;
    mine.end = 11 * 60;
    EXPECT_EQ(Main::UpdateSession(shownToBoth, mine), ChangedElsewhere);
    EXPECT_EQ(Main::DeleteSession(shownToBoth), ChangedElsewhere);
    EXPECT_TRUE(desktop->boxes.empty());
    EXPECT_EQ(Stored(id), afterTheirs);
    EXPECT_EQ(Crypto::Decode(SessionValue("Notes", id)), "their edit");

    // Shown again as stored, the edit entered anew is saved.
    const Main::SessionShown reloaded = Main::ShownAfterSave(id, theirs);
    mine.notes = "their edit and mine";
    ASSERT_EQ(Main::UpdateSession(reloaded, mine), Done);
    EXPECT_EQ(Crypto::Decode(SessionValue("Notes", id)), "their edit and mine");
    EXPECT_EQ(SessionValue("StartMinutes", id), "600");
    // What the save left is what it shows: the next save needs no reload.
    SessionWrite next = mine;
    next.notes = "again";
    EXPECT_EQ(Main::UpdateSession(Main::ShownAfterSave(id, mine), next), Done);
}

// Whatever another instance changed of the session since it was shown, the save and the delete
// find it: also a change of its client rows alone, which leaves the session's own row and its
// Modified_On stamp as they were.
TEST_F(SessionStoreTest, EveryChangeElsewhereOfAShownSessionStopsItsSaveAndItsDelete)
{
    struct Case {
        const char* what;
        const char* sql; // %1 the session, %2 Anna, %3 Carl, %4 Uma
    };
    const Case cases[] = {
        {"its notes", "update Sessions set Notes = '' where ID = %1"},
        {"its start", "update Sessions set StartMinutes = 541 where ID = %1"},
        {"its date", "update Sessions set Date = '2024-03-04' where ID = %1"},
        {"its type", "update Sessions set SessionTypeID = SessionTypeID + 1 where ID = %1"},
        {"a client's fee", "update SessionClients set FeeCents = 1 where SessionID = %1 and "
                           "ClientID = %2"},
        {"a client less", "delete from SessionClients where SessionID = %1 and ClientID = %3"},
        {"another therapist", "insert into SessionTherapists (SessionID, TherapistID) values "
                              "(%1, %4)"},
        {"invoiced", "update Sessions set InvoiceDate = '2024-04-01' where ID = %1"},
        {"deleted", "delete from SessionClients where SessionID = %1; delete from "
                    "SessionTherapists where SessionID = %1; delete from Sessions where ID = %1"},
    };
    for (const Case& c : cases) {
        const int64_t id = Main::InsertSession(Session());
        const Main::SessionShown shown = Main::ShownAfterSave(id, Session());
        ExecTestSQL(QString::fromLatin1(c.sql).arg(id).arg(anna).arg(carl).arg(uma));
        const QString stored = Stored(id);
        SessionWrite mine = Session();
        mine.notes = "mine";
        EXPECT_EQ(Main::UpdateSession(shown, mine), ChangedElsewhere) << c.what;
        EXPECT_EQ(Main::DeleteSession(shown), ChangedElsewhere) << c.what;
        EXPECT_EQ(Stored(id), stored) << c.what;
        EXPECT_TRUE(desktop->boxes.empty()) << c.what;
    }

    // The same values written again are no change: nothing would be lost.
    const int64_t id = Main::InsertSession(Session());
    ExecTestSQL(QStringLiteral("update Sessions set Notes = Notes, Modified_By = 'other' where "
                               "ID = %1; update SessionClients set FeeCents = FeeCents where "
                               "SessionID = %1")
                    .arg(id));
    EXPECT_EQ(Main::UpdateSession(Main::ShownAfterSave(id, Session()), Session()), Done);
}

// A column that a later step adds to Sessions is compared as the others are, though the form
// neither shows nor writes it: a change of it elsewhere stops the save and the delete. Who wrote
// the row and when is no change of the session.
TEST_F(SessionStoreTest, AChangeElsewhereOfAColumnALaterStepAddsStopsTheSave)
{
    std::vector<MakeDB::SchemaStep> steps = MakeDB::SchemaSteps();
    steps.push_back(
        MakeDB::MakeStep("SessionRooms", {"ALTER TABLE Sessions ADD COLUMN Room VARCHAR",
                                          MakeDB::StampTrigger("Sessions", {"Room"})}));
    constexpr int64_t connection = 9994;
    ASSERT_TRUE(DBLib::OpenDatabase(connection, databaseFile));
    ASSERT_TRUE(MakeDB::UpgradeFile(connection, steps));
    DBLib::CloseDatabase(connection);
    UseDatabaseFile(databaseFile);

    const int64_t id = Main::InsertSession(Session());
    ExecTestSQL(QStringLiteral("update Sessions set Room = 'Blue' where ID = %1").arg(id));
    const Main::SessionShown shown = Main::ShownAfterSave(id, Session());
    ExecTestSQL(QStringLiteral("update Sessions set Room = 'Green' where ID = %1").arg(id));
    SessionWrite mine = Session();
    mine.notes = "mine";
    EXPECT_EQ(Main::UpdateSession(shown, mine), ChangedElsewhere);
    EXPECT_EQ(Main::DeleteSession(shown), ChangedElsewhere);
    EXPECT_EQ(Crypto::Decode(SessionValue("Notes", id)), Session().notes);

    // Shown anew, it is saved; the stamps another instance wrote alone change nothing.
    const Main::SessionShown again = Main::ShownAfterSave(id, Session());
    ExecTestSQL(QStringLiteral("update Sessions set Room = Room, Modified_By = 'other', "
                               "Modified_On = '2000-01-01 00:00:00' where ID = %1")
                    .arg(id));
    EXPECT_EQ(Main::UpdateSession(again, mine), Done);
    EXPECT_EQ(SessionValue("Room", id), "Green");
    EXPECT_TRUE(desktop->boxes.empty());
}

TEST_F(SessionStoreTest, NamesAreJoinedInTheGridsOrder)
{
    EXPECT_EQ(Main::JoinedNames({}), "");
    EXPECT_EQ(Main::JoinedNames({{1, "Anna", "Berg", 0}, {2, "Carl", "Dahl", 0}}),
              "Anna Berg, Carl Dahl");
    const int64_t id = Main::InsertSession(Session());
    OpenDatabase();
    EXPECT_EQ(Main::StoredSessionNames(DBLib::MainConnection, id, true), "Anna Berg, Carl Dahl");
    EXPECT_EQ(Main::StoredSessionNames(DBLib::MainConnection, id, false), "Tom Grau");
}
