#pragma once

// The invoices a print has numbered whose PDF is not written yet, kept in the file from the
// transaction that numbers them until a PDF of each is written, so that a print killed or failed
// part way is told at the next start instead of leaving invoices nobody sent.
//
// They are one row of Settings, the numbers joined by commas: the file keeps the tables it has
// always had, which is how other programs and older versions know it. The settings window
// neither shows nor saves the row (Settings::BuildSettingsSQL keeps it). The version before kept
// them in a table of their own, which the upgrade carries over into the row and drops.
//
// A run that writes PDFs (a print, or the writing of those a print left) comes first as a mark,
// "@" and the time its numbers were stored in milliseconds since the epoch, followed by them:
// "7,9,@1718000000123,300,301,302". Only a PDF made since that time can be the run's, so a file
// of the same name left from before (an older print, then a backup restored) never counts. The
// run writes its numbers in order and takes them out a few at a time; those it could not write go
// in front of every mark, where no time is known and nothing counts as their PDF. So of a killed
// run's numbers only the first few after its mark may have their PDF: the start looks at those few
// files, never at one per number. An older version takes a mark for no number and keeps the
// numbers.
//
// A clock set back (after a restore, an older print's PDF may be newer than the run) makes time
// no proof. So a run notes what stood under the names of the few numbers it writes next, before
// it writes them, with each change of the record: "~301" after its numbers says it looked up to
// invoice 301, and "~300:2049:1311:1718000000123456789" that a file (device, inode, modification
// time in nanoseconds) stood under a name of invoice 300: "@1718000000123,300,301,302,~301,
// ~300:2049:1311:1718000000123456789". Of such a run a file counts when it is not what stood
// there, whatever its time, and no file counts for a number beyond the last looked at, which the
// run never reached. Only names that held a file are noted, and only of those few numbers: the
// record grows by a few items whatever the run's length. A run without "~" (of an older
// version, or a record an older version wrote again) is judged by time, as before. An older
// version skips these items.

#include "foundation/lib_db.h"
#include "platform/durable_files.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace UnwrittenInvoices {

// The Settings row's key, which no setting has.
inline constexpr const char* Key = "UnwrittenInvoiceNumbers";
// The table the version before kept them in.
inline constexpr const char* OldTable = "UnwrittenInvoices";
// How many PDFs a run writes before it takes them out of the record: the most a killed run can
// leave recorded with their PDF written, and so the files the start looks at for each run.
inline constexpr std::size_t WrittenPerRecordChange = 50;

// A file that stood under a name of the invoice before its run wrote.
struct Stood {
    int64_t number = 0;
    Platform::FileIdentity file;
};
// What stands now under the names of the numbers, each name that holds a file.
using Look = std::function<std::vector<Stood>(const std::vector<int64_t>& numbers)>;

// The numbers of one run that writes their PDFs, in the order it writes them.
struct Run {
    int64_t storedAtMs = 0; // when the numbers were stored, milliseconds since the epoch
    std::vector<int64_t> numbers;
    bool noted = false;       // what stood under the names up to lookedTo is known
    int64_t lookedTo = 0;     // the run never reached a number beyond it
    std::vector<Stood> stood; // of its numbers only
};

struct Record {
    std::vector<int64_t> untimed; // no run of a known time writes them: no file counts
    std::vector<Run> runs;

    bool Empty() const;
    // Every number, each once, smallest first.
    std::vector<int64_t> Numbers() const;
    // Of each run, the numbers it may have written before it last changed the record.
    struct Candidate {
        int64_t number;
        int64_t storedAtMs;
        bool noted;   // judged by what stood under its names, not by time
        bool reached; // of a noted run: looked at before the run could write it
        std::vector<Platform::FileIdentity> stood;
    };
    std::vector<Candidate> MayHaveAPdf() const;
};

// The stored form of a record, and back: each number once, where it first stands; what is
// neither a number nor a mark is left out.
QString Joined(const Record& record);
Record Parsed(const QString& stored);

// The statement that adds a run's numbers, stored at that time, to the record (one row changed),
// with what the look finds under the names of its first few; it belongs in the transaction that
// numbers them, before any is written.
DBLib::Statement AddStatement(const std::vector<int64_t>& numbers, int64_t storedAtMs,
                              const Look& look);

// The record, with the numbers of the old table while the file still has it (a file that could
// not be written at its upgrade); nothing when it cannot be read.
std::optional<Record> Read(int64_t connection);
// Its numbers, smallest first.
std::optional<std::vector<int64_t>> Recorded(int64_t connection);

// In a transaction of its own, silently: takes the written numbers out of the record and puts
// those that could not be written in front of every mark. The run that writes them (look given)
// notes what stands under the names of the few it writes next. False when that could not be
// written (a read-only file): the numbers stay as they were.
bool Settle(int64_t connection, const std::vector<int64_t>& written,
            const std::vector<int64_t>& notWritten = {}, const Look& look = {});
bool Remove(int64_t connection, const std::vector<int64_t>& numbers);
// The same: the recorded ones of the numbers become a run stored at that time, at the end, with
// what the look finds under the names of its first few.
bool Restamp(int64_t connection, const std::vector<int64_t>& numbers, int64_t storedAtMs,
             const Look& look);

// For the upgrade, inside its transaction on a file that has the old table: the statements that
// carry its numbers into the record, which the table's drop then follows; nothing when the file
// could not be read.
std::optional<QStringList> CarryOverOldTable(int64_t connection);

} // namespace UnwrittenInvoices
