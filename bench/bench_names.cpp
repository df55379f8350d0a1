// The sorts by name of a large practice (20,000 clients, 100,000 sessions, one client in eight
// with an umlaut or a ß in a name): the client list report's sort, the session report window's
// client drop-down and the session report sorted by client, each beside a plain case-blind sort
// of the same rows. Times are the best of three runs.
#include "bench_support.h"
#include "documents/session_report.h"
#include "foundation/client_record.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/ui/db_combos.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace {

// Of the 20,000 clients, the 2,500 whose index is divisible by eight get names from the umlaut
// lists in NameOf.
constexpr int ClientCount = 20000;
constexpr int SessionCount = 100000;
constexpr int Runs = 3;

using Bench::Exec;
using Bench::Seconds;

// The name of client i: one in eight from names with letters beyond ASCII.
std::pair<QString, QString> NameOf(int i, std::mt19937& random)
{
    // These are the only names with letters beyond ASCII (Ä, É, ü, ö and ß), each of them two
    // bytes in UTF-8.
    static const QStringList umlautFirst = {"Jürgen", "Änne", "Sören", "Björn", "Élise"};
    static const QStringList umlautLast = {"Müller", "Weiß", "Özdemir", "Günther", "Straßer"};
    // Indexes 0, 8, 16 and so on take the lists above, and every other index takes the plain lists
    // of the bench support.
    const bool umlaut = i % 8 == 0;
    const QStringList& first = umlaut ? umlautFirst : Bench::FirstNames();
    const QStringList& last = umlaut ? umlautLast : Bench::LastNames();
    // Each client takes two draws whichever list is used, so the seed alone fixes every name. The
    // index added to the last name makes every last name distinct, so client 16 gets one such as
    // Weiß16.
    return {first[static_cast<int>(random() % first.size())],
            last[static_cast<int>(random() % last.size())] + QString::number(i)};
}

bool Fill(const QString& path)
{
    sqlite3* db = nullptr;
    // The practice is written straight through SQLite, into a file whose tables CreateDatabase has
    // already made.
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // With a fixed seed, every run of the bench gets the same names and sessions, so figures from
    // different runs can be compared.
    std::mt19937 random(3);
    // All inserts run in one transaction. Therapist 100 is inserted first because it is the one
    // that sessions.therapists gives to every drawn session below.
    bool ok = Exec(db, "begin") &&
              Exec(db, "insert into Lookups(ID, LookupTypeID, Description) values "
                       "(1, 5, 'Individual')") &&
              Exec(db, "insert into Therapists(ID, FirstName, LastName, Username, PasswordHash, "
                       "Salt) values (100, 'Kim', 'Lee', 'kim', 'h', 's1')");
    sqlite3_stmt* client = nullptr;
    // The insert is prepared once, then bound and reset for each client.
    sqlite3_prepare_v2(db,
                       "insert into Clients(FirstName, LastName, Address1, City, Province, "
                       "PostalCode, Birthdate) values (?, ?, 'a', 'c', 'ON', 'p', '1980-01-01')",
                       -1, &client, nullptr);
    for (int i = 0; ok && i < ClientCount; ++i) {
        const auto [first, last] = NameOf(i, random);
        // Names are stored encoded, so the reads in main must decode them before any sort sees
        // them.
        const QByteArray firstBytes = Crypto::Encode(first).toUtf8();
        const QByteArray lastBytes = Crypto::Encode(last).toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because the byte arrays above go out of
        // scope at the end of each pass.
        sqlite3_bind_text(client, 1, firstBytes.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(client, 2, lastBytes.constData(), -1, SQLITE_TRANSIENT);
        // A failed step ends the loop through the ok in its condition. The reset lets the
        // statement take the next client's bindings.
        ok = sqlite3_step(client) == SQLITE_DONE;
        sqlite3_reset(client);
    }
    sqlite3_finalize(client);
    Bench::SessionDraw sessions;
    sessions.count = SessionCount;
    sessions.clientCount = ClientCount;
    sessions.start = QDate(2000, 1, 1);
    // 9,000 days from 2000-01-01 end in 2024, which lies inside the session report's range up to
    // 2030-12-31.
    sessions.days = 9000;
    sessions.therapists = [](int, int) { return std::vector<int>{100}; };
    ok = ok && Bench::AddSessions(db, random, sessions);
    // The commit runs only when every earlier step succeeded.
    ok = ok && Exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

bool CaseBlindLess(const QString& a, const QString& b)
{
    // This compares case-folded code points with no locale. Ö (U+00D6) folds to ö (U+00F6), which
    // lies above every plain letter, so Özdemir sorts after Zimmer.
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Two stable case-blind sorts, the last one deciding first, as the name sorts were before the
// name order.
template <class T>
void CaseBlindSort(std::vector<T>& list, QString T::*second, QString T::*first = nullptr)
{
    // The minor key is sorted first and the major key then sorts stably, so equal last names keep
    // their first-name order: Anna Berg stays before Ben berg. With no first member, only the
    // second sort runs.
    if (first)
        std::stable_sort(list.begin(), list.end(), [first](const T& a, const T& b) {
            return CaseBlindLess(a.*first, b.*first);
        });
    std::stable_sort(list.begin(), list.end(), [second](const T& a, const T& b) {
        return CaseBlindLess(a.*second, b.*second);
    });
}

void Line(const char* what, int rows, double seconds)
{
    std::printf("%-50s %6d rows %8.3f s\n", what, rows, seconds);
}

// The best time of the sort of a fresh copy of the rows, without the copy.
template <class T>
double SortSeconds(const std::vector<T>& rows, const std::function<void(std::vector<T>&)>& sort)
{
    // The copy is timed alone and subtracted, so what remains is the sort's own time. Each timed
    // run sorts a fresh copy in the rows' given order, because sorting an already sorted list
    // would be different work.
    std::vector<T> copy;
    const double copying = Seconds([&] { copy = rows; }, Runs);
    return Seconds(
               [&] {
                   copy = rows;
                   sort(copy);
               },
               Runs) -
           copying;
}

} // namespace

int main(int argc, char** argv)
{
    // The QComboBox of the drop-down needs a QApplication.
    QApplication application(argc, argv);
    QTemporaryDir folder;
    SettingsRecordData settings;
    const Settings::Lend lentSettings(settings);
    Platform::InstallScripted();
    Languages::LoadLanguage();
    const QString database = QDir(folder.path()).filePath(QStringLiteral("bench.DB3"));
    if (!MakeDB::CreateDatabase(database) || !Fill(database)) {
        std::fprintf(stderr, "could not build the practice\n");
        return 1;
    }
    DBLib::Database benchDatabase(database);
    const DBLib::Lend lent(benchDatabase);
    // The clients, read on a connection of the bench's own until the session report opens its.
    std::optional<DBLib::UnitOfWork> work;
    // Held in an optional so that it can be reset before the session report opens its own
    // connection.
    work.emplace(Lib::Origin(QStringLiteral("Bench"), QStringLiteral("Names")));
    if (!work->Open()) {
        std::fprintf(stderr, "could not open the practice\n");
        return 1;
    }
    std::printf("cores: %u\n", std::thread::hardware_concurrency());

    // The client list report's sort, of the clients in the order they are stored.
    std::vector<ClientRecord> clients;
    {
        // With no order by, rows come in the order SQLite returns them, and each name is decoded
        // before the sort sees it.
        DBLib::Query query(work->Connection(),
                           QStringLiteral("select FirstName, LastName from Clients"));
        while (query.Next()) {
            clients.emplace_back();
            clients.back().FirstName = Crypto::Decode(query.Text("FirstName"));
            clients.back().LastName = Crypto::Decode(query.Text("LastName"));
        }
    }
    Line("client list report: sort by last name", ClientCount,
         SortSeconds<ClientRecord>(clients, [](auto& list) { Clients::SortClients(list, true); }));
    Line("  plain case-blind sort", ClientCount, SortSeconds<ClientRecord>(clients, [](auto& list) {
             CaseBlindSort(list, &ClientRecord::LastName, &ClientRecord::FirstName);
         }));

    // The session report window's client drop-down, filled as the window fills it.
    QComboBox combo;
    const QString comboSql =
        QStringLiteral("select ID, FirstName, LastName from Clients order by LastName, FirstName");
    // The drop-down is cleared before each fill, so every run loads all clients afresh and the
    // count check sees only one run's entries.
    const double comboFill = Seconds(
        [&] {
            combo.clear();
            DBLib::LoadClientCombo(work->Connection(), &combo, comboSql);
        },
        Runs);
    // A drop-down short of the clients would make the figure meaningless, so the bench stops.
    if (combo.count() != ClientCount) {
        std::fprintf(stderr, "the drop-down holds %d clients\n", combo.count());
        return 1;
    }
    Line("session report window: client drop-down filled", ClientCount, comboFill);
    std::vector<DBLib::IDTextEntry> entries;
    {
        // The same query is read again to build "Last, First" entries with their IDs, which the
        // plain sort compares as a single key.
        DBLib::Query query(work->Connection(), comboSql);
        while (query.Next())
            entries.push_back({query.Integer("ID"), Crypto::Decode(query.Text("LastName")) +
                                                        QStringLiteral(", ") +
                                                        Crypto::Decode(query.Text("FirstName"))});
    }
    Line("  plain case-blind sort of its entries", ClientCount,
         SortSeconds<DBLib::IDTextEntry>(
             entries, [](auto& list) { CaseBlindSort(list, &DBLib::IDTextEntry::Text); }));

    // The session report over every session, by date and by client.
    work.reset();
    SessionReport::Choices range;
    range.from = QStringLiteral("2000-01-01");
    range.to = QStringLiteral("2030-12-31");
    std::vector<SessionRecord> sessions;
    // Each timed run empties the vector first, so after a load it holds one report's sessions.
    const auto load = [&](const SessionReport::Choices& choices) {
        return Seconds(
            [&] {
                sessions.clear();
                SessionReport::LoadDataRecords(choices, sessions);
            },
            Runs);
    };
    Line("session report by date", SessionCount, load(range));
    // Every drawn session lies within the range, so any count other than 100,000 means the report
    // lost rows.
    if (sessions.size() != SessionCount) {
        std::fprintf(stderr, "the session report holds %zu sessions\n", sessions.size());
        return 1;
    }
    // This is kept as a copy because the by-client load overwrites sessions, and both sorts below
    // start from this by-date order.
    const std::vector<SessionRecord> byDate = sessions;
    SessionReport::Choices byClient = range;
    // Same range as before, with only the sort choice changed.
    byClient.sort = 1;
    Line("session report by client", SessionCount, load(byClient));
    // SortByClient is timed on the by-date rows on its own, apart from the load's reading.
    Line("  its sort of the sessions by date", SessionCount,
         SortSeconds<SessionRecord>(
             byDate, [](auto& list) { SessionReport::SortByClient(list.begin(), list.end()); }));
    Line("  plain case-blind sort of the sessions by date", SessionCount,
         SortSeconds<SessionRecord>(byDate, [](auto& list) {
             CaseBlindSort(list, &SessionRecord::ClientLastName, &SessionRecord::ClientFirstName);
         }));
    return 0;
}
