#pragma once

// Prepared lines that no longer bill their session as it is: printing asks inside its own
// transaction, so that no invoice is stored for a session that is gone, billed already, or no
// longer has the line's client.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Invoicing {

struct StaleLine {
    QString sessionDate;
    QString client; // "First Last", decoded
};

// The stale lines of the prepared invoices dated up to the day ("2019-09-06"), in date order;
// nothing when they cannot be read.
std::optional<std::vector<StaleLine>> StaleLines(int64_t connection, const QString& upTo);

// The refusal that names them, a line each (the first few, then how many more).
QString StaleLinesText(const std::vector<StaleLine>& lines);

} // namespace Invoicing
