#pragma once

// A preparation reads the sessions before the transaction that stores its invoices: a second copy
// of the program (at another workstation) may print meanwhile and bill shares it read as open.
// It looks again inside that transaction, which holds the write lock, and stores nothing when
// what it read no longer holds.

#include <cstdint>
#include <optional>
#include <vector>

namespace Invoicing {

// The largest stored invoice number, read before the sessions; -1 after its box when unread.
int64_t LargestInvoiceNumber(int64_t connection);

// Inside the transaction: whether no invoice was stored since the largest number was read (a
// print stores one numbered after it, whichever program printed, even one that bills no share by
// number) and every share prepared (SessionClients IDs) is still there and billed by none.
// Nothing when unread.
std::optional<bool> StillOpen(int64_t connection, int64_t largest,
                              const std::vector<int64_t>& shares);

} // namespace Invoicing
