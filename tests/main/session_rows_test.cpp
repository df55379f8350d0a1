// The session list's compact rows against a straightforward load (one query per session and
// person list) on a practice with ties, many clients per session and missing lookups and
// people: the same sessions, order, records and texts after the load, every sort, a delete
// and a reload.
#include "mainwin_fixture.h"

#include "foundation/database.h"
#include "foundation/lib_db.h"
#include "platform/platform.h"

#include <QComboBox>
#include <QTabWidget>

using namespace MainWindowTesting;
using namespace Qt::StringLiterals;

namespace {

// The reference reads on a connection of its own.
constexpr int64_t Reference = 77;

// The people of one session, in the order of their rows.
struct People {
    int64_t rows = 0;
    std::vector<std::pair<int64_t, std::pair<QString, QString>>> joined; // id, names
    int64_t firstFee = 0;
};

People LoadPeople(int64_t session, bool clients)
{
    People people;
    const DBLib::Params id{DBLib::Value::Integer(session)};
    people.rows = DBLib::GetDBInteger(Reference,
                                      clients ? "select count(*) from SessionClients where "
                                                "SessionID = ?"
                                              : "select count(*) from SessionTherapists where "
                                                "SessionID = ?",
                                      0, id);
    DBLib::Query query(Reference,
                       clients ? "select c.ID, c.FirstName, c.LastName, sc.FeeCents from "
                                 "SessionClients sc join Clients c on (c.ID = sc.ClientID) "
                                 "where sc.SessionID = ? order by sc.ID"
                               : "select t.ID, t.FirstName, t.LastName, 0 from "
                                 "SessionTherapists st join Therapists t on (t.ID = "
                                 "st.TherapistID) where st.SessionID = ? order by st.ID",
                       id);
    while (query.Next()) {
        QString first = query.Text(1).trimmed();
        QString last = query.Text(2).trimmed();
        if (clients) {
            first = Crypto::Decode(first);
            last = Crypto::Decode(last);
        }
        if (people.joined.empty())
            people.firstFee = query.Integer(3);
        people.joined.push_back({query.Integer(0), {first, last}});
    }
    return people;
}

QString Joined(const People& people)
{
    QStringList names;
    for (const auto& person : people.joined)
        names << person.second.first + ' ' + person.second.second;
    return names.join(QStringLiteral(", "));
}

// Every session with a type, a client and a therapist that exist, by date, start and ID.
std::vector<SessionRecord> StraightforwardLoad()
{
    std::vector<SessionRecord> list;
    EXPECT_TRUE(DBLib::OpenDatabase(Reference, DBLib::Current().Path()));
    DBLib::Query query(Reference,
                       "select s.ID, s.Date, s.StartMinutes, s.EndMinutes, s.SessionTypeID, "
                       "s.InvoiceDate, s.Notes, l.Description from Sessions s join Lookups l "
                       "on (l.ID = s.SessionTypeID) order by s.Date, s.StartMinutes, s.ID");
    while (query.Next()) {
        SessionRecord s;
        s.ID = query.Integer(0);
        s.Date = query.Text(1);
        s.StartMinutes = query.Integer(2);
        s.EndMinutes = query.Integer(3);
        s.SessionTypeID = query.Integer(4);
        s.InvoiceDate = query.Text(5);
        s.Notes = Crypto::Decode(query.Text(6));
        s.SessionType = query.Text(7);
        const People clients = LoadPeople(s.ID, true);
        const People therapists = LoadPeople(s.ID, false);
        if (clients.joined.empty() || therapists.joined.empty())
            continue;
        s.ClientID = clients.joined.front().first;
        s.ClientFirstName = clients.joined.front().second.first;
        s.ClientLastName = clients.joined.front().second.second;
        s.FeeCents = clients.firstFee;
        s.Clients = Joined(clients);
        s.ClientCount = clients.rows;
        s.TherapistID = therapists.joined.front().first;
        s.TherapistFirstName = therapists.joined.front().second.first;
        s.TherapistLastName = therapists.joined.front().second.second;
        s.Therapists = Joined(therapists);
        s.TherapistCount = therapists.rows;
        list.push_back(s);
    }
    DBLib::CloseDatabase(Reference);
    return list;
}

QStringList Fields(const SessionRecord& s)
{
    return {QString::number(s.ID),
            s.Date,
            QString::number(s.StartMinutes),
            QString::number(s.EndMinutes),
            QString::number(s.SessionTypeID),
            s.Notes,
            s.InvoiceDate,
            s.SessionType,
            QString::number(s.ClientID),
            QString::number(s.FeeCents),
            s.Clients,
            s.ClientFirstName,
            s.ClientLastName,
            QString::number(s.ClientCount),
            QString::number(s.TherapistID),
            s.Therapists,
            s.TherapistFirstName,
            s.TherapistLastName,
            QString::number(s.TherapistCount),
            QString::number(s.IsActive),
            s.Created_On,
            s.Created_By,
            s.Modified_On,
            s.Modified_By};
}

class SessionRowsTest : public MainWindowTest {
protected:
    int64_t removedSession = 0;

    void SeedPractice()
    {
        const int64_t individual = Seed::SessionType("Individual").Order(1).Add();
        const int64_t group = Seed::SessionType("Group").Order(2).Add();
        const int64_t gone = Seed::SessionType("Gone").Order(3).Add();
        std::vector<int64_t> clients;
        const QString firsts[] = {"Anna", "anna", "Bert", "Carl", "carl", "Dora", u"\u00C9mile"_s};
        const QString lasts[] = {"Berg", "berg", "Adams", "Zorn", "Dahl", "Berg", u"\u00D6z"_s};
        for (int i = 0; i < 7; ++i)
            clients.push_back(Seed::Client(firsts[i], lasts[i]).Add());
        const int64_t lost = Seed::Client("Lost", "Client").Add();
        const int64_t tom = Seed::Therapist("Tom", "Wood").Add();
        const int64_t tim = Seed::Therapist("tom", "wood").Add();
        const int64_t ann = Seed::Therapist("Ann", "Young").Add();
        const int64_t left = Seed::Therapist("Left", "Practice").Add();
        // Equal dates and starts, equal names in other cases, many clients per session.
        for (int i = 0; i < 24; ++i) {
            const QString date = QStringLiteral("2021-0%1-1%2").arg(1 + i % 3).arg(i % 2);
            const int64_t start = 8 * 60 + (i % 4 == 0 ? 0 : (i % 5) * 30);
            Seed::Session session(date, start, start + 50 + i, i % 3 ? individual : group);
            const int people = i % 6 == 0 ? 5 : 1 + i % 2;
            for (int p = 0; p < people; ++p)
                session.Client(clients[static_cast<size_t>((i + p * 3) % 7)], 1000 * p + i);
            if (i % 7 == 0)
                session.Client(lost, 99);
            session.Therapist(i % 4 == 0 ? left : i % 2 ? tom : tim);
            if (i % 3 == 0)
                session.Therapist(ann);
            if (i % 5 == 0)
                session.Invoiced(QStringLiteral("2021-05-0%1").arg(1 + i % 2));
            if (i % 2 == 0)
                session.Notes(QStringLiteral("  Line one %1\r\nline two\n\tend  ").arg(i));
            const int64_t id = session.Add();
            if (i == 9)
                removedSession = id;
        }
        // Left out: a type that is gone, only a client that is gone, no therapist row.
        Seed::Session("2021-01-10", 600, 650, gone).Client(clients[0]).Therapist(tom).Add();
        Seed::Session("2021-01-10", 600, 650, individual).Client(lost).Therapist(tom).Add();
        Seed::Session("2021-01-10", 600, 650, individual).Client(clients[1]).Add();
        // Only a therapist that is gone: left out too; with another one it stays.
        Seed::Session("2021-01-10", 600, 650, individual).Client(clients[2]).Therapist(left).Add();
        TestSupport::ExecTestSQL(QStringLiteral("delete from Lookups where ID = %1").arg(gone));
        TestSupport::ExecTestSQL(QStringLiteral("delete from Clients where ID = %1").arg(lost));
        TestSupport::ExecTestSQL(QStringLiteral("delete from Therapists where ID = %1").arg(left));
    }

    // The list as the window shows it against the reference: records, texts, colours.
    void ExpectListShows(const std::vector<SessionRecord>& expected, const char* when)
    {
        SCOPED_TRACE(when);
        ASSERT_EQ(Main::Sessions().size(), expected.size());
        QAbstractItemModel* model = Main::Ui().SessionModel;
        ASSERT_EQ(model->rowCount(), static_cast<int>(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i) {
            const int row = static_cast<int>(i);
            EXPECT_EQ(Fields(Main::Sessions()[i]), Fields(expected[i])) << "row " << row;
            for (int column = 0; column < Main::SessionColumnCount; ++column) {
                QString text = Main::SessionColumnText(expected[i], column);
                if (column == Main::ColNotes) {
                    EXPECT_EQ(model->index(row, column).data(Qt::ToolTipRole).toString(), text);
                    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
                    text.replace('\r', ' ').replace('\n', ' ');
                }
                EXPECT_EQ(model->index(row, column).data().toString(), text)
                    << "row " << row << " column " << column;
            }
            EXPECT_EQ(model->index(row, 3).data(Qt::BackgroundRole).value<QColor>(),
                      row % 2 == 0 ? QColor(0xE6, 0xF0, 0xFA) : QColor(Qt::white));
        }
    }

    // Each sort (SortCombo's order, name order) from the order before it, as the window does
    // it, against the reference sorted the same way.
    void ExpectSortsShow(std::vector<SessionRecord>& expected,
                         const std::vector<std::pair<int, int64_t>>& sorts)
    {
        QComboBox* sort = Find<QComboBox>("SortCombo");
        Find<QTabWidget>("MainPanel")->setCurrentIndex(1);
        for (const auto& [order, nameSortOrder] : sorts) {
            settings.NameSortOrder = nameSortOrder;
            sort->setCurrentIndex(order);
            Main::SortSessions();
            Main::SortSessionList(expected, order, nameSortOrder, -1);
            ExpectListShows(
                expected, qPrintable(QStringLiteral("sorted %1/%2").arg(order).arg(nameSortOrder)));
        }
    }
};

TEST_F(SessionRowsTest, TheCompactListShowsWhatAStraightforwardLoadGives)
{
    SeedPractice();
    OpenMainWindow();
    std::vector<SessionRecord> expected = StraightforwardLoad();
    ASSERT_EQ(expected.size(), 20u);
    ExpectListShows(expected, "after the load");

    // Each sort from the order before it, as the window does it.
    ExpectSortsShow(expected, {{1, 0}, {2, 0}, {1, 1}, {2, 1}, {0, 1}, {2, 0}});

    // A delete takes its row out and keeps the rest as they were.
    const auto at = std::find_if(expected.begin(), expected.end(),
                                 [this](const auto& s) { return s.ID == removedSession; });
    ASSERT_NE(at, expected.end());
    SelectListRow(static_cast<int>(at - expected.begin()));
    desktop->answers = {Platform::Answer::Yes};
    Main::DeleteRecord();
    expected.erase(at);
    ExpectListShows(expected, "after a delete");

    // A reload gives exactly what a fresh load gives, in the order chosen.
    TestSupport::ExecTestSQL("update Sessions set InvoiceDate = '2021-06-30' where ID = 1");
    EventLoop::Post(EventLoop::EventSessionsChanged);
    Process();
    expected = StraightforwardLoad();
    Main::SortSessionList(expected, 2, 0, -1);
    ExpectListShows(expected, "after a reload");
}

// Dates written otherwise than YYYY-MM-DD, people with IDs far from the rest, and a session
// whose client and therapist rows were added long after the rest of its rows.
TEST_F(SessionRowsTest, OddDatesFarIDsAndLateRowsListAsAStraightforwardLoadGives)
{
    SeedPractice();
    const int64_t type = Seed::SessionType("Family").Order(4).Add();
    const int64_t far = Seed::Client("Zelda", "Far").Set("ID", int64_t{900000}).Add();
    const int64_t farTherapist = Seed::Therapist("Otto", "Far").Set("ID", int64_t{700000}).Add();
    const int64_t early = Seed::Client("Emil", "Early").Add();
    Seed::Session("2022-01-0x", 600, 650, type).Client(far, 7).Therapist(farTherapist).Add();
    Seed::Session("2020/12/31", 600, 650, type).Client(early, 8).Therapist(farTherapist).Add();
    Seed::Session("-001-01-01", 600, 650, type).Client(early, 6).Therapist(farTherapist).Add();
    Seed::Session("2021-02-10", 1500, 1550, type)
        .Client(early, 9)
        .Invoiced("2021/05/01")
        .Therapist(farTherapist)
        .Add();
    Seed::SessionClient(1, far).Fee(11).Notes("").Add();
    Seed::SessionClient(2, early).Fee(12).Notes("").Add();
    Seed::SessionTherapist(1, farTherapist).Add();
    OpenMainWindow();
    std::vector<SessionRecord> expected = StraightforwardLoad();
    ASSERT_EQ(expected.size(), 24u);
    ExpectListShows(expected, "after the load");

    ExpectSortsShow(expected, {{1, 1}, {2, 0}, {0, 0}});
}

} // namespace
