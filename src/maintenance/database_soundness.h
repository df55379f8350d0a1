#pragma once

// The complete look at a database file that restore and repair take before they trust it: the
// engine's quick check misses a file whose end was cut off, and a rebuild that skips damaged
// rows still succeeds.

#include <QString>

#include <cstdint>
#include <map>
#include <optional>

namespace DatabaseSoundness {

// One table read row by row, every column of every row.
struct TableRead {
    int64_t rows = 0;      // the rows read before the end or the first failure
    bool toTheEnd = false; // no row failed
};

// Every table of the connection's database (the engine's own included) by name; nothing when
// the list of tables cannot be read.
std::optional<std::map<QString, TableRead>> ReadEveryTable(int64_t connection);

// True when every table was read to its end.
bool AllReadToTheEnd(const std::map<QString, TableRead>& tables);

// The file at path, open on the connection, is whole and sound: its size is its page count
// times its page size (nothing cut off its end), the engine's full integrity check answers only
// "ok", and every table reads to its end.
bool IsWholeAndSound(int64_t connection, const QString& path);

// What a restore makes of a database file: whether it can take it.
enum class Verdict {
    Usable,
    CannotOpen,   // the engine cannot open it
    Invalid,      // not whole, not sound, or not a database of this program
    NewerVersion, // a sound database of a later version of the program
};

// The one check of a file that is to be restored, and of a backup before it replaces an earlier
// one: the file opened read-only under DBLib::MainConnection and closed again, whole and sound,
// then the program's identity. No box: a damaged file is told by the caller, not in the
// engine's words.
Verdict CheckRestorable(const QString& path);

} // namespace DatabaseSoundness
