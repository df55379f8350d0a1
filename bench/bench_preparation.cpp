// Preparing invoices in a practice of ten years: 100,000 sessions from 2015 to 2024 with their
// notes, one in ten with two clients, every one before December 2024 invoiced and some four in
// eleven of them printed twice (before a reset of their invoice date and again), so that some
// 149,000 invoices are stored. Timed, each the median of a few runs: the preparation of
// December's some 850 sessions, a preparation that finds nothing, the look each begins with,
// which reads every share's number, the read of an invoiced session's shares as the session
// form makes it when it shows the session and when it refuses a change, and Check DB's reading
// of the shares once some 90 of them have lost their number. Last, with the notes of every
// session grown to 2.5 KB as stored, archiving's question over the first year: its reads (the
// load, the sessions kept back and the count of those not wholly invoiced), the load's reading
// of the sessions as the Yes compares them, and the Yes's own reading beside it.
#include "bench_support.h"
#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "invoicing/invoice_preparation.h"
#include "invoicing/invoicing_state.h"
#include "main/session_shares.h"
#include "maintenance/archive_sessions.h"
#include "platform/scripted_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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

using Bench::Exec;

constexpr int SessionCount = 100000;
constexpr int ClientCount = 900;
constexpr int Runs = 5;
constexpr int ShareRuns = 9;
constexpr double MonthGoal = 1.0;
// Whatever it finds, a preparation reads the invoice date of every session up to its day, which
// is stored after the notes: some 0.2 s of ten years' sessions.
constexpr double NothingGoal = 0.3;
constexpr double SharesGoal = 0.05;
constexpr double LookGoal = 0.1;
constexpr double CheckGoal = 0.64;
// Archiving's question over the first year reads the sessions of ten years to find those before
// its cut-off, whose client names it then reads one session at a time.
constexpr double QuestionGoal = 2.0;
// What the Yes reads of the archived sessions, and no more.
constexpr double AsReadGoal = 0.3;

// The month left to invoice, and the cut-off of its preparation.
const char* const OpenMonth = "2024-12-01";
const char* const LastDay = "2024-12-31";
// A cut-off before the open month: everything up to it is invoiced.
const char* const DayBefore = "2024-11-30";

// The sessions whose invoices were printed, reset and printed again: about four in eleven.
bool PrintedTwice(int64_t session)
{
    return session % 11 < 4;
}

// Archiving's cut-off: the sessions of the first year go.
const char* const ArchivedBefore = "2016-01-01";
// The length of the notes as stored (scrambled), once they have grown.
constexpr int GrownNotesBytes = 2500;

// What the filled practice holds, for the checks of the timed steps.
struct Practice {
    int64_t invoices = 0;
    int64_t printedAgain = 0;
    int64_t openSessions = 0; // those of the open month
    int64_t openShares = 0;
    int64_t sample = 0;                 // a session of two clients printed twice
    std::vector<int64_t> sampleNumbers; // the invoices that bill its shares
};

const char* const Sentences[] = {
    "Client arrived on time and appeared calm. ",
    "We reviewed the week and the homework from the last session. ",
    "Sleep has improved since the evening routine changed; still wakes early. ",
    "Discussed the conflict at work and practised how to raise it with the manager. ",
    "Mood rated 6 of 10, up from 4 two weeks ago. ",
    "Breathing exercise practised; the client will use it before meetings. ",
    "Talked about the visit to the parents planned for the holidays. ",
    "No risk indicators; the safety plan was reviewed and stays as it is. ",
    "Homework: keep the thought record daily and bring it next time. ",
    "Next session in two weeks. "};

// Notes of the length, scrambled as the program stores them.
QByteArray DrawNotes(std::mt19937& random, qsizetype length)
{
    QString text;
    while (text.size() < length)
        text += QString::fromLatin1(Sentences[random() % std::size(Sentences)]);
    return Crypto::Encode(text.left(length)).toUtf8();
}

// Notes of a few hundred to 2,000 characters.
std::vector<QByteArray> NotesPool(std::mt19937& random)
{
    std::vector<QByteArray> pool;
    for (int i = 0; i < 64; ++i)
        pool.push_back(DrawNotes(random, static_cast<qsizetype>(300 + random() % 1701)));
    return pool;
}

// Every session's notes grown to GrownNotesBytes as stored, drawn from 64 texts; false when
// they could not be written.
bool GrowNotes()
{
    std::mt19937 random(16);
    DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("GrowNotes")});
    if (!work.Open() || !work.Begin())
        return false;
    for (int64_t i = 0; i < 64; ++i) {
        // The scrambled form takes four bytes for every three of the text and its end mark.
        const QByteArray notes = DrawNotes(random, GrownNotesBytes * 3 / 4 - 1);
        const DBLib::Params params{DBLib::Value::Text(QString::fromLatin1(notes)),
                                   DBLib::Value::Integer(i)};
        const QString update = QStringLiteral("update Sessions set Notes = ? where ID % 64 = ?");
        if (notes.size() != GrownNotesBytes || work.Exec(update, params) < 0)
            return false;
    }
    return work.Commit();
}

bool AddClients(sqlite3* db)
{
    sqlite3_stmt* client = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Clients(ID, FirstName, LastName, Address1, City, Province, "
                       "PostalCode, CountryID, Birthdate, Fee1Cents) values (?, ?, ?, ?, "
                       "'Halifax', 'NS', ?, 3, ?, 8000)",
                       -1, &client, nullptr);
    bool ok = true;
    for (int id = 1; ok && id <= ClientCount; ++id) {
        const QString texts[] = {Bench::FirstNames()[id % 14],
                                 Bench::LastNames()[id / 14 % 14] + QString::number(id),
                                 QStringLiteral("%1 Elm Street").arg(id), QStringLiteral("B3K 5X5"),
                                 QStringLiteral("1980-01-01")};
        sqlite3_bind_int64(client, 1, id);
        for (int column = 0; column < 5; ++column) {
            const QByteArray stored = Crypto::Encode(texts[column]).toUtf8();
            sqlite3_bind_text(client, column + 2, stored.constData(), -1, SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(client) == SQLITE_DONE;
        sqlite3_reset(client);
    }
    sqlite3_finalize(client);
    return ok;
}

// One client's share of a session, as the print reads it.
struct Share {
    int64_t id = 0;
    int64_t session = 0;
    int64_t client = 0;
    int64_t minutes = 0;
    int64_t feeCents = 0;
    QByteArray date;
};

std::vector<Share> SharesInPrintOrder(sqlite3* db)
{
    std::vector<Share> shares;
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "select sc.ID, sc.SessionID, sc.ClientID, s.EndMinutes - s.StartMinutes, "
                       "sc.FeeCents, s.Date from SessionClients sc join Sessions s on (s.ID = "
                       "sc.SessionID) order by s.Date, s.StartMinutes, sc.ID",
                       -1, &query, nullptr);
    while (sqlite3_step(query) == SQLITE_ROW)
        shares.push_back({sqlite3_column_int64(query, 0), sqlite3_column_int64(query, 1),
                          sqlite3_column_int64(query, 2), sqlite3_column_int64(query, 3),
                          sqlite3_column_int64(query, 4),
                          reinterpret_cast<const char*>(sqlite3_column_text(query, 5))});
    sqlite3_finalize(query);
    return shares;
}

// Stores the invoices as the print of each month does on the first of the next: one invoice a
// share with its line, the session's invoice date and the share's number. The shares of the
// sessions printed twice are invoiced again after the month's first run, and their numbers are
// those of the second.
bool Invoice(sqlite3* db, Practice& practice)
{
    std::vector<QByteArray> first, last, address, postal;
    for (int id = 0; id <= ClientCount; ++id) {
        first.push_back(Crypto::Encode(Bench::FirstNames()[id % 14]).toUtf8());
        last.push_back(
            Crypto::Encode(Bench::LastNames()[id / 14 % 14] + QString::number(id)).toUtf8());
        address.push_back(Crypto::Encode(QStringLiteral("%1 Elm Street").arg(id)).toUtf8());
        postal.push_back(Crypto::Encode(QStringLiteral("B3K 5X5")).toUtf8());
    }
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* session = nullptr;
    sqlite3_stmt* share = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into InvoiceHeaders(InvoiceNumber, Date, ClientID, Name1, Name2, "
                       "Address1, Address2, City, Province, Postal, Country, Taxable, "
                       "CurrencyID, ProvReference, ClientFirstName, ClientLastName, Comment, "
                       "Encrypted, TaxRate, TaxName) values (?1, ?2, ?3, ?4, ?5, ?6, '', "
                       "'Halifax', 'NS', ?7, 'Canada', 1, 2, '', ?4, ?5, '', 1, 1300, 'HST')",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into InvoiceDetails(InvoiceNumber, SessionID, SessionDate, "
                       "SessionMinutes, SessionTypeID, SessionType, FeeCents) values (?, ?, ?, ?, "
                       "1, 'Individual therapy', ?)",
                       -1, &line, nullptr);
    sqlite3_prepare_v2(db, "update Sessions set InvoiceDate = ? where ID = ?", -1, &session,
                       nullptr);
    sqlite3_prepare_v2(db, "update SessionClients set InvoiceNumber = ? where ID = ?", -1, &share,
                       nullptr);
    const auto step = [](sqlite3_stmt* statement) {
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return done;
    };
    const auto text = [](sqlite3_stmt* statement, int column, const QByteArray& value) {
        sqlite3_bind_text(statement, column, value.constData(), -1, SQLITE_STATIC);
    };
    const auto invoice = [&](const Share& s, int64_t number, const QByteArray& day) {
        sqlite3_bind_int64(header, 1, number);
        text(header, 2, day);
        sqlite3_bind_int64(header, 3, s.client);
        text(header, 4, first[s.client]);
        text(header, 5, last[s.client]);
        text(header, 6, address[s.client]);
        text(header, 7, postal[s.client]);
        sqlite3_bind_int64(line, 1, number);
        sqlite3_bind_int64(line, 2, s.session);
        text(line, 3, s.date);
        sqlite3_bind_int64(line, 4, s.minutes);
        sqlite3_bind_int64(line, 5, s.feeCents);
        text(session, 1, day);
        sqlite3_bind_int64(session, 2, s.session);
        sqlite3_bind_int64(share, 1, number);
        sqlite3_bind_int64(share, 2, s.id);
        return step(header) && step(line) && step(session) && step(share);
    };

    const std::vector<Share> shares = SharesInPrintOrder(db);
    bool ok = !shares.empty();
    int64_t number = 0;
    for (auto month = shares.begin(); ok && month != shares.end();) {
        const QByteArray key = month->date.left(7);
        const auto end = std::find_if(month, shares.end(),
                                      [&key](const Share& s) { return !s.date.startsWith(key); });
        if (month->date >= OpenMonth) {
            practice.openShares += end - month;
            for (auto s = month; s != end; ++s)
                if (s == month || s->session != (s - 1)->session)
                    ++practice.openSessions;
            month = end;
            continue;
        }
        const QByteArray day =
            QDate::fromString(QString::fromLatin1(key), QStringLiteral("yyyy-MM"))
                .addMonths(1)
                .toString(QStringLiteral("yyyy-MM-dd"))
                .toUtf8();
        for (auto s = month; ok && s != end; ++s)
            ok = invoice(*s, ++number, day);
        for (auto s = month; ok && s != end; ++s) {
            if (!PrintedTwice(s->session))
                continue;
            ok = invoice(*s, ++number, day);
            ++practice.printedAgain;
            // Every tenth session has two clients.
            if (s->session % 10 == 0 && practice.sample == 0)
                practice.sample = s->session;
            if (s->session == practice.sample)
                practice.sampleNumbers.push_back(number);
        }
        month = end;
    }
    practice.invoices = number;
    for (sqlite3_stmt* statement : {header, line, session, share})
        sqlite3_finalize(statement);
    return ok;
}

// The practice, filled through a connection of its own in one transaction.
std::optional<Practice> Fill(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return std::nullopt;
    std::mt19937 random(15);
    const std::vector<QByteArray> notes = NotesPool(random);
    Bench::SessionDraw sessions;
    sessions.count = SessionCount;
    sessions.clientCount = ClientCount;
    sessions.start = QDate(2015, 1, 1);
    sessions.days = static_cast<int>(sessions.start.daysTo(QDate(2024, 12, 31))) + 1;
    sessions.notesOf = [&notes](int session) { return notes[size_t(session) % notes.size()]; };
    sessions.therapists = [](int, int) { return std::vector<int>{1}; };
    Practice practice;
    const bool ok =
        // The file's pages kept in memory while it is written: the fill takes a fifth less.
        Exec(db, "pragma cache_size = -262144") && Exec(db, "begin") &&
        Exec(db, "insert into Lookups(ID, LookupTypeID, Description, DisplayOrder) values "
                 "(1, 5, 'Individual therapy', 1), (2, 6, 'CAD', 1), (3, 1, 'Canada', 1)") &&
        AddClients(db) && Bench::AddSessions(db, random, sessions) && Invoice(db, practice) &&
        Exec(db, QStringLiteral("insert into Settings(KeyStr, ValueStr) values ('%1', (select "
                                "max(InvoiceNumber) from InvoiceHeaders))")
                     .arg(QString::fromLatin1(BilledShares::SeenKey))) &&
        Exec(db, "commit");
    sqlite3_close(db);
    if (!ok || practice.sample == 0)
        return std::nullopt;
    return practice;
}

int64_t Count(const QString& sql)
{
    DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("Count")});
    return work.Open() ? DBLib::RecordCount(work.Connection(), sql) : -1;
}

// Runs the step a few times, looking after each run (outside the time) whether it did its
// work; reports the median against the goal, the best beside it. False when a run failed.
bool Repeat(const char* what, double goal, int runs, const std::function<void()>& step,
            const std::function<bool()>& done)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int run = 1; run <= runs; ++run) {
        const double cpuBefore = Bench::CpuSeconds();
        wall.push_back(Bench::Seconds(step));
        cpu.push_back(Bench::CpuSeconds() - cpuBefore);
        if (!done()) {
            std::fprintf(stderr, "%s: run %d did not do its work\n", what, run);
            return false;
        }
    }
    Bench::Report(what, goal, Bench::Median(wall), Bench::Median(cpu));
    std::printf("  median of %d runs, best %.3f s wall\n", runs,
                *std::min_element(wall.begin(), wall.end()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir folder;
    SettingsRecordData settings;
    const Settings::Lend lentSettings(settings);
    Platform::ScriptedServices& desktop = Platform::InstallScripted();
    Languages::LoadLanguage();

    const QString path = QDir(folder.path()).filePath(QStringLiteral("Tandrevo.DB3"));
    const double fillCpu = Bench::CpuSeconds();
    std::optional<Practice> practice;
    const double fill = Bench::Seconds([&] {
        if (MakeDB::CreateDatabase(path))
            practice = Fill(path);
    });
    if (!practice) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    std::printf("%d sessions, %lld invoices (%lld printed again after a reset), %lld sessions "
                "of December 2024 open; %u cores, load average %.2f\n",
                SessionCount, static_cast<long long>(practice->invoices),
                static_cast<long long>(practice->printedAgain),
                static_cast<long long>(practice->openSessions), std::thread::hardware_concurrency(),
                Bench::LoadAverage());
    std::printf("  filled in %.1f s wall, %.1f s cpu; the file holds %.0f MB\n", fill,
                Bench::CpuSeconds() - fillCpu, QFileInfo(path).size() / 1e6);

    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    const int64_t currency =
        Invoicing::LoadInvoicingData().value_or(Invoicing::InvoicingData()).currencyId;
    if (currency < 0) {
        std::fprintf(stderr, "the practice has no invoicing currency\n");
        return 1;
    }
    using Invoicing::PrepareResult;
    PrepareResult result = PrepareResult::Stopped;

    // Prepared once before the runs, so that each run replaces what the one before prepared.
    if (Invoicing::PrepareInvoicesUpTo(QString::fromLatin1(LastDay), currency) !=
        PrepareResult::Prepared) {
        std::fprintf(stderr, "December could not be prepared\n");
        return 1;
    }
    const bool month = Repeat(
        "prepare invoices of December 2024", MonthGoal, Runs,
        [&] {
            desktop.boxes.clear();
            desktop.answers = {Platform::Answer::Yes};
            result = Invoicing::PrepareInvoicesUpTo(QString::fromLatin1(LastDay), currency);
        },
        [&] {
            // The question was asked and answered; the month's shares, each on an invoice.
            return result == PrepareResult::Prepared && desktop.boxes.size() == 1 &&
                   desktop.answers.empty() &&
                   Count(QStringLiteral("select count(*) from TempInvoiceHeaders")) ==
                       practice->openShares &&
                   Count(QStringLiteral("select count(distinct SessionID) from "
                                        "TempInvoiceDetails")) == practice->openSessions;
        });
    if (!month)
        return 1;
    std::printf("  %lld invoices prepared for %lld sessions\n",
                static_cast<long long>(practice->openShares),
                static_cast<long long>(practice->openSessions));

    {
        DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("Clear")});
        if (!work.Open() || !Invoicing::ClearTempTables())
            return 1;
    }
    const QString nothingFound = Languages::Language("Invoicing", "NoSessionsFound");
    const bool nothing = Repeat(
        "prepare invoices with nothing to prepare", NothingGoal, Runs,
        [&] {
            desktop.boxes.clear();
            result = Invoicing::PrepareInvoicesUpTo(QString::fromLatin1(DayBefore), currency);
        },
        [&] {
            return result == PrepareResult::NothingFound && desktop.boxes.size() == 1 &&
                   desktop.boxes.front().text == nothingFound;
        });
    if (!nothing)
        return 1;

    // The look that every preparation and archiving's question begin with, which reads every
    // share's number: part of the two figures above, told apart here.
    bool looked = false;
    const bool look = Repeat(
        "the look reading every share's number", LookGoal, Runs,
        [&] {
            DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("Look")});
            looked = work.Open() &&
                     BilledShares::Reconcile(work.Connection(), BilledShares::Reading::EveryShare);
        },
        [&] { return looked; });
    if (!look)
        return 1;

    // The sample's shares, both billed by the invoices printed after the reset.
    Main::Shares shares;
    const auto billedAsStored = [&] {
        if (!shares || shares->size() != practice->sampleNumbers.size())
            return false;
        for (size_t i = 0; i < shares->size(); ++i)
            if (!(*shares)[i].billed || (*shares)[i].invoiceNumber != practice->sampleNumbers[i])
                return false;
        return true;
    };
    std::printf("session %lld, two clients, each share printed twice:\n",
                static_cast<long long>(practice->sample));
    const bool read = Repeat(
        "its shares as the form and its refusals read them", SharesGoal, ShareRuns,
        [&] { shares = Main::ReadShares(practice->sample, "DisplayRecord"); }, billedAsStored);
    if (!read)
        return 1;

    // Check DB's reading of the shares: every share's number, and the invoices of the empty
    // shares of invoiced sessions. A few of those first: the first share of every 1,100th
    // session, of two clients and printed twice, loses its number.
    const QString emptied =
        QStringLiteral("ID in (select min(sc.ID) from SessionClients sc join Sessions s on (s.ID "
                       "= sc.SessionID) where sc.SessionID % 1100 = 0 and s.InvoiceDate <> '' "
                       "group by sc.SessionID having count(*) = 2)");
    const int64_t toEmpty =
        Count(QStringLiteral("select count(*) from SessionClients where ") + emptied);
    {
        DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("Empty")});
        if (toEmpty <= 0 || !work.Open() ||
            !DBLib::ExecSilently(
                work.Connection(),
                QStringLiteral("update SessionClients set InvoiceNumber = NULL where ") + emptied))
            return 1;
    }
    std::optional<std::vector<BilledShares::StrayShare>> stray;
    const bool check = Repeat(
        "Check DB's reading of every share", CheckGoal, Runs,
        [&] {
            DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("Check")});
            stray = work.Open() ? BilledShares::StrayShares(work.Connection()) : std::nullopt;
        },
        [&] {
            // Each emptied share is named, as the next preparation's to bill.
            return stray && std::ssize(*stray) == toEmpty &&
                   std::all_of(stray->begin(), stray->end(), [](const auto& share) {
                       return share.next == BilledShares::StrayShare::Next::PreparedAgain;
                   });
        });
    if (!check)
        return 1;
    std::printf("  %lld shares named\n", static_cast<long long>(toEmpty));

    if (!GrowNotes()) {
        std::fprintf(stderr, "the notes could not grow\n");
        return 1;
    }
    const QDate cutOff = QDate::fromString(QString::fromLatin1(ArchivedBefore), Qt::ISODate);
    const QString before = QStringLiteral(" where Date < '%1'").arg(ArchivedBefore);
    const int64_t archived = Count(QStringLiteral("select count(*) from Sessions") + before);
    // The sessions of the first year with a share emptied above.
    const int64_t notWhole =
        Count(QStringLiteral("select count(distinct SessionID) from SessionClients where "
                             "InvoiceNumber is null and SessionID in (select ID from Sessions%1)")
                  .arg(before));
    std::printf("archiving the %lld sessions before %s, their notes %d bytes as stored:\n",
                static_cast<long long>(archived), ArchivedBefore, GrownNotesBytes);
    Archiving::Archive archive;
    int64_t loaded = -1;
    int64_t kept = -1;
    int64_t counted = -1;
    const bool question = Repeat(
        "archiving's reads up to its question", QuestionGoal, Runs,
        [&] {
            desktop.boxes.clear();
            loaded = Archiving::LoadRecords(cutOff, archive);
            Archiving::KeepBackWhatTheArchiveCannotShow(archive.sessions);
            kept = Archiving::KeepBackSessionsOnPreparedInvoices(archive.sessions);
            counted = Archiving::CountNotWhollyInvoiced(archive, cutOff);
        },
        [&] {
            return loaded == archived && kept == 0 && std::ssize(archive.sessions) == archived &&
                   counted == notWhole && desktop.boxes.empty();
        });
    if (!question)
        return 1;
    std::printf("  %lld of them not wholly invoiced\n", static_cast<long long>(counted));
    std::vector<int64_t> ids;
    for (const SessionRecord& session : archive.sessions)
        ids.push_back(session.ID);
    // Part of the load: the sessions' rows and people as the Yes compares them.
    bool readLoaded = false;
    const bool asRead = Repeat(
        "the load's reading of them as the Yes compares", AsReadGoal, Runs,
        [&] {
            DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("AsRead")});
            readLoaded = work.Open() && archive.asRead.ReadLoaded(work.Connection(), ids);
        },
        [&] { return readLoaded; });
    // What the Yes reads of them before it deletes.
    std::optional<bool> still;
    const bool yes = Repeat(
        "the Yes's reading of them", AsReadGoal, Runs,
        [&] {
            DBLib::UnitOfWork work({QStringLiteral("Bench"), QStringLiteral("Yes")});
            still = work.Open() ? archive.asRead.StillAsRead(work.Connection(), ids) : std::nullopt;
        },
        [&] { return still == true; });
    if (!asRead || !yes)
        return 1;
    DBLib::CloseAllDatabases();
    std::printf("%s; load average %.2f\n",
                Bench::AllWithinGoal() ? "every step within its goal"
                                       : "some steps over their goal",
                Bench::LoadAverage());
    return 0;
}
