// The session list with a practice's whole history and the person picker over all clients:
// 100,000 sessions loaded, sorted three ways and refreshed; 20,000 clients listed.
#include "app/wiring.h"
#include "foundation/crypto.h"
#include "foundation/ui/eventloop.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/records.h"
#include "foundation/ui/windows.h"
#include "main/form_main.h"
#include "main/form_main_controls.h"
#include "main/form_select.h"
#include "platform/scripted_services.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

namespace {

constexpr int SessionCount = 100000;
constexpr int ClientCount = 20000;
constexpr int TherapistCount = 12;
constexpr double Goal = 0.3;

bool Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "SQL failed: %s\n", error ? error : "");
        sqlite3_free(error);
        return false;
    }
    return true;
}

bool Fill(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    std::mt19937 random(7);
    const QStringList firstNames = {"Anna", "Bert", "Carl", "Dora", "Emil", "Frida", "Gerd",
                                    "Hanna", "Ida", "Jonas", "Karla", "Lukas", "Mia", "Nils"};
    const QStringList lastNames = {"Adams", "Berg", "Dahl", "Engel", "Fischer", "Graf", "Huber",
                                   "Jung", "Keller", "Lang", "Meyer", "Novak", "Otto", "Peters"};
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
        const QByteArray first =
            Crypto::Encode(firstNames[static_cast<int>(random() % firstNames.size())]).toUtf8();
        const QByteArray last =
            Crypto::Encode(lastNames[static_cast<int>(random() % lastNames.size())] +
                           QString::number(i))
                .toUtf8();
        sqlite3_bind_text(stmt, 1, first.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(stmt, 2, last.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 3, 5000 + (random() % 10000));
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    for (int i = 0; ok && i < TherapistCount; ++i)
        ok = Exec(db, QStringLiteral("insert into Therapists(FirstName, LastName, Username, "
                                     "PasswordHash, Salt) values ('%1', '%2', 'u%3', 'h', 's%3')")
                          .arg(firstNames[i % firstNames.size()], lastNames[(i * 5) % 14])
                          .arg(i));
    sqlite3_stmt* session = nullptr;
    sqlite3_stmt* client = nullptr;
    sqlite3_stmt* therapist = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Sessions(ID, Date, StartMinutes, EndMinutes, SessionTypeID, "
                       "Notes) values (?, ?, ?, ?, 1, ?)",
                       -1, &session, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into SessionClients(SessionID, ClientID, FeeCents) values (?, ?, ?)",
                       -1, &client, nullptr);
    sqlite3_prepare_v2(db, "insert into SessionTherapists(SessionID, TherapistID) values (?, ?)",
                       -1, &therapist, nullptr);
    const QByteArray notes =
        Crypto::Encode(QStringLiteral("Client arrived on time. Discussed the week; homework "
                                      "agreed. Next session in two weeks."))
            .toUtf8();
    const QDate start(2000, 1, 1);
    for (int i = 1; ok && i <= SessionCount; ++i) {
        const QByteArray date =
            start.addDays(static_cast<int>(random() % 9000)).toString("yyyy-MM-dd").toUtf8();
        const int minutes = 7 * 60 + static_cast<int>(random() % 150) * 5;
        sqlite3_bind_int64(session, 1, i);
        sqlite3_bind_text(session, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(session, 3, minutes);
        sqlite3_bind_int64(session, 4, minutes + 50);
        sqlite3_bind_text(session, 5, notes.constData(), -1, SQLITE_STATIC);
        ok = sqlite3_step(session) == SQLITE_DONE;
        sqlite3_reset(session);
        const int people = i % 10 == 0 ? 2 : 1;
        for (int p = 0; ok && p < people; ++p) {
            sqlite3_bind_int64(client, 1, i);
            sqlite3_bind_int64(client, 2, 1 + static_cast<int>(random() % ClientCount));
            sqlite3_bind_int64(client, 3, 8000);
            ok = sqlite3_step(client) == SQLITE_DONE;
            sqlite3_reset(client);
            sqlite3_bind_int64(therapist, 1, i);
            sqlite3_bind_int64(therapist, 2, 1 + (i + p) % (TherapistCount + 1));
            ok = ok && sqlite3_step(therapist) == SQLITE_DONE;
            sqlite3_reset(therapist);
        }
    }
    sqlite3_finalize(session);
    sqlite3_finalize(client);
    sqlite3_finalize(therapist);
    ok = ok && Exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

bool allWithinGoal = true;

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Wall-clock time, and the process's CPU time beside it: on a busy machine the wall clock
// also counts the time the process waited for a processor.
void Time(const char* what, const std::function<void()>& step)
{
    QElapsedTimer timer;
    const double cpuBefore = CpuSeconds();
    timer.start();
    step();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double cpu = CpuSeconds() - cpuBefore;
    const bool within = seconds < Goal;
    allWithinGoal = allWithinGoal && within;
    std::printf("%-42s %7.3f s wall %7.3f s cpu %s\n", what, seconds, cpu,
                within ? "" : "(over the goal)");
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    Records::ResetDefaults();
    Platform::InstallScripted();
    Languages::LoadLanguage();
    EventLoop::SetRoutes(App::MakeWiring().routes);
    SettingsRecord.UseClientNaming = 1;

    const QString path = QDir(home.path()).filePath("Tandrevo.DB3");
    if (!MakeDB::CreateDatabase(path) || (AppState.DatabaseFile = path, !Fill(path))) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    std::printf("%d sessions, %d clients\n", SessionCount, ClientCount);

    Main::BuildWindow(0, 0, 1200, 820);
    Main::LoadSessionTypeCombo();
    QApplication::processEvents();  // the window's first paint is not the list's
    Time("load the session list", [] {
        Main::ShowLoadedSessions(Main::LoadRecords());
        Main::SetMode(Main::BrowseMode);
        QApplication::processEvents();
    });
    std::printf("  %zu sessions listed\n", Main::Sessions().size());
    QComboBox* sort = Main::Ui().SortCombo;
    Main::Ui().MainPanel->setCurrentIndex(1);
    QApplication::processEvents();
    for (int64_t order : {0, 1}) {
        SettingsRecord.NameSortOrder = order;
        Time(order == 0 ? "sort by clients (first name first)" : "sort by clients (last name first)",
             [&] { sort->setCurrentIndex(1); QApplication::processEvents(); });
        Time(order == 0 ? "sort by therapists (first name first)"
                        : "sort by therapists (last name first)",
             [&] { sort->setCurrentIndex(2); QApplication::processEvents(); });
        Time("sort by date", [&] { sort->setCurrentIndex(0); QApplication::processEvents(); });
    }
    Time("refresh (EventSessionsChanged)", [] {
        EventLoop::Post(EventLoop::EventSessionsChanged);
        QApplication::processEvents();
    });
    Time("scroll the list to the end and back", [] {
        QTreeView* list = Main::Ui().SessionList;
        list->scrollToBottom();
        QApplication::processEvents();
        list->scrollToTop();
        QApplication::processEvents();
    });
    Time("open the person picker over all clients", [] {
        SelectPerson::OpenForm_Select(1, nullptr, {}, nullptr, nullptr, nullptr);
        QApplication::processEvents();
    });
    SelectPerson::CloseForm();
    delete Main::Ui().window;
    std::printf("%s\n", allWithinGoal ? "every step within 0.3 s" : "some steps over 0.3 s");
    return 0;
}
