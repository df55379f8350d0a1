#pragma once

// The lengths the schema asks of text columns, read from its steps' CHECK (LENGTH(<column>) ...)
// constraints: a window refuses a value that breaks one in words, before the engine refuses
// the write with its own.

#include "foundation/makedb.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace ColumnRules {

// The characters a column takes, from min to max (both taken), counted as the engine counts
// them: the code points of the text as written.
struct Length {
    int64_t min = 0;
    int64_t max = std::numeric_limits<int64_t>::max();
    bool Takes(const QString& text) const;
    bool operator==(const Length&) const = default;
};

struct ColumnLength {
    QString table;
    QString column;
    Length length;
};

// Every length the steps ask, in the order of their statements.
std::vector<ColumnLength> LengthsOf(const std::vector<MakeDB::SchemaStep>& steps);
// The length the program's schema asks of the column (names without regard to case); none when
// it asks none.
std::optional<Length> LengthOf(const QString& table, const QString& column);
// What the length needs, in the interface language: "at least 3 characters".
QString Needs(const Length& length);
// The refusal of a field's entry: "Description: at least 3 characters".
QString Refusal(const QString& field, const Length& length);

} // namespace ColumnRules
