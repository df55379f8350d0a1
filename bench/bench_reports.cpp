// The list reports over a large practice: the session list of 10,000 sessions and the client
// list of 5,000 clients (every block), loaded and written; pages per second against the
// writer's own plain text pages (1,000 pages of 64 lines, as in bench_pdf). Writing times
// are the best of three runs.
#include "bench_support.h"
#include "documents/client_report.h"
#include "documents/session_report.h"
#include "foundation/crypto.h"
#include "foundation/database.h"
#include "foundation/languages.h"
#include "foundation/makedb.h"
#include "foundation/settings.h"
#include "foundation/settings_record.h"
#include "pdf/pdf.h"
#include "platform/scripted_services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>

namespace {

// Builds a practice database of 5,000 clients and 10,000 sessions in a temporary folder, then
// times the session list and client list reports against the PDF writer's own speed on plain text.
// Fill writes the rows straight through SQLite before the program's own database object is opened.
// main then lends that database, loads each report's records once and writes its PDF Runs times,
// counting the pages written with PageCount. Line prints each report's pages per second and its
// share of the writer's rate, so a ratio near 1 means the report adds little cost beyond the
// writer.
constexpr int SessionCount = 10000;
constexpr int ClientCount = 5000;
constexpr int TextPages = 1000;

using Bench::Exec;
using Bench::Seconds;

// Fills a freshly created schema in one transaction. After the first failing statement, ok stays
// false, every later step is skipped and false is returned, but the connection is still closed.
bool Fill(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // A fixed seed draws the same names and sessions on every run, so timings can be compared
    // between runs.
    std::mt19937 random(11);
    const QStringList first = {"Anna", "Bert", "Carl", "Dora", "Emil", "Frida", "Gerd", "Hanna"};
    const QStringList last = {"Adams", "Berg", "Dahl", "Engel", "Fischer", "Graf", "Huber"};
    // These lookup and provider IDs are the ones the rows below refer to: salutation 3, country 1,
    // gender 2 and bill-to provider 1 for each client, and session type 4 in the session draw.
    bool ok = Exec(db, "begin") &&
              Exec(db, "insert into Lookups(ID, LookupTypeID, Description) values "
                       "(1, 1, 'Canada'), (2, 2, 'Female'), (3, 4, 'Ms.'), (4, 5, 'Individual')") &&
              Exec(db, "insert into Providers(ID, Name1, Address1, City, Province, PostalCode) "
                       "values (1, 'Alpha Insurance', 'Main St 1', 'Ottawa', 'ON', 'K1A')");
    sqlite3_stmt* client = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Clients(SalutationID, FirstName, LastName, Address1, City, "
                       "Province, PostalCode, CountryID, HomePhone, Email, Birthdate, ReferredBy, "
                       "Physician, Custom1, GenderID, BillToID, BillToRef) values (3, ?, ?, ?, "
                       "'Ottawa', 'ON', ?, 1, ?, ?, ?, ?, ?, ?, 2, 1, 'REF')",
                       -1, &client, nullptr);
    // SQLITE_TRANSIENT makes SQLite copy the text at once. This is needed because bytes is
    // destroyed when the lambda returns, before the statement is stepped.
    const auto bind = [](sqlite3_stmt* stmt, int index, const QString& text) {
        const QByteArray bytes = Crypto::Encode(text).toUtf8();
        sqlite3_bind_text(stmt, index, bytes.constData(), -1, SQLITE_TRANSIENT);
    };
    // The loop stops at the first failed insert, and the statement is finalized either way.
    for (int i = 0; ok && i < ClientCount; ++i) {
        bind(client, 1, first[static_cast<int>(random() % first.size())]);
        // The running number makes each last name distinct: client 42 might get Berg42.
        bind(client, 2, last[static_cast<int>(random() % last.size())] + QString::number(i));
        bind(client, 3, QStringLiteral("%1 Elm Street").arg(i));
        bind(client, 4, QStringLiteral("K1A 0B1"));
        // The number is padded to four digits, so client 42 gets 613-555-0042.
        bind(client, 5, QStringLiteral("613-555-%1").arg(i % 10000, 4, 10, QLatin1Char('0')));
        bind(client, 6, QStringLiteral("client%1@example.org").arg(i));
        bind(client, 7, QStringLiteral("1980-05-17"));
        bind(client, 8, QStringLiteral("Dr. Römer"));
        bind(client, 9, QStringLiteral("General Hospital"));
        bind(client, 10, QStringLiteral("left-handed"));
        ok = sqlite3_step(client) == SQLITE_DONE;
        sqlite3_reset(client);
    }
    sqlite3_finalize(client);
    ok = ok && Exec(db, "insert into Therapists(ID, FirstName, LastName, Username, PasswordHash, "
                        "Salt) values (100, 'Kim', 'Lee', 'kim', 'h', 's1'), "
                        "(101, 'Max', 'Ross', 'max', 'h', 's2')");
    Bench::SessionDraw sessions;
    sessions.count = SessionCount;
    sessions.clientCount = ClientCount;
    sessions.start = QDate(2024, 1, 1);
    sessions.days = 365;
    sessions.sessionTypeID = 4;
    sessions.peopleOfEveryTenth = 3;
    // Each session gets one therapist, alternating between the two inserted above: even sessions
    // get 100 and odd ones 101.
    sessions.therapists = [](int session, int) { return std::vector<int>{100 + session % 2}; };
    ok = ok && Bench::AddSessions(db, random, sessions);
    ok = ok && Exec(db, "commit");
    sqlite3_close(db);
    return ok;
}

constexpr int Runs = 3;

// Counts page objects by matching /Type /Page when the next character is not s, which leaves out
// the /Pages tree nodes. A file that cannot be opened counts 0 pages. Latin-1 maps every byte to
// one character, so binary streams cannot break the match.
int PageCount(const QString& file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(pdf.readAll()).count(page));
}

// The writer alone: plain text pages, as bench_pdf writes them.
double WriterTextPagesPerSecond(const QString& file)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 97; ++i)
        lines.push_back("Sitzung " + std::to_string(i * 7919) +
                        " Übung Rücken Schulter und der Behandlung Termin ok Größe Klient Notiz");
    const double took = Seconds(
        [&] {
            Pdf::Document doc;
            doc.Create("P", "pt", "");
            // With no automatic break, each page is added explicitly and gets 64 rows of 12 points
            // from y 30 down.
            doc.SetAutoPageBreak(0, 0);
            doc.SetFont("Helvetica", "", 10);
            for (int p = 0; p < TextPages; ++p) {
                doc.AddPage("", "");
                doc.SetY(30);
                for (int l = 0; l < 64; ++l)
                    doc.Cell(0, 12, lines[static_cast<std::size_t>((p * 64 + l) % lines.size())], 0,
                             1, "", 0, 0);
            }
            doc.Save(file.toStdString());
            doc.FreeOutput();
        },
        Runs);
    // For example, 1,000 pages written in 0.5 s give 2,000 pages per second.
    return TextPages / took;
}

void Line(const char* what, int records, double load, double write, int pages, double writer)
{
    // The last figure is the report's rate over the writer's. For example, 400 pages in 0.2 s make
    // 2,000 pages/s, which against a writer at 4,000 prints 0.50.
    std::printf("%-16s %6d records  load %6.3f s  write %6.3f s  %5d pages  %8.1f pages/s"
                "  (%.2f of the writer's text pages)\n",
                what, records, load, write, pages, pages / write, pages / write / writer);
}

} // namespace

int main()
{
    QTemporaryDir folder;
    SettingsRecordData settings;
    const Settings::Lend lentSettings(settings);
    Platform::InstallScripted();
    Languages::LoadLanguage();
    const QString database = QDir(folder.path()).filePath(QStringLiteral("bench.DB3"));
    // Fill opens the file with SQLite itself, so it must finish before the program's own database
    // object below opens it.
    if (!MakeDB::CreateDatabase(database) || !Fill(database)) {
        std::fprintf(stderr, "could not build the practice\n");
        return 1;
    }
    DBLib::Database benchDatabase(database);
    const DBLib::Lend lent(benchDatabase);
    settings.UseClientNaming = 1;
    std::printf("cores: %u\n", std::thread::hardware_concurrency());

    const double writer = WriterTextPagesPerSecond(QDir(folder.path()).filePath("text.PDF"));
    std::printf("%-16s %8.1f pages/s\n", "writer text", writer);

    std::vector<SessionRecord> sessions;
    SessionReport::Choices range;
    range.from = QStringLiteral("2024-01-01");
    range.to = QStringLiteral("2024-12-31");
    // The load is timed once and only the writing is repeated Runs times; made keeps the result of
    // the last writing run.
    const double sessionLoad = Seconds([&] { SessionReport::LoadDataRecords(range, sessions); });
    const QString sessionFile = QDir(folder.path()).filePath("SessionReport.PDF");
    bool made = false;
    const double sessionWrite = Seconds(
        [&] {
            made = Reports::CreateSessionReport(
                       sessionFile, sessions,
                       SessionReport::BuildSelectionText(range, Reports::CurrentContext()))
                       .made();
        },
        Runs);
    // This check requires the 2024 range to return every session Fill drew; otherwise the program
    // exits with 1.
    if (!made || sessions.size() != SessionCount) {
        std::fprintf(stderr, "session list failed (%zu sessions)\n", sessions.size());
        return 1;
    }
    Line("session list", SessionCount, sessionLoad, sessionWrite, PageCount(sessionFile), writer);

    std::vector<ClientRecord> clients;
    const ClientReport::Choices all{0, true, true, true, true, true};
    const double clientLoad = Seconds([&] { ClientReport::LoadDataRecords(all, clients); });
    const QString clientFile = QDir(folder.path()).filePath("Client-Report.PDF");
    const double clientWrite = Seconds(
        [&] {
            made = Reports::CreateClientReport(
                       clientFile, clients,
                       ClientReport::BuildSelectionText(all, Reports::CurrentContext()))
                       .made();
        },
        Runs);
    // A client count other than ClientCount means the load lost or repeated clients, and the run
    // ends with 1.
    if (!made || clients.size() != ClientCount) {
        std::fprintf(stderr, "client list failed (%zu clients)\n", clients.size());
        return 1;
    }
    Line("client list", ClientCount, clientLoad, clientWrite, PageCount(clientFile), writer);
    return 0;
}
