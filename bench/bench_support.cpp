#include "bench_support.h"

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
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "SQL failed: %s\n", error ? error : "");
        sqlite3_free(error);
        return false;
    }
    return true;
}

double Seconds(const std::function<void()>& work, int runs)
{
    double best = 1e30;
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
    return values[values.size() / 2];
}

double CpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').front().toDouble() : -1;
}

namespace {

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
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

bool& AllWithinGoal()
{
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

} // namespace Bench
