// Start-up to the shown main window over a large practice: 5,000 clients and 100,000 sessions
// in a database made by the program's own creation code.
#include "app/wiring.h"
#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/makedb.h"
#include "foundation/ui/master.h"
#include "foundation/records.h"
#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/instance_lock.h"
#include "main/preferences.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Clients = 5000;
constexpr int Sessions = 100000;
constexpr int Runs = 5;
// The login window shows the granted picture for this long before it closes; a user's
// pause, not the program's work.
constexpr qint64 LoginPauseMs = 1000;

bool Exec(int64_t connection, const QString& sql, const DBLib::Params& params = {})
{
    return DBLib::DBExec(connection, sql, params) >= 0;
}

bool BuildPractice(const QString& databaseFile)
{
    if (!MakeDB::CreateDatabase(databaseFile))
        return false;
    const int64_t c = AppState.SecondDatabaseNumber;
    if (!DBLib::OpenDatabase(c, databaseFile))
        return false;
    bool ok = Exec(c, "begin transaction");
    const int64_t setType = DBLib::GetDBInteger(
        c, "select ID from LookupTypes where LookupType = 'SET' and Language = 'EN'", 0);
    std::vector<int64_t> types;
    for (const char* name : {"Individual", "Couple", "Family", "Group"}) {
        ok = ok && Exec(c, "insert into Lookups (LookupTypeID, Description, DisplayOrder) "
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

// Logs in as soon as the login window shows.
void LogInWhenAsked(const MakeDB::InitialAccount& account)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, account] {
        QWidget* login = Windows::Find(Windows::Login);
        if (!login || !login->isVisible())
            return;
        timer->deleteLater();
        login->findChild<QLineEdit*>("UserNameField")->setText(account.userName);
        login->findChild<QLineEdit*>("PasswordField")->setText(account.password);
        login->findChild<QPushButton*>("LoginButton")->click();
    });
    timer->start(1);
}

void CloseEverything()
{
    // Menus are top-level widgets owned by their window: delete what is still there.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.emplace_back(window);
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    Main::ReleaseInstanceLock();
    DBLib::CloseAllDatabases();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share"));
    QApplication application(argc, argv);
    Platform::ScriptedServices& desktop = Platform::InstallScripted();
    const Master::Wiring wiring = App::MakeWiring();
    Master::Initialise({}, wiring);

    AppState.PreferencesFile = Main::PreferencesFilePath();
    Main::CreateDefaultPreferencesFileIfMissing();
    Main::ClearFirstRunFlag();
    QElapsedTimer building;
    building.start();
    if (!BuildPractice(Main::DatabaseFileIn(Main::PreferencesFolder()))) {
        std::fprintf(stderr, "bench_startup: the practice could not be built\n");
        return 1;
    }
    std::printf("bench_startup: built %d clients and %d sessions in %.1f s (nproc %d)\n",
                Clients, Sessions, building.elapsed() / 1000.0, QThread::idealThreadCount());

    const MakeDB::InitialAccount account = MakeDB::ConfiguredInitialAccount();
    std::vector<double> totals;
    for (int run = 0; run < Runs; ++run) {
        CloseEverything();
        Master::Initialise({}, wiring);
        desktop.boxes.clear();
        LogInWhenAsked(account);

        QElapsedTimer timer;
        timer.start();
        Main::OpenForm_Main();
        QApplication::processEvents();
        const qint64 elapsed = timer.elapsed() - LoginPauseMs;
        if (!Windows::IsOpen(Windows::Main) || !desktop.boxes.empty()) {
            std::fprintf(stderr, "bench_startup: the main window did not open cleanly\n");
            return 1;
        }
        totals.push_back(static_cast<double>(elapsed));
        std::printf("  run %d: %lld ms\n", run + 1, static_cast<long long>(elapsed));
    }
    std::sort(totals.begin(), totals.end());
    std::printf("bench_startup: start-up to the shown main window (without the login's 1 s "
                "pause): median %.0f ms, best %.0f ms (target < 1000 ms)\n",
                totals[totals.size() / 2], totals.front());
    CloseEverything();
    return 0;
}
