#pragma once

// A database disk without room: while the guard lives, every write of the database engine to a
// file it opens from then on (the database, its journal) fails as a write to a full disk does,
// with the engine's own result (SQLITE_FULL, "database or disk is full"). Reads go on. A
// process-wide limit on the file size cannot stand in here: the engine tells a write beyond
// such a limit as an input/output error.

namespace TestSupport {

class FullDatabaseDisk {
public:
    FullDatabaseDisk();
    ~FullDatabaseDisk();
    FullDatabaseDisk(const FullDatabaseDisk&) = delete;
    FullDatabaseDisk& operator=(const FullDatabaseDisk&) = delete;
};

} // namespace TestSupport
