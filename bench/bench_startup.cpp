// What a user waits for at start-up over a large practice (5,000 clients and 100,000 sessions
// in a database made by the program's own creation code), each run in a fresh process: from
// the process's start to the shown login window, and from the click on "Log in" to the shown
// main window, with the login window's fixed pause given apart.
// Then the same practice with nine years invoiced, some 136,000 invoices: the first start of
// the file as this program leaves it, as a build before the shares' numbers left it, and with
// every share printed by a program that numbers none, each with the process's peak memory by
// the shown login window.
#include "app/wiring.h"
#include "bench_support.h"
#include "foundation/billed_shares.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/master.h"
#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/instance_lock.h"
#include "main/preferences.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

constexpr int Clients = 5000;
constexpr int Sessions = 100000;
constexpr int Runs = 5;
constexpr int FirstStartRuns = 3;
constexpr double LoginGoalMs = 1300; // from the click to the main window, the pause included
// The sessions before it are invoiced on the first of the next month.
const char* const OpenFrom = "2024-01-01";

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool Exec(int64_t connection, const QString& sql, const DBLib::Params& params = {})
{
    return DBLib::DBExec(connection, sql, params) >= 0;
}

bool BuildPractice(const QString& databaseFile)
{
    if (!MakeDB::CreateDatabase(databaseFile))
        return false;
    const int64_t c = DBLib::SecondConnection;
    if (!DBLib::OpenDatabase(c, databaseFile))
        return false;
    bool ok = Exec(c, "begin transaction");
    const int64_t setType = DBLib::GetDBInteger(
        c, "select ID from LookupTypes where LookupType = 'SET' and Language = 'EN'", 0);
    std::vector<int64_t> types;
    for (const char* name : {"Individual", "Couple", "Family", "Group"}) {
        ok = ok && Exec(c,
                        "insert into Lookups (LookupTypeID, Description, DisplayOrder) "
                        "values (?, ?, ?)",
                        {DBLib::Value::Integer(setType), DBLib::Value::Text(name),
                         DBLib::Value::Integer(static_cast<int64_t>(types.size()))});
        types.push_back(DBLib::GetDBInteger(c, "select max(ID) from Lookups", 0));
    }
    for (int i = 1; i <= Clients && ok; ++i) {
        ok = Exec(c,
                  "insert into Clients (FirstName, LastName, Address1, City, Province, "
                  "PostalCode, Birthdate, Fee1Cents) values (?, ?, ?, 'Toronto', 'ON', ?, ?, "
                  "12000)",
                  {DBLib::Value::Text(Crypto::Encode(QStringLiteral("First%1").arg(i))),
                   DBLib::Value::Text(Crypto::Encode(QStringLiteral("Last%1").arg(i % 997))),
                   DBLib::Value::Text(Crypto::Encode(QStringLiteral("%1 Main Street").arg(i))),
                   DBLib::Value::Text(Crypto::Encode(QStringLiteral("M4C 1A%1").arg(i % 10))),
                   DBLib::Value::Text(Crypto::Encode(QStringLiteral("1980-01-01")))});
    }
    const QString notes = Crypto::Encode(QStringLiteral(
        "Session notes of a usual length: the client reported on the week, we worked on the "
        "plan agreed last time and set the next steps."));
    for (int i = 1; i <= Sessions && ok; ++i) {
        const QDate date = QDate(2015, 1, 1).addDays(i / 30);
        const int start = 8 * 60 + (i % 30) * 20;
        ok = Exec(c,
                  "insert into Sessions (Date, StartMinutes, EndMinutes, SessionTypeID, Notes) "
                  "values (?, ?, ?, ?, ?)",
                  {DBLib::Value::Text(date.toString(Qt::ISODate)), DBLib::Value::Integer(start),
                   DBLib::Value::Integer(start + 15),
                   DBLib::Value::Integer(types[static_cast<size_t>(i) % types.size()]),
                   DBLib::Value::Text(notes)}) &&
             Exec(c, "insert into SessionClients (SessionID, ClientID, FeeCents) values (?, ?, ?)",
                  {DBLib::Value::Integer(i), DBLib::Value::Integer(1 + i % Clients),
                   DBLib::Value::Integer(12000)}) &&
             Exec(c, "insert into SessionTherapists (SessionID, TherapistID) values (?, 1)",
                  {DBLib::Value::Integer(i)});
    }
    ok = ok && Exec(c, "commit transaction");
    DBLib::CloseDatabase(c);
    return ok;
}

// The sessions before OpenFrom invoiced as the print stores them, one invoice a share; four in
// eleven printed again after a reset of their invoice date, under a number past every first
// print's. The shares keep no numbers: the forms below give them theirs.
bool InvoicePractice(const QString& databaseFile)
{
    const int64_t c = DBLib::SecondConnection;
    if (!DBLib::OpenDatabase(c, databaseFile))
        return false;
    const QString printed =
        QStringLiteral("from Sessions s join SessionClients sc on (sc.SessionID = s.ID) join "
                       "Clients c on (c.ID = sc.ClientID) join (select 0 as again union all "
                       "select 1) p where s.Date < '%1' and (p.again = 0 or s.ID % 11 < 4)")
            .arg(QLatin1String(OpenFrom));
    const QString number = QStringLiteral("s.ID + p.again * %1").arg(Sessions);
    const bool ok =
        Exec(c, "begin transaction") &&
        Exec(c, QStringLiteral("insert into InvoiceHeaders (InvoiceNumber, Date, ClientID, Name1, "
                               "Name2, Address1, City, Province, Postal, Country, Taxable, "
                               "CurrencyID, ClientFirstName, ClientLastName, Encrypted) select "
                               "%1, date(s.Date, 'start of month', '+1 month'), sc.ClientID, "
                               "c.FirstName, c.LastName, c.Address1, c.City, c.Province, "
                               "c.PostalCode, 'Canada', 1, 1, c.FirstName, c.LastName, 1 %2")
                    .arg(number, printed)) &&
        Exec(c, QStringLiteral("insert into InvoiceDetails (InvoiceNumber, SessionID, SessionDate, "
                               "SessionMinutes, SessionTypeID, SessionType, FeeCents) select %1, "
                               "s.ID, s.Date, s.EndMinutes - s.StartMinutes, s.SessionTypeID, "
                               "'Individual', sc.FeeCents %2")
                    .arg(number, printed)) &&
        Exec(c,
             "update Sessions set InvoiceDate = date(Date, 'start of month', '+1 month') where "
             "Date < ?",
             {DBLib::Value::Text(QLatin1String(OpenFrom))}) &&
        Exec(c, "commit transaction");
    DBLib::CloseDatabase(c);
    return ok;
}

// How the invoiced practice's file holds its shares' numbers at its first start.
struct FileForm {
    const char* name;
    const char* sql;
};
const FileForm FileForms[] = {
    {"as this program leaves it",
     "update SessionClients set InvoiceNumber = SessionID + (SessionID % 11 < 4) * 100000 where "
     "SessionID in (select ID from Sessions where InvoiceDate <> ''); insert into Settings "
     "(KeyStr, ValueStr) values ('LastInvoiceSeenForShares', (select max(InvoiceNumber) from "
     "InvoiceHeaders))"},
    {"as a build before the shares' numbers left it", "drop index SessionClientsByInvoice"},
    {"with every share printed by a program that numbers none",
     "insert into Settings (KeyStr, ValueStr) values ('LastInvoiceSeenForShares', '0')"},
};

// The moments of one start, on the clock that all processes share.
struct Moments {
    int64_t spawned = 0;
    int64_t loginShown = 0;
    int64_t clicked = 0;
    int64_t pauseStarted = 0; // the login button locked: the granted picture is in view
    int64_t loginClosed = 0;
    long loginPeakKiB = 0; // the process's peak memory when the login window showed
};

// Stamps the start of the pause and the closing of the login window.
class Watcher final : public QObject {
public:
    explicit Watcher(Moments& moments) : moments_(moments) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange && moments_.pauseStarted == 0 &&
            !static_cast<QWidget*>(object)->isEnabled())
            moments_.pauseStarted = NowNs();
        if (event->type() == QEvent::Hide && object->objectName() != "LoginButton" &&
            moments_.loginClosed == 0)
            moments_.loginClosed = NowNs();
        return false;
    }

private:
    Moments& moments_;
};

// Logs in as soon as the login window shows.
void LogInWhenAsked(const MakeDB::InitialAccount& account, Moments& moments, Watcher& watcher)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, account, &moments, &watcher] {
        QWidget* login = Windows::Find(Windows::Login);
        if (!login || !login->isVisible())
            return;
        moments.loginShown = NowNs();
        moments.loginPeakKiB = Bench::PeakMemoryKiB();
        timer->deleteLater();
        login->findChild<QLineEdit*>("UserNameField")->setText(account.userName);
        login->findChild<QLineEdit*>("PasswordField")->setText(account.password);
        auto* button = login->findChild<QPushButton*>("LoginButton");
        login->installEventFilter(&watcher);
        button->installEventFilter(&watcher);
        moments.clicked = NowNs();
        button->click();
    });
    timer->start(1);
}

// One start in this process, as the program starts: prints the moments for the parent.
int RunChild(int64_t spawned)
{
    Platform::InstallScripted();
    const Master::Wiring wiring = App::MakeWiring();
    Master::Initialise({}, wiring);
    Moments moments;
    moments.spawned = spawned;
    Watcher watcher(moments);
    LogInWhenAsked(MakeDB::ConfiguredInitialAccount(), moments, watcher);
    Main::OpenForm_Main();
    QApplication::processEvents();
    const int64_t mainShown = NowNs();
    const double cpu = Bench::CpuSeconds();
    if (!Windows::IsOpen(Windows::Main) || moments.clicked == 0 || moments.loginClosed == 0) {
        std::fprintf(stderr, "bench_startup: the main window did not open cleanly\n");
        return 1;
    }
    const auto ms = [](int64_t from, int64_t to) { return static_cast<double>(to - from) / 1e6; };
    Bench::PrintFigures({ms(moments.spawned, moments.loginShown), ms(moments.clicked, mainShown),
                         ms(moments.pauseStarted, moments.loginClosed), cpu * 1000,
                         static_cast<double>(moments.loginPeakKiB) / 1024},
                        1);
    std::_Exit(0); // as a user's quit would, without waiting for anything
}

struct Run {
    double toLogin = 0;
    double toMain = 0;
    double pause = 0;
    double cpu = 0; // of the whole process, up to the shown main window
    double loginPeakMB = 0;
};

std::optional<Run> SpawnRun()
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const int64_t spawned = NowNs();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::number(spawned)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return std::nullopt;
    const std::optional<std::vector<double>> figures =
        Bench::ReadFigures("bench_startup", child.readAllStandardOutput(), 5);
    if (!figures)
        return std::nullopt;
    return Run{(*figures)[0], (*figures)[1], (*figures)[2], (*figures)[3], (*figures)[4]};
}

// The first start of the invoiced practice in each of its forms, a fresh copy of the form's file
// for each run: what it waits for before the login window shows, and its memory by then.
bool FirstStarts(const QString& database)
{
    QElapsedTimer invoicing;
    invoicing.start();
    if (!InvoicePractice(database)) {
        std::fprintf(stderr, "bench_startup: the practice could not be invoiced\n");
        return false;
    }
    const int64_t invoices = [&] {
        const int64_t c = DBLib::SecondConnection;
        const int64_t count = DBLib::OpenDatabase(c, database)
                                  ? DBLib::GetDBInteger(c, "select count(*) from InvoiceHeaders", 0)
                                  : 0;
        DBLib::CloseDatabase(c);
        return count;
    }();
    std::printf("bench_startup: invoiced before %s: %lld invoices in %.1f s\n", OpenFrom,
                static_cast<long long>(invoices), invoicing.elapsed() / 1000.0);
    const QString invoiced = database + QStringLiteral(".invoiced");
    const QString form = database + QStringLiteral(".form");
    if (!QFile::rename(database, invoiced))
        return false;
    for (const FileForm& fileForm : FileForms) {
        QFile::remove(form);
        const int64_t c = DBLib::SecondConnection;
        // The regular starts above wrote a mark of their own.
        const bool made = QFile::copy(invoiced, form) && DBLib::OpenDatabase(c, form) &&
                          Exec(c, QStringLiteral("delete from Settings where KeyStr = ?"),
                               {DBLib::Value::Text(QLatin1String(BilledShares::SeenKey))}) &&
                          Exec(c, QString::fromLatin1(fileForm.sql));
        const QString error = DBLib::EngineError(c);
        DBLib::CloseDatabase(c);
        if (!made) {
            std::fprintf(stderr, "bench_startup: the file %s could not be made: %s\n",
                         fileForm.name, qUtf8Printable(error));
            return false;
        }
        std::vector<double> toLogin, peak;
        for (int run = 0; run < FirstStartRuns; ++run) {
            QFile::remove(database);
            if (!QFile::copy(form, database))
                return false;
            const std::optional<Run> r = SpawnRun();
            if (!r) {
                std::fprintf(stderr, "bench_startup: a first start %s failed\n", fileForm.name);
                return false;
            }
            toLogin.push_back(r->toLogin);
            peak.push_back(r->loginPeakMB);
        }
        std::printf("bench_startup: first start of the invoiced file %s: fresh process to the "
                    "shown login window median %.0f ms, best %.0f ms; peak memory by then "
                    "median %.0f MB (%d runs, load average now %.2f)\n",
                    fileForm.name, Bench::Median(toLogin),
                    *std::min_element(toLogin.begin(), toLogin.end()), Bench::Median(peak),
                    FirstStartRuns, Bench::LoadAverage());
    }
    QFile::remove(form);
    QFile::remove(invoiced);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--child") {
        QApplication application(argc, argv);
        return RunChild(QByteArray(argv[2]).toLongLong());
    }
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share"));
    QApplication application(argc, argv);
    Platform::InstallScripted();
    const Master::Wiring wiring = App::MakeWiring();
    Master::Initialise({}, wiring);

    Main::BootNotices notices;
    Main::CreateDefaultPreferencesFileIfMissing(notices);
    Main::ClearFirstRunFlag();
    QElapsedTimer building;
    building.start();
    const QString database = Main::DatabaseFileIn(Main::PreferencesFolder());
    if (!BuildPractice(database)) {
        std::fprintf(stderr, "bench_startup: the practice could not be built\n");
        return 1;
    }
    DBLib::CloseAllDatabases();
    std::printf("bench_startup: built %d clients and %d sessions in %.1f s (nproc %d, load "
                "average %.2f)\n",
                Clients, Sessions, building.elapsed() / 1000.0, QThread::idealThreadCount(),
                Bench::LoadAverage());

    std::vector<double> toLogin, toMain, pause, cpu;
    for (int run = 0; run < Runs; ++run) {
        const std::optional<Run> r = SpawnRun();
        if (!r) {
            std::fprintf(stderr, "bench_startup: run %d failed\n", run + 1);
            return 1;
        }
        toLogin.push_back(r->toLogin);
        toMain.push_back(r->toMain);
        pause.push_back(r->pause);
        cpu.push_back(r->cpu);
        std::printf("  run %d: start to login window %.0f ms (peak memory by then %.0f MB); \"Log "
                    "in\" to main window %.0f ms (pause %.0f ms, work %.0f ms); the process's "
                    "cpu up to the main window %.0f ms\n",
                    run + 1, r->toLogin, r->loginPeakMB, r->toMain, r->pause, r->toMain - r->pause,
                    r->cpu);
    }
    const double main = Bench::Median(toMain);
    const double paused = Bench::Median(pause);
    std::printf("bench_startup: fresh process to the shown login window: median %.0f ms, "
                "best %.0f ms\n",
                Bench::Median(toLogin), *std::min_element(toLogin.begin(), toLogin.end()));
    std::printf("bench_startup: click on \"Log in\" to the shown main window: median %.0f ms, "
                "best %.0f ms (goal <= %.0f ms), of which the login window's fixed pause "
                "%.0f ms and the work %.0f ms %s\n",
                main, *std::min_element(toMain.begin(), toMain.end()), LoginGoalMs, paused,
                main - paused, main <= LoginGoalMs ? "" : "(over the goal)");
    std::printf("bench_startup: cpu (user and system) of a start up to the shown main window: "
                "median %.0f ms; load average now %.2f\n",
                Bench::Median(cpu), Bench::LoadAverage());
    return FirstStarts(database) ? 0 : 1;
}
