#pragma once

// What the benchmarks share: statements on a raw connection, timings and the process's
// memory.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <random>
#include <vector>

struct sqlite3;

namespace Bench {

// Runs the statements of sql on db; false (after the engine's message on stderr) when one
// fails.
bool Exec(sqlite3* db, const QString& sql);

// Wall-clock seconds of the work, the best of a few runs: the machine is shared.
double Seconds(const std::function<void()>& work, int runs = 1);

// The middle value (the upper one of an even count); values must not be empty.
double Median(std::vector<double> values);

// CPU seconds (user and system) of the whole process so far.
double CpuSeconds();

// The system's load average over the last minute; -1 where the system does not tell.
double LoadAverage();

// Prints a child process's figures for its parent, one line on stdout, in the C locale's form:
// once QApplication has taken the session's locale, printf would write a decimal comma.
void PrintFigures(const std::vector<double>& figures, int decimals);
// The count figures of a child's line, read as PrintFigures writes them whatever the locale;
// nullopt, after a message on stderr that names who asked, when the line holds another count or a
// figure that is no number.
std::optional<std::vector<double>> ReadFigures(const char* who, const QByteArray& line,
                                               std::size_t count);

// Resident memory of the process now, and its peak since the start or the last
// ResetPeakMemory, in KiB (0 where the system does not tell).
long MemoryKiB();
long PeakMemoryKiB();
// Starts a new peak from what is resident now; false where the system cannot.
bool ResetPeakMemory();

// Whether every step timed by Time so far kept within its goal.
bool& AllWithinGoal();
// Times one step, printing its wall-clock and CPU time (on a busy machine the wall clock also
// counts the time the process waited for a processor) and whether it kept within the goal; the
// wall-clock seconds.
double Time(const char* what, double goal, const std::function<void()>& step);
// Prints a step's figures as Time does and counts it against the goal.
void Report(const char* what, double goal, double seconds, double cpuSeconds);

// The fourteen first and last names the generated practices draw from.
const QStringList& FirstNames();
const QStringList& LastNames();

// How the sessions of a generated practice are drawn: session i (from 1) on a random day of
// the days from start, at a random five minutes between 7:00 and 19:25 for 50 minutes, with
// clients drawn from the first clientCount at 80.00 each: one, or peopleOfEveryTenth on every
// tenth session.
struct SessionDraw {
    int count = 0;
    int clientCount = 0;
    QDate start;
    int days = 0;
    int sessionTypeID = 1;
    int peopleOfEveryTenth = 2;
    // Stored on every session; null: none.
    QByteArray notes;
    // When set, the notes of session i, stored in place of notes.
    std::function<QByteArray(int session)> notesOf;
    // The therapists of session i, given its number of clients.
    std::function<std::vector<int>(int session, int people)> therapists;
};

// Adds the sessions, their clients and their therapists to db, in that order for each session;
// false when a row could not be added.
bool AddSessions(sqlite3* db, std::mt19937& random, const SessionDraw& draw);

} // namespace Bench
