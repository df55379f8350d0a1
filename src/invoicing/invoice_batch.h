#pragma once

// A list of statements with bound values, written in one transaction.

#include "foundation/lib_db.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace Invoicing {

struct Statement {
    QString sql;
    DBLib::Params params;
    // The statement counts as failed when it changes fewer rows.
    int64_t minimumChanged = 0;
};

using Batch = std::vector<Statement>;

// Replaced: a restore put another file in place of the one the connection had open (found once
// the lock is held, or refused by the engine at a write): rolled back without a box, to be told
// in plain words (DBLib::TellReplaced; else the end of the unit of work tells it).
enum class BatchResult { Committed, Failed, TooFewChanged, Refused, Busy, Replaced };

// How the batch's transaction takes the write lock.
enum class Begin {
    // With its first write.
    Deferred,
    // At once, waiting as the connection's busy timeout allows, so that mayWrite looks after any
    // other writer has committed: a look in a deferred transaction passes while a second copy of
    // the program holds the lock uncommitted, and the write after it then fails at once (the
    // engine lets no reader wait to become a writer). A lock kept past the timeout, at the begin
    // or the commit, is Busy: rolled back without a box, no fault of the file.
    Immediate,
};

// Runs the statements in order in one transaction on the open connection. When one fails (after
// the database's rollback box, held back for the caller's report when the failure has a plain
// reason) or changes fewer rows than it must (no box), everything is rolled back: nothing of the
// batch stays.
// mayWrite, when given, looks at the file inside the transaction before the first statement;
// false rolls back (Refused), so nothing can change between its look and the write.
BatchResult RunBatch(int64_t connection, const Batch& batch, Begin begin = Begin::Deferred,
                     const std::function<bool()>& mayWrite = {});

} // namespace Invoicing
