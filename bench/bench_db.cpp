// Creates a database with the program's own creation code and fills it with 100,000 sessions
// (each with its clients and therapist) through scripts run in one transaction each, the way
// the session form saves. Prints rows per second.
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "platform/scripted_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <thread>

namespace {

constexpr int Sessions = 100000;
constexpr int SessionsPerScript = 100;
constexpr int SingleSaves = 1000;
constexpr int Clients = 2000;
constexpr int Therapists = 20;

using DBLib::SQLQuote;

// Builds the statements of one session, whose SessionTherapists and SessionClients rows refer to
// the id passed in, so that id must be the one the Sessions insert will get. Eight sessions share
// each day. For example, n = 13 falls on 2015-01-02 and starts at 8·60 + 5·60 = 780 minutes,
// ending 50 minutes later. Each statement ends in "\r\n" for ExecScript.
QString SessionStatements(int64_t id, int n)
{
    const QString date = QDate(2015, 1, 1).addDays(n / 8).toString(Qt::ISODate);
    const int start = 8 * 60 + (n % 8) * 60;
    QString script = QStringLiteral("insert into Sessions (Date, StartMinutes, EndMinutes, "
                                    "SessionTypeID, Notes, Created_By, Modified_By) values (") +
                     SQLQuote(date) + ", " + QString::number(start) + ", " +
                     QString::number(start + 50) + ", 1, " +
                     SQLQuote(Crypto::Encode(QStringLiteral("Session %1; notes about the "
                                                            "client's progress.")
                                                 .arg(n))) +
                     ", 'bench', 'bench');\r\n";
    // Even n gets one client and odd n gets two, so the batches mix both shapes.
    const int clients = 1 + n % 2;
    for (int c = 0; c < clients; ++c) {
        // Client ids run from 1 to Clients. For n = 13 and c = 1, (91 + 1) % 2000 = 92 gives
        // client 93.
        script += QStringLiteral("insert into SessionClients (SessionID, ClientID, FeeCents) "
                                 "values (%1, %2, 12000);\r\n")
                      .arg(id)
                      .arg(1 + (n * 7 + c) % Clients);
    }
    script += QStringLiteral("insert into SessionTherapists (SessionID, TherapistID) values "
                             "(%1, %2);\r\n")
                  .arg(id)
                  .arg(1 + n % Therapists);
    return script;
}

// Must count exactly what SessionStatements writes: one session, one or two clients, and one
// therapist. For example, n = 13 gives 1 + 2 + 1 = 4 rows.
int RowsOf(int n)
{
    return 1 + (1 + n % 2) + 1;
}

// Prints the messages the scripted services collected as boxes. It returns false, so each caller's
// `? 0 : 1` always exits with 1.
bool Fail(const Platform::ScriptedServices& desktop, const char* what)
{
    std::fprintf(stderr, "bench_db: %s failed\n", what);
    for (const auto& box : desktop.boxes)
        std::fprintf(stderr, "%s\n", qPrintable(box.text));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    auto& desktop = Platform::InstallScripted();
    Languages::LoadLanguage();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("Tandrevo.DB3"));
    const int64_t db = DBLib::MainConnection;

    QElapsedTimer timer;
    timer.start();
    // Creation is timed alone, before the database is opened on the main connection.
    if (!MakeDB::CreateDatabase(path))
        return Fail(desktop, "creation") ? 0 : 1;
    const double createMs = timer.nsecsElapsed() / 1e6;
    if (!DBLib::OpenDatabase(db, path))
        return Fail(desktop, "open") ? 0 : 1;

    // One script inserts a lookup, therapists 2 through Therapists and all Clients clients, with
    // their names and addresses encoded. It runs before the timer restarts, so it stays out of the
    // figures.
    QString people = QStringLiteral("insert into Lookups (LookupTypeID, Description) "
                                    "values (5, 'Individual');\r\n");
    for (int t = 2; t <= Therapists; ++t) {
        people += QStringLiteral("insert into Therapists (FirstName, LastName, Username, "
                                 "PasswordHash, Salt) values ('T', 'Therapist', %1, 'h', %2);\r\n")
                      .arg(SQLQuote(Crypto::Encode(QStringLiteral("user%1").arg(t))),
                           SQLQuote(QStringLiteral("salt%1").arg(t)));
    }
    for (int c = 1; c <= Clients; ++c) {
        people += QStringLiteral("insert into Clients (FirstName, LastName, Address1, City, "
                                 "Province, PostalCode, Birthdate) values (%1, %2, %3, "
                                 "'Town', 'ON', %4, %5);\r\n")
                      .arg(SQLQuote(Crypto::Encode(QStringLiteral("First%1").arg(c))),
                           SQLQuote(Crypto::Encode(QStringLiteral("Last%1").arg(c))),
                           SQLQuote(Crypto::Encode(QStringLiteral("%1 Main Street").arg(c))),
                           SQLQuote(Crypto::Encode(QStringLiteral("K1A 0B1"))),
                           SQLQuote(Crypto::Encode(QStringLiteral("1980-01-01"))));
    }
    if (!DBLib::ExecScript(db, people))
        return Fail(desktop, "clients and therapists") ? 0 : 1;

    // Batches: many sessions per transaction.
    timer.restart();
    const std::clock_t cpuStart = std::clock();
    int64_t rows = 0;
    for (int n = 0; n < Sessions; n += SessionsPerScript) {
        // The id is asked for once per script and then counted up locally, because the whole
        // script of SessionsPerScript sessions runs before the table is asked again. This holds
        // only while the inserts take consecutive ids.
        int64_t id = DBLib::GetNextAutoIncIDForTable(db, QStringLiteral("Sessions"));
        QString script;
        for (int k = n; k < n + SessionsPerScript; ++k) {
            script += SessionStatements(id++, k);
            rows += RowsOf(k);
        }
        if (!DBLib::ExecScript(db, script))
            return Fail(desktop, "session script") ? 0 : 1;
    }
    const double batchSeconds = timer.nsecsElapsed() / 1e9;
    // Processor time beside wall time: the gap between the two is roughly the time spent waiting
    // on the disk.
    const double batchCpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    // One transaction per session, as one save of the session form.
    timer.restart();
    int64_t singleRows = 0;
    for (int k = Sessions; k < Sessions + SingleSaves; ++k) {
        // Each single save asks for its own id, as one save of the session form does, and runs as
        // its own script.
        const int64_t id = DBLib::GetNextAutoIncIDForTable(db, QStringLiteral("Sessions"));
        if (!DBLib::ExecScript(db, SessionStatements(id, k)))
            return Fail(desktop, "single save") ? 0 : 1;
        singleRows += RowsOf(k);
    }
    const double singleSeconds = timer.nsecsElapsed() / 1e9;
    // The stored count is read before the connections close. It checks the ids and statements
    // above together.
    const int64_t stored = DBLib::RecordCount(db, QStringLiteral("select count(*) from Sessions"));
    DBLib::CloseAllDatabases();

    std::printf("nproc: %u\n", std::thread::hardware_concurrency());
    std::printf("create database: %.1f ms\n", createMs);
    std::printf("%d sessions in scripts of %d: %lld rows in %.2f s = %.0f rows/s "
                "(%.0f sessions/s)\n",
                Sessions, SessionsPerScript, static_cast<long long>(rows), batchSeconds,
                rows / batchSeconds, Sessions / batchSeconds);
    std::printf("  of which processor time %.2f s (%.0f rows/s without waiting for the disk)\n",
                batchCpu, rows / batchCpu);
    std::printf("%d sessions saved one script each: %.0f rows/s (%.2f ms per save)\n", SingleSaves,
                singleRows / singleSeconds, singleSeconds * 1000 / SingleSaves);
    std::printf("sessions stored: %lld\n", static_cast<long long>(stored));
    // Exit 0 only when every session of both phases was stored: 100,000 + 1,000 = 101,000.
    return stored == Sessions + SingleSaves ? 0 : 1;
}
