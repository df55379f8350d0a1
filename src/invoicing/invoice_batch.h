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

enum class BatchResult { Committed, Failed, TooFewChanged, Refused };

// Runs the statements in order in one transaction on the open connection. When one fails (after
// the database's rollback box, held back for the caller's report when the failure has a plain
// reason) or changes fewer rows than it must (no box), everything is rolled back: nothing of the
// batch stays.
// mayWrite, when given, looks at the file inside the transaction before the first statement;
// false rolls back (Refused), so nothing can change between its look and the write.
BatchResult RunBatch(int64_t connection, const Batch& batch,
                     const std::function<bool()>& mayWrite = {});

} // namespace Invoicing
