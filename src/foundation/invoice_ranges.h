#pragma once

// Invoice numbers told in a box: as ranges with their counts, a few lines however many numbers
// there are.

#include <QString>

#include <cstdint>
#include <vector>

namespace InvoiceRanges {

// The numbers, smallest first, as lines of ranges with their counts ("200–400: 201 invoices",
// "512: 1 invoice"): the first few ranges, then how many invoices the others hold and, for more
// than one range, how many there are in all.
QString Text(const std::vector<int64_t>& numbers);

// The numbers from one to the other as one range ("9–10"), or the one number ("9").
QString Span(int64_t from, int64_t to);

} // namespace InvoiceRanges
