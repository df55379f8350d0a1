/*
 * Builds a bracketed, comma-separated text of 64-bit integers, such as [3,-1,42], and binds it as
 * one text value.
 */
#include "foundation/number_list.h"

#include <QStringList>

namespace DBLib {

namespace {

template <typename Numbers> Value List(const Numbers& numbers)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(numbers.size()));
    for (const int64_t number : numbers)
        texts << QString::number(number);
    // Empty input gives "[]". A vector keeps its order and duplicates; a set gives ascending
    // values without repeats.
    return Value::Text(QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']'));
}

} // namespace

Value NumberList(const std::vector<int64_t>& numbers)
{
    return List(numbers);
}

Value NumberList(const std::set<int64_t>& numbers)
{
    return List(numbers);
}

} // namespace DBLib
