/*
 * Shared helpers for the benchmarks: running SQL on a raw sqlite3 connection, timing work by wall
 * clock and CPU, reading the process's memory and load from /proc, passing figures from a child to
 * its parent as one line of text, and filling a practice with randomly drawn sessions. Time joins
 * Seconds, CpuSeconds and Report. Report folds each result into the single flag that AllWithinGoal
 * returns, so the flag covers every step reported since the program began. AddSessions prepares
 * its three inserts once and rebinds them for each row.
 */
#include "bench_support.h"

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Bench {

bool Exec(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    // sqlite3_exec runs the statements in turn and stops at the first that fails; error then holds
    // a message allocated by sqlite, which only sqlite3_free may release.
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "SQL failed: %s\n", error ? error : "");
        sqlite3_free(error);
        return false;
    }
    return true;
}

double Seconds(const std::function<void()>& work, int runs)
{
    // 1e30 is above any run, so the first run always sets best.
    double best = 1e30;
    // A runs of zero or less still gives one run.
    for (int i = 0; i < std::max(1, runs); ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Sorted {1,2,3,4} has size 4, and 4/2 = 2 picks 3, the upper middle; an empty vector has no
    // element to index.
    return values[values.size() / 2];
}

double CpuSeconds()
{
    timespec now{};
    // This clock counts the CPU time of every thread in the process, user and system.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // /proc/loadavg begins with the one-minute average, before the first space.
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : -1;
}

void PrintFigures(const std::vector<double>& figures, int decimals)
{
    QByteArrayList numbers;
    for (const double figure : figures)
        numbers << QByteArray::number(figure, 'f', decimals);
    std::printf("%s\n", numbers.join(' ').constData());
    std::fflush(stdout);
}

std::optional<std::vector<double>> ReadFigures(const char* who, const QByteArray& line,
                                               std::size_t count)
{
    const QByteArray trimmed = line.trimmed();
    std::vector<double> figures;
    bool numbers = true;
    for (const QByteArray& word : trimmed.split(' ')) {
        bool number = false;
        // Every word is pushed, even one that is not a number, so the count check sees them all.
        figures.push_back(word.toDouble(&number));
        numbers = numbers && number;
    }
    if (numbers && figures.size() == count)
        return figures;
    std::fprintf(stderr, "%s: the child's line is not %zu numbers: \"%s\"\n", who, count,
                 trimmed.constData());
    return std::nullopt;
}

namespace {

// Reads the number after a field of /proc/self/status: "VmRSS:   12345 kB" gives 12345; 0 when the
// file won't open or the field is absent.
long StatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key(field);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toLong();
    }
    return 0;
}

} // namespace

long MemoryKiB()
{
    return StatusKiB("VmRSS:");
}
long PeakMemoryKiB()
{
    return StatusKiB("VmHWM:");
}

bool ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // On Linux, writing "5" here resets VmHWM to the current resident size; this succeeds only
    // when the one byte is written.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

bool& AllWithinGoal()
{
    // A single function-local flag shared by every caller; it starts true, and Report only ever
    // lowers it.
    static bool within = true;
    return within;
}

double Time(const char* what, double goal, const std::function<void()>& step)
{
    const double cpuBefore = CpuSeconds();
    const double seconds = Seconds(step);
    Report(what, goal, seconds, CpuSeconds() - cpuBefore);
    return seconds;
}

void Report(const char* what, double goal, double seconds, double cpuSeconds)
{
    // The comparison is strict, so a step that takes exactly its goal counts as over it.
    const bool within = seconds < goal;
    AllWithinGoal() = AllWithinGoal() && within;
    std::printf("%-42s %7.3f s wall %7.3f s cpu %s\n", what, seconds, cpuSeconds,
                within ? "" : "(over the goal)");
}

const QStringList& FirstNames()
{
    static const QStringList names = {"Anna",  "Bert", "Carl",  "Dora",  "Emil",  "Frida", "Gerd",
                                      "Hanna", "Ida",  "Jonas", "Karla", "Lukas", "Mia",   "Nils"};
    return names;
}

const QStringList& LastNames()
{
    static const QStringList names = {"Adams", "Berg",  "Dahl", "Engel",  "Fischer",
                                      "Graf",  "Huber", "Jung", "Keller", "Lang",
                                      "Meyer", "Novak", "Otto", "Peters"};
    return names;
}

bool AddSessions(sqlite3* db, std::mt19937& random, const SessionDraw& draw)
{
    sqlite3_stmt* session = nullptr;
    sqlite3_stmt* client = nullptr;
    sqlite3_stmt* therapist = nullptr;
    sqlite3_prepare_v2(db,
                       "insert into Sessions(ID, Date, StartMinutes, EndMinutes, SessionTypeID, "
                       "Notes) values (?, ?, ?, ?, ?, ?)",
                       -1, &session, nullptr);
    sqlite3_prepare_v2(db,
                       "insert into SessionClients(SessionID, ClientID, FeeCents) "
                       "values (?, ?, 8000)",
                       -1, &client, nullptr);
    sqlite3_prepare_v2(db, "insert into SessionTherapists(SessionID, TherapistID) values (?, ?)",
                       -1, &therapist, nullptr);
    // Parameters 5 and 6 are bound once: sqlite3_reset keeps bindings, so they hold for every
    // session. SQLITE_STATIC relies on draw.notes outliving the statement.
    sqlite3_bind_int64(session, 5, draw.sessionTypeID);
    // With null notes, parameter 6 stays unbound and each row stores NULL.
    if (!draw.notes.isNull())
        sqlite3_bind_text(session, 6, draw.notes.constData(), -1, SQLITE_STATIC);
    bool ok = true;
    for (int i = 1; ok && i <= draw.count; ++i) {
        const QByteArray date = draw.start.addDays(static_cast<int>(random() % draw.days))
                                    .toString("yyyy-MM-dd")
                                    .toUtf8();
        // 420 minutes is 7:00; random() % 150 times 5 spans 0 to 745, so the latest start is 1165
        // (19:25), ending 50 minutes later.
        const int minutes = 7 * 60 + static_cast<int>(random() % 150) * 5;
        sqlite3_bind_int64(session, 1, i);
        // SQLITE_TRANSIENT makes sqlite copy date, which dies at the end of the iteration.
        sqlite3_bind_text(session, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(session, 3, minutes);
        sqlite3_bind_int64(session, 4, minutes + 50);
        if (draw.notesOf) {
            const QByteArray notes = draw.notesOf(i);
            sqlite3_bind_text(session, 6, notes.constData(), -1, SQLITE_TRANSIENT);
        }
        ok = sqlite3_step(session) == SQLITE_DONE;
        sqlite3_reset(session);
        // With peopleOfEveryTenth 2, sessions 10, 20, 30 get two clients each and all the others
        // get one.
        const int people = i % 10 == 0 ? draw.peopleOfEveryTenth : 1;
        for (int p = 0; ok && p < people; ++p) {
            sqlite3_bind_int64(client, 1, i);
            sqlite3_bind_int64(client, 2, 1 + static_cast<int>(random() % draw.clientCount));
            ok = sqlite3_step(client) == SQLITE_DONE;
            sqlite3_reset(client);
        }
        // Once ok is false, the && skips each step, but every statement is still reset.
        for (const int id : draw.therapists(i, people)) {
            sqlite3_bind_int64(therapist, 1, i);
            sqlite3_bind_int64(therapist, 2, id);
            ok = ok && sqlite3_step(therapist) == SQLITE_DONE;
            sqlite3_reset(therapist);
        }
    }
    // All three statements are finalized on failure too.
    sqlite3_finalize(session);
    sqlite3_finalize(client);
    sqlite3_finalize(therapist);
    return ok;
}

} // namespace Bench
