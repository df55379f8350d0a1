// The clients window over a large practice: 20,000 clients listed (what the list shows read and
// decoded) when the window opens, beside a raw SELECT of the same columns, then sorted by each
// order of its sort choice.
#include "app/wiring.h"
#include "bench_support.h"
#include "forms/form_clients.h"
#include "foundation/client_record.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/images.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "foundation/ui/eventloop.h"
#include "foundation/ui/windows.h"
#include "platform/scripted_services.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <random>

namespace {

constexpr int ClientCount = 20000;
constexpr double Goal = 0.3;
constexpr double OpenGoal = 0.25;
// The window may take at most this many times the raw SELECT of its columns.
constexpr double SelectFactor = 2.0;

// Every row and column of the window's query read as the engine gives it, nothing decoded:
// the floor under the window's opening. The number of rows read.
int RawSelect(const QString& path)
{
    sqlite3* db = nullptr;
    int rows = 0;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // The columns the clients window reads when it opens.
        const QByteArray sql = Clients::ClientListSelect().toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            const int columns = sqlite3_column_count(stmt);
            size_t bytes = 0;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int column = 0; column < columns; ++column) {
                    sqlite3_column_text(stmt, column);
                    bytes += static_cast<size_t>(sqlite3_column_bytes(stmt, column));
                }
                ++rows;
            }
            if (bytes == 0)
                rows = 0;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

bool Fill(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    std::mt19937 random(11);
    const QStringList& firstNames = Bench::FirstNames();
    const QStringList& lastNames = Bench::LastNames();
    bool ok = sqlite3_exec(db,
                           "begin; insert into Lookups(LookupTypeID, Description) values "
                           "(1, 'Canada'), (2, 'female'), (4, 'Mrs.');",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Clients(SalutationID, FirstName, LastName, Address1, City, "
                       "Province, PostalCode, CountryID, HomePhone, Email, Birthdate, GenderID, "
                       "Family, Notes1, Fee1Cents) values (3, ?, ?, ?, 'Town', 'ON', ?, 1, ?, ?, "
                       "?, 2, ?, ?, ?)",
                       -1, &stmt, nullptr);
    auto bind = [&stmt](int column, const QString& text) {
        const QByteArray bytes = Crypto::Encode(text).toUtf8();
        sqlite3_bind_text(stmt, column, bytes.constData(), -1, SQLITE_TRANSIENT);
    };
    for (int i = 0; ok && i < ClientCount; ++i) {
        const QString first = firstNames[static_cast<int>(random() % firstNames.size())];
        const QString last = lastNames[static_cast<int>(random() % lastNames.size())] +
                             QString::number(random() % 500);
        bind(1, first);
        bind(2, last);
        bind(3, QStringLiteral("%1 Main Street").arg(i));
        bind(4, QStringLiteral("K1A 0B1"));
        bind(5, QStringLiteral("(416) 555-%1").arg(1000 + i % 9000));
        bind(6, QStringLiteral("%1.%2@example.org").arg(first.toLower()).arg(random() % 100000));
        // Stored scrambled, as the program stores a birth date.
        bind(7, QStringLiteral("1980-01-01"));
        bind(8, QStringLiteral("Two children; the parents live nearby."));
        bind(9, QStringLiteral("Prefers appointments in the morning."));
        sqlite3_bind_int64(stmt, 10, 5000 + static_cast<int64_t>(random() % 10000));
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    ok = ok && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

void Time(const char* what, const std::function<void()>& step)
{
    Bench::Time(what, Goal, step);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    QApplication application(argc, argv);
    SettingsRecordData settings;
    const Settings::Lend lentSettings(settings);
    Platform::InstallScripted();
    Languages::LoadLanguage();
    Images::Load();
    EventLoop::SetRoutes(App::MakeWiring().routes);
    settings.UseClientNaming = 1;
    settings.Language = QStringLiteral("EN");

    const QString path = QDir(home.path()).filePath("Tandrevo.DB3");
    DBLib::Database benchDatabase(path);
    const DBLib::Lend lent(benchDatabase);
    if (!MakeDB::CreateDatabase(path) || !Fill(path)) {
        std::fprintf(stderr, "could not build the benchmark database\n");
        return 1;
    }
    std::printf("%d clients, load average %.2f\n", ClientCount, Bench::LoadAverage());

    int selected = 0;
    const double select = Bench::Time("raw SELECT of the window's columns", OpenGoal,
                                      [&] { selected = RawSelect(path); });
    if (selected != ClientCount) {
        std::fprintf(stderr, "the raw SELECT read %d rows\n", selected);
        return 1;
    }
    // The program always shows its main window before the clients window can be opened: a
    // first window here pays what only a process's first window pays (Qt's font database). It
    // comes after the raw SELECT, which runs as it always has.
    {
        QLabel first(QStringLiteral("Tandrevo"));
        first.show();
        QApplication::processEvents();
    }
    std::printf("(a first window was shown before the opening, as the main window is in the "
                "program)\n");
    const double open = Bench::Time("open the clients window", OpenGoal, [] {
        Clients::OpenForm_Clients();
        QApplication::processEvents();
    });
    const bool withinFactor = open <= SelectFactor * select;
    Bench::AllWithinGoal() = Bench::AllWithinGoal() && withinFactor;
    std::printf("  opening / raw SELECT: %.1f x %s\n", open / select,
                withinFactor ? "" : "(over the goal)");
    QWidget* window = Windows::Find(Windows::Clients);
    if (!window)
        return 1;
    std::printf("  %d clients listed\n",
                window->findChild<QAbstractItemView*>("ListView")->model()->rowCount());
    window->findChild<QTabWidget*>("Panel")->setCurrentIndex(1);
    QApplication::processEvents();
    auto* sort = window->findChild<QComboBox*>("SortCombo");
    const char* const names[] = {"sort by first name + last name", "sort by last name, first name",
                                 "sort by e-mail address"};
    for (int order : {0, 2, 1})
        Time(names[order], [&] {
            sort->setCurrentIndex(order);
            QApplication::processEvents();
        });
    window->close();
    QApplication::processEvents();
    std::printf("%s\n", Bench::AllWithinGoal() ? "all within the goal" : "some over the goal");
    return 0;
}
