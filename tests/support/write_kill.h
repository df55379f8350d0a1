#pragma once

// A process killed while the database engine writes: from KillAtWriteCall on, the engine's
// write calls (each write into a file, truncation or deletion of one: its journal's too) are
// counted, and the process is killed (SIGKILL, as a kill from outside ends it: nothing cleaned
// up) just before the one given, so that call never happens.

#include <QProcess>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace TestSupport {

// Starts this test program again as the child a crash test kills: it runs only the test named
// ("Suite.DISABLED_Case"), with the variables added to its environment; its output merged.
std::unique_ptr<QProcess> StartChildTest(const QString& test,
                                         const std::vector<std::pair<QString, QString>>& variables);

// Counts from 0 again; the process is killed at write call n (1 = the first); 0 only counts.
void KillAtWriteCall(int n);
// The write calls counted since KillAtWriteCall.
int WriteCalls();
// Where the writes end: a process whose write call to be killed at never came is killed here,
// as one killed right after its last write; one that only counts goes on.
void KillPastTheLastWrite();

// Counts the flushes to the disk (fsync, fdatasync) of the files whose path holds the text, from
// 0 again; the process is killed just before flush n (1 = the first), which never happens, so the
// file is left as the program had written it; 0 only counts.
void KillAtFlushOf(const QString& pathPart, int n);
// The flushes counted since KillAtFlushOf.
int FlushesOf();
// Counting as KillAtFlushOf does (after it, and with KillAtWriteCall's counters in place): the
// process is killed at the engine's first write call after flush n of those files, which was
// made; 0 none.
void KillAtWriteAfterFlush(int n);

} // namespace TestSupport
