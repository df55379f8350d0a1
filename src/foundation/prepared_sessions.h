#pragma once

// Sessions on a prepared invoice that is not printed yet. Printing stores the prepared line as
// it stands, so while it waits, what the line bills of its session (date, duration, type, the
// clients and their fees) must stay as it was prepared, and the session must stay in the file.

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace PreparedSessions {

// Whether the session has a prepared line, on the connection the caller holds (inside its
// transaction, so nothing can prepare it between this look and the write); nothing when the
// temporary lines cannot be read.
std::optional<bool> IsOnPreparedInvoice(int64_t connection, int64_t sessionId);

// The IDs of every session with a prepared line; nothing when they cannot be read.
std::optional<std::set<int64_t>> OnPreparedInvoices(int64_t connection);

// What a prepared line takes from its session.
struct Billed {
    QString date;
    int64_t minutes = 0;
    int64_t sessionTypeId = 0;
    std::vector<std::pair<int64_t, int64_t>> clients; // (client, fee), sorted

    bool operator==(const Billed&) const = default;
};

// The session as the file holds it now; nothing when it is gone or cannot be read.
std::optional<Billed> StoredBilled(int64_t connection, int64_t sessionId);

} // namespace PreparedSessions
