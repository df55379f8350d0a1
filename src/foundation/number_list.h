#pragma once

// Whole numbers as one bound value of a statement: a JSON array, which "json_each(?)" reads, so
// that one statement takes however many.

#include "foundation/lib_db.h"

#include <cstdint>
#include <set>
#include <vector>

namespace DBLib {

Value NumberList(const std::vector<int64_t>& numbers);
Value NumberList(const std::set<int64_t>& numbers);

} // namespace DBLib
