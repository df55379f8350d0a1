// The session list with a practice's whole history and the person picker over all clients:
// 100,000 sessions loaded, sorted three ways and refreshed, 20,000 clients listed; beside
// them their references: a raw SELECT of the list's columns for the load and the refresh, and
// a plain table view over the same strings for the peak memory (each measured in a process of
// its own). Last, 300,000 sessions loaded. A first load is timed in fresh processes, as a user
// meets it after the login.
#include "app/wiring.h"
#include "bench_support.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_select.h"
#include "platform/scripted_services.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <unordered_map>

namespace {

// Benchmarks the main window's session list and person picker over a generated practice database,
// comparing them with raw SQLite reads of the same data. main takes one of three roles from its
// arguments. With --memory or --fresh it is a child that measures a single step and prints its
// figures. Otherwise it builds the databases, times sorting, refresh, scrolling and the picker in
// its own window, and starts children through QProcess for the first loads and the peak memory.
// Children get the database path as an argument and inherit the parent's environment, and the
// parent reads their output back with Bench::ReadFigures. Each timed step is checked against a
// goal, and Bench::AllWithinGoal gathers the verdict printed at the end.
constexpr int SessionCount = 100000;
constexpr int LargeSessionCount = 300000;
constexpr int ClientCount = 20000;
constexpr int TherapistCount = 12;
// Goal is the default limit in seconds for Time. The first load and the refresh use LoadGoal, and
// the 300,000-session load uses LargeLoadGoal.
constexpr double Goal = 0.3;
constexpr double LoadGoal = 0.15; // and at most LoadRatioGoal times the raw SELECT
constexpr double LoadRatioGoal = 1.5;
constexpr double LargeLoadGoal = 0.5;
constexpr int FreshProcesses = 9; // the machine is shared: a few runs meet a busy moment

using Bench::Exec;

// Fills a freshly created schema in one transaction with a fixed seed. After the first failing
// statement every later step is skipped and false is returned. sessionCount lets the same clients
// and therapists carry either 100,000 or 300,000 sessions.
bool Fill(const QString& path, int sessionCount)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    std::mt19937 random(7);
    const QStringList& firstNames = Bench::FirstNames();
    const QStringList& lastNames = Bench::LastNames();
    bool ok = Exec(db, "begin");
    ok = ok && Exec(db, "insert into Lookups(LookupTypeID, Description, DisplayOrder) values "
                        "(5, 'Individual', 1), (5, 'Group', 2), (5, 'Couple', 3)");
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Clients(FirstName, LastName, Address1, City, Province, "
                       "PostalCode, Birthdate, Fee1Cents) values (?, ?, 'a', 'c', 'ON', 'p', "
                       "'1980-01-01', ?)",
                       -1, &stmt, nullptr);
    for (int i = 0; ok && i < ClientCount; ++i) {
        // Client names are stored through Crypto::Encode, which is why FillPlain reads clients
        // with scrambled set to true. Therapist names below are stored as plain text.
        const QByteArray first =
            Crypto::Encode(firstNames[static_cast<int>(random() % firstNames.size())]).toUtf8();
        const QByteArray last =
            Crypto::Encode(lastNames[static_cast<int>(random() % lastNames.size())] +
                           QString::number(i))
                .toUtf8();
        sqlite3_bind_text(stmt, 1, first.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, last.constData(), -1, SQLITE_TRANSIENT);
        // Fees fall between 5,000 and 14,999 cents.
        sqlite3_bind_int64(stmt, 3, 5000 + (random() % 10000));
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    // Therapists take first names in list order and step through last names by fives. Their index
    // gives each a distinct username and salt, u0 and s0 for the first.
    for (int i = 0; ok && i < TherapistCount; ++i)
        ok = Exec(db, QStringLiteral("insert into Therapists(FirstName, LastName, Username, "
                                     "PasswordHash, Salt) values ('%1', '%2', 'u%3', 'h', 's%3')")
                          .arg(firstNames[i % firstNames.size()], lastNames[(i * 5) % 14])
                          .arg(i));
    Bench::SessionDraw sessions;
    sessions.count = sessionCount;
    sessions.clientCount = ClientCount;
    sessions.start = QDate(2000, 1, 1);
    sessions.days = 9000;
    // The note is encoded once here and handed to the session draw, rather than being encoded per
    // session.
    sessions.notes = Crypto::Encode(QStringLiteral("Client arrived on time. Discussed the week; "
                                                   "homework agreed. Next session in two weeks."))
                         .toUtf8();
    // One therapist a client.
    sessions.therapists = [](int session, int people) {
        // Gives one ID per person, rotating with the session number: session 5 with two people
        // gets 6 and 7.
        std::vector<int> ids;
        for (int p = 0; p < people; ++p)
            ids.push_back(1 + (session + p) % (TherapistCount + 1));
        return ids;
    };
    ok = ok && Bench::AddSessions(db, random, sessions);
    ok = ok && Exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

// Fills in Goal as the default limit, so most steps below pass only a name and the step.
double Time(const char* what, const std::function<void()>& step, double goal = Goal)
{
    return Bench::Time(what, goal, step);
}

// The reference of a load: every column the list shows read with the engine's own calls on
// a fresh connection opened as the program opens its own (sessions with their notes, their
// client and therapist rows, the people and the session types), nothing converted or kept.
// The best of the runs.
double RawSelect(const QString& path, bool notes, int runs = 3)
{
    // The notes column is optional so that a separate warm run can show what reading the notes
    // costs.
    const char* statements[] = {
        notes ? "select ID, Date, StartMinutes, EndMinutes, SessionTypeID, InvoiceDate, Notes "
                "from Sessions"
              : "select ID, Date, StartMinutes, EndMinutes, SessionTypeID, InvoiceDate from "
                "Sessions",
        "select SessionID, ClientID, FeeCents from SessionClients",
        "select SessionID, TherapistID from SessionTherapists",
        "select ID, FirstName, LastName from Clients",
        "select ID, FirstName, LastName from Therapists",
        "select ID, Description from Lookups"};
    return Bench::Seconds(
        [&] {
            // Opening and closing the connection happens inside the timed lambda, so every run
            // includes a fresh connection's cost.
            sqlite3* db = nullptr;
            sqlite3_open_v2(path.toUtf8().constData(), &db,
                            SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
            size_t bytes = 0;
            for (const char* sql : statements) {
                sqlite3_stmt* stmt = nullptr;
                sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
                while (sqlite3_step(stmt) == SQLITE_ROW) {
                    for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                        // sqlite3_column_text makes the engine produce each text. Adding its
                        // length, or the low bit of each integer, gives every read a result, and
                        // that sum is checked for zero once the connection is closed.
                        if (sqlite3_column_type(stmt, c) == SQLITE_TEXT) {
                            sqlite3_column_text(stmt, c);
                            bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, c));
                        } else {
                            bytes += static_cast<size_t>(sqlite3_column_int64(stmt, c) & 1);
                        }
                    }
                }
                sqlite3_finalize(stmt);
            }
            sqlite3_close(db);
            if (bytes == 0)
                std::fprintf(stderr, "the raw SELECT read nothing\n");
        },
        runs);
}

// seconds is the measured step and reference its raw SELECT. The step is within its goal when it
// takes at most LoadRatioGoal times as long: 0.12 s against 0.10 s gives a ratio of 1.20 and
// passes. With counted false, the line is printed but leaves the overall verdict alone.
void Reference(const char* what, double seconds, double reference, bool counted = true)
{
    const bool within = seconds <= LoadRatioGoal * reference;
    if (counted)
        Bench::AllWithinGoal() = Bench::AllWithinGoal() && within;
    std::printf("  %-40s %7.3f s wall, ratio %.2f %s\n", what, reference, seconds / reference,
                within ? "" : "(over the goal)");
}

// --- Peak memory, each in a process of its own --------------------------------------------

// The same strings in a plain table model: one text per cell, made from a raw read.
class PlainModel final : public QAbstractTableModel {
public:
    // Cells are stored row by row, SessionColumnCount to a row, so the row count is the cell count
    // divided by that number.
    std::vector<QString> cells;
    int rowCount(const QModelIndex& = {}) const override
    {
        return static_cast<int>(cells.size() / Main::SessionColumnCount);
    }
    int columnCount(const QModelIndex& = {}) const override { return Main::SessionColumnCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        // Cell (r, c) sits at r * SessionColumnCount + c. Every role other than display gets an
        // empty value.
        return cells[static_cast<size_t>(index.row()) * Main::SessionColumnCount +
                     static_cast<size_t>(index.column())];
    }
};

using Names = std::unordered_map<int64_t, std::pair<QString, QString>>;

// Maps each ID to its trimmed first and last name. When scrambled is true, the trimmed texts are
// passed through Crypto::Decode.
Names ReadPeople(sqlite3* db, const char* sql, bool scrambled)
{
    Names names;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        QString first =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)))
                .trimmed();
        QString last =
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)))
                .trimmed();
        if (scrambled) {
            first = Crypto::Decode(first);
            last = Crypto::Decode(last);
        }
        names.emplace(sqlite3_column_int64(stmt, 0), std::pair{first, last});
    }
    sqlite3_finalize(stmt);
    return names;
}

// Groups the second column by the first: each session ID collects its client or therapist IDs in
// the order the rows arrive.
std::unordered_map<int64_t, std::vector<int64_t>> ReadMembers(sqlite3* db, const char* sql)
{
    std::unordered_map<int64_t, std::vector<int64_t>> members;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW)
        members[sqlite3_column_int64(stmt, 0)].push_back(sqlite3_column_int64(stmt, 1));
    sqlite3_finalize(stmt);
    return members;
}

// The fifteen texts of every session, as the list shows them.
void FillPlain(const QString& path, PlainModel& model)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const Names clients = ReadPeople(db, "select ID, FirstName, LastName from Clients", true);
    const Names therapists =
        ReadPeople(db, "select ID, FirstName, LastName from Therapists", false);
    // Ordering by link ID keeps each session's members in stored order, so the name columns show
    // the first linked person that is found.
    auto sessionClients =
        ReadMembers(db, "select SessionID, ClientID from SessionClients order by ID");
    auto sessionTherapists =
        ReadMembers(db, "select SessionID, TherapistID from SessionTherapists order by ID");
    // Joins the names found with commas and skips IDs that have no name, but the count covers
    // every ID given, found or not.
    const auto joined = [](const std::vector<int64_t>& ids, const Names& names, int64_t* count) {
        QString text;
        for (const int64_t id : ids) {
            const auto it = names.find(id);
            if (it == names.end())
                continue;
            if (!text.isEmpty())
                text += QStringLiteral(", ");
            text += it->second.first + QLatin1Char(' ') + it->second.second;
        }
        *count = static_cast<int64_t>(ids.size());
        return text;
    };
    // Returns the names of the first ID that can be found, or two empty strings if none can.
    const auto first = [](const std::vector<int64_t>& ids, const Names& names) {
        for (const int64_t id : ids)
            if (const auto it = names.find(id); it != names.end())
                return it->second;
        return std::pair<QString, QString>{};
    };
    const auto text = [](sqlite3_stmt* stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    };
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "select s.ID, s.Date, s.StartMinutes, s.EndMinutes, l.Description, "
                       "s.InvoiceDate, s.Notes from Sessions s join Lookups l on "
                       "(l.ID = s.SessionTypeID) order by s.Date, s.StartMinutes, s.ID",
                       -1, &stmt, nullptr);
    // Room is reserved for SessionCount rows; the plain child is only ever given the
    // 100,000-session database.
    model.cells.reserve(static_cast<size_t>(SessionCount) * Main::SessionColumnCount);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const int64_t id = sqlite3_column_int64(stmt, 0);
        const int64_t start = sqlite3_column_int64(stmt, 2);
        int64_t clientCount = 0;
        int64_t therapistCount = 0;
        // operator[] adds an empty list for a session with no links. Such a session gets empty
        // names and a count of 0, and its count of 0 shows as Yes.
        const auto& c = sessionClients[id];
        const auto& t = sessionTherapists[id];
        const auto client = first(c, clients);
        const auto therapist = first(t, therapists);
        const QString clientNames = joined(c, clients, &clientCount);
        const QString therapistNames = joined(t, therapists, &therapistCount);
        const QString yes = Languages::Language("Shared", "Yes");
        const QString no = Languages::Language("Shared", "No");
        // The order of these texts is the column order PlainModel::data indexes by. A yes/no cell
        // shows No only when exactly one client or therapist is linked.
        for (const QString& cell :
             {QString::number(id), text(stmt, 1), Main::StartTimeText(start),
              QString::number(sqlite3_column_int64(stmt, 3) - start), text(stmt, 4), client.first,
              client.second, therapist.first, therapist.second, clientCount == 1 ? no : yes,
              therapistCount == 1 ? no : yes, text(stmt, 5), clientNames, therapistNames,
              Crypto::Decode(text(stmt, 6)).trimmed()})
            model.cells.push_back(cell);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Prints the process's resident memory before the list and its peak with it, in KiB.
int MeasureMemory(const QString& what, const QString& path)
{
    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    std::unique_ptr<QTableView> table;
    PlainModel model;
    if (what == QLatin1String("list")) {
        Main::BuildWindow(0, 0, 1200, 820);
        Main::LoadSessionTypeCombo();
        Main::Ui().window->show();
    } else {
        table = std::make_unique<QTableView>();
        table->resize(1200, 820);
        table->show();
    }
    // Both branches show an empty window or view and process its events before the baseline is
    // read, so the rise to the peak is what filling the list adds.
    QApplication::processEvents();
    const long before = Bench::MemoryKiB();
    if (what == QLatin1String("list")) {
        Main::ShowLoadedSessions(Main::LoadRecords());
        Main::SetMode(Main::BrowseMode);
        Main::Ui().MainPanel->setCurrentIndex(1);
    } else {
        FillPlain(path, model);
        table->setModel(&model);
    }
    QApplication::processEvents();
    // Prints two figures, the baseline and the peak, which MemoryOf reads back.
    Bench::PrintFigures({static_cast<double>(before), static_cast<double>(Bench::PeakMemoryKiB())},
                        0);
    // Only the list branch built a main window. In the plain branch the view is owned by the
    // unique_ptr.
    if (Main::Ui().window)
        delete Main::Ui().window;
    return 0;
}

struct Memory {
    long before = 0;
    long peak = 0;
};

std::optional<Memory> MemoryOf(const char* what, const QString& path)
{
    // Runs this executable again with --memory, the step and the database path, and waits at most
    // 300,000 ms. A timeout, a non-zero exit or output without two figures gives no result.
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory"), QString::fromLatin1(what), path});
    const std::optional<std::vector<double>> figures =
        child.waitForFinished(300000) && child.exitCode() == 0
            ? Bench::ReadFigures("bench_sessionlist", child.readAllStandardOutput(), 2)
            : std::nullopt;
    if (!figures) {
        std::fprintf(stderr, "bench_sessionlist: the memory of %s could not be measured\n", what);
        return std::nullopt;
    }
    return Memory{static_cast<long>((*figures)[0]), static_cast<long>((*figures)[1])};
}

// False when a child's figures could not be read; nothing is shown where the system does not
// tell the peak.
bool ReportMemory(const QString& path)
{
    const std::optional<Memory> measuredList = MemoryOf("list", path);
    const std::optional<Memory> measuredPlain = MemoryOf("plain", path);
    if (!measuredList || !measuredPlain)
        return false;
    const Memory list = *measuredList;
    const Memory plain = *measuredPlain;
    // A peak of 0 means the system did not report one. The measurement still counts as done, so
    // true is returned with nothing printed.
    if (list.peak == 0 || plain.peak == 0)
        return true;
    // The list passes when its peak is no higher than the plain view's: 180 MB against 200 MB
    // prints a ratio of 0.90.
    const bool within = list.peak <= plain.peak;
    Bench::AllWithinGoal() = Bench::AllWithinGoal() && within;
    std::printf("%-42s %7.1f MB peak (%.1f MB above the window before the load)\n",
                "memory of the session list", list.peak / 1024.0,
                (list.peak - list.before) / 1024.0);
    std::printf("  %-40s %7.1f MB peak (%.1f MB above the view before the load), ratio %.2f %s\n",
                "a plain table view over the same strings", plain.peak / 1024.0,
                (plain.peak - plain.before) / 1024.0,
                static_cast<double>(list.peak) / static_cast<double>(plain.peak),
                within ? "" : "(over the goal)");
    return true;
}

// In a fresh process, one step: "list" builds the window as at start-up and then loads the
// list, "select" runs the raw SELECT once. Prints the step's wall and CPU seconds and the
// number of sessions listed.
int MeasureFresh(const QString& step, const QString& path)
{
    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    if (step == QLatin1String("select")) {
        const double cpuBefore = Bench::CpuSeconds();
        const double seconds = RawSelect(path, true, 1);
        // A zero as the third figure keeps both steps at the three figures InFreshProcess expects.
        Bench::PrintFigures({seconds, Bench::CpuSeconds() - cpuBefore, 0}, 6);
        return 0;
    }
    Main::BuildWindow(0, 0, 1200, 820);
    Main::LoadSessionTypeCombo();
    QApplication::processEvents(); // the window's first paint is not the list's
    // CPU seconds are read around the same step as the wall time, so the two can be reported side
    // by side.
    const double cpuBefore = Bench::CpuSeconds();
    const double seconds = Bench::Seconds([] {
        Main::ShowLoadedSessions(Main::LoadRecords());
        Main::SetMode(Main::BrowseMode);
        QApplication::processEvents();
    });
    // The third figure is the number of sessions the list holds after the load.
    Bench::PrintFigures(
        {seconds, Bench::CpuSeconds() - cpuBefore, static_cast<double>(Main::Sessions().size())},
        6);
    delete Main::Ui().window;
    return 0;
}

struct FreshRuns {
    std::vector<double> wall;
    std::vector<double> cpu;
    // Each run overwrites this, so it holds the count from the last run.
    long long listed = 0;
    double Median() const { return Bench::Median(wall); }
};

// One step in a fresh process of this program; false when it failed.
bool InFreshProcess(const char* step, const QString& path, FreshRuns& runs)
{
    QProcess child;
    // Uses the same 300,000 ms limit and exit check as MemoryOf, but expects three figures: wall
    // seconds, CPU seconds and sessions listed.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--fresh"), QString::fromLatin1(step), path});
    const std::optional<std::vector<double>> figures =
        child.waitForFinished(300000) && child.exitCode() == 0
            ? Bench::ReadFigures("bench_sessionlist", child.readAllStandardOutput(), 3)
            : std::nullopt;
    if (!figures)
        return false;
    runs.wall.push_back((*figures)[0]);
    runs.cpu.push_back((*figures)[1]);
    runs.listed = static_cast<long long>((*figures)[2]);
    return true;
}

// The first load as a user meets it after the login: the median of fresh processes, each
// filling memory it never touched before. Its reference, the raw SELECT, is measured alike,
// each run right after a load so that both meet the machine in the same state; beside it the
// raw SELECT in this process, which has loaded the list before. False when a fresh process
// failed or its figures could not be read.
bool FirstLoad(const char* what, const QString& path, double goal)
{
    FreshRuns load;
    FreshRuns select;
    // Each run starts a load and then a SELECT. The first failure ends the whole measurement.
    for (int run = 0; run < FreshProcesses; ++run) {
        if (!InFreshProcess("list", path, load) || !InFreshProcess("select", path, select)) {
            std::fprintf(stderr, "bench_sessionlist: %s could not be measured\n", what);
            return false;
        }
    }
    const double seconds = load.Median();
    // The median CPU time of the loads is reported beside their median wall time.
    Bench::Report(what, goal, seconds, Bench::Median(load.cpu));
    std::printf("  median of %d fresh processes (%.3f to %.3f s); %lld sessions listed\n",
                FreshProcesses, *std::min_element(load.wall.begin(), load.wall.end()),
                *std::max_element(load.wall.begin(), load.wall.end()), load.listed);
    Reference("raw SELECT, fresh processes alike", seconds, select.Median());
    // The warm references are printed for comparison but do not count toward the verdict. The run
    // without the notes is only printed.
    Reference("raw SELECT in this process (warm)", seconds, RawSelect(path, true), false);
    std::printf("  %-40s %7.3f s wall\n", "(the same without the notes, warm)",
                RawSelect(path, false));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // A child is recognised by exactly three arguments after the program name: the flag, the step
    // and the database path.
    const bool memoryChild = argc == 4 && QByteArray(argv[1]) == "--memory";
    const bool freshChild = argc == 4 && QByteArray(argv[1]) == "--fresh";
    QTemporaryDir home;
    if (!memoryChild && !freshChild) {
        // Only the parent points HOME and XDG_DATA_HOME at the temporary folder. Children started
        // through QProcess inherit this environment, so they run against the same home.
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    }
    QApplication application(argc, argv);
    SettingsRecordData settings;
    const Settings::Lend lentSettings(settings);
    Platform::InstallScripted();
    Languages::LoadLanguage();
    // Children set up the settings, language and event routes exactly as the parent does before
    // they dispatch, so their windows behave like the parent's.
    EventLoop::SetRoutes(App::MakeWiring().routes);
    settings.UseClientNaming = 1;
    if (memoryChild)
        return MeasureMemory(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (freshChild)
        return MeasureFresh(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    const QString path = QDir(home.path()).filePath("Tandrevo.DB3");
    if (!MakeDB::CreateDatabase(path) || !Fill(path, SessionCount)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    std::printf("%d sessions, %d clients; nproc %d, load average %.2f\n", SessionCount, ClientCount,
                QThread::idealThreadCount(), Bench::LoadAverage());

    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    // The list is loaded once in this process before the fresh runs. The later steps and the warm
    // references therefore start from a loaded list.
    Main::BuildWindow(0, 0, 1200, 820);
    Main::LoadSessionTypeCombo();
    Main::ShowLoadedSessions(Main::LoadRecords());
    Main::SetMode(Main::BrowseMode);
    if (!FirstLoad("first load of the session list", path, LoadGoal))
        return 1;
    QComboBox* sort = Main::Ui().SortCombo;
    Main::Ui().MainPanel->setCurrentIndex(1);
    QApplication::processEvents();
    // Each pass sets NameSortOrder, then sorts by clients, therapists and date. Returning the
    // combo to index 0 makes the next pass's index 1 a real change, because QComboBox signals only
    // when the index changes.
    for (int64_t order : {0, 1}) {
        settings.NameSortOrder = order;
        Time(order == 0 ? "sort by clients (first name first)"
                        : "sort by clients (last name first)",
             [&] {
                 sort->setCurrentIndex(1);
                 QApplication::processEvents();
             });
        Time(order == 0 ? "sort by therapists (first name first)"
                        : "sort by therapists (last name first)",
             [&] {
                 sort->setCurrentIndex(2);
                 QApplication::processEvents();
             });
        Time("sort by date", [&] {
            sort->setCurrentIndex(0);
            QApplication::processEvents();
        });
    }
    // Posting EventSessionsChanged and processing events times a reload of the list. The reload is
    // held to LoadGoal and then to the warm raw SELECT.
    const double refresh = Time(
        "refresh (EventSessionsChanged)",
        [] {
            EventLoop::Post(EventLoop::EventSessionsChanged);
            QApplication::processEvents();
        },
        LoadGoal);
    Reference("raw SELECT of the list's columns", refresh, RawSelect(path, true));
    Time("scroll the list to the end and back", [] {
        QTreeView* list = Main::Ui().SessionList;
        list->scrollToBottom();
        QApplication::processEvents();
        list->scrollToTop();
        QApplication::processEvents();
    });
    Time("open the person picker over all clients", [] {
        SelectPerson::OpenForm_Select(1, {}, {}, nullptr, nullptr, nullptr);
        QApplication::processEvents();
    });
    // The picker is closed outside the timing, so it is no longer open for the memory and
    // large-load steps.
    SelectPerson::CloseForm();
    // The memory children measure the 100,000-session database; a failed child ends the program
    // with 1.
    if (!ReportMemory(path))
        return 1;

    const QString large = QDir(home.path()).filePath("Large.DB3");
    if (!MakeDB::CreateDatabase(large) || !Fill(large, LargeSessionCount)) {
        std::fprintf(stderr, "could not build the large benchmark database\n");
        return 1;
    }
    // The parent's window is freed before the large load, and each fresh child builds its own.
    delete Main::Ui().window;
    if (!FirstLoad("load 300,000 sessions", large, LargeLoadGoal))
        return 1;
    std::printf("%s\n", Bench::AllWithinGoal() ? "every step within its goal"
                                               : "some steps over their goal");
    return 0;
}
