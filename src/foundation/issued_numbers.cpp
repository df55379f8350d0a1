/*
 * Reads from one connection what is known of issued invoice numbers, and builds the statement that
 * records the largest one. Read takes the stored numbers sorted, then the Settings row through
 * Recorded, and only then asks the folder look. Held's queries rely on that sorted list.
 */
#include "foundation/issued_numbers.h"

#include <algorithm>
#include <iterator>

namespace IssuedNumbers {

namespace {

using DBLib::Value;

Value KeyValue()
{
    return Value::Text(QString::fromLatin1(Key));
}

} // namespace

int64_t Held::Largest() const
{
    return std::max({LargestStored(), recorded, standing});
}

bool Held::Stores(int64_t number) const
{
    // binary_search is only correct because Read sorts stored first.
    return std::binary_search(stored.begin(), stored.end(), number);
}

bool Held::TakenBackByARestore(int64_t number) const
{
    return number > 0 && number <= recorded && !Stores(number);
}

std::optional<int64_t> Recorded(int64_t connection)
{
    DBLib::Query row(connection, QStringLiteral("select ValueStr from Settings where KeyStr = ?"),
                     {KeyValue()});
    const bool found = row.Next();
    // A failed query gives nothing, while a readable table without the row gives 0, so callers can
    // tell "cannot read" apart from "none recorded".
    if (!row.IsValid() || row.Failed())
        return std::nullopt;
    if (!found)
        return 0;
    bool number = false;
    const int64_t value = row.Text(0).trimmed().toLongLong(&number);
    // Text that is no number, is 0 or less, or exceeds Highest counts as no record: "abc" and "-5"
    // both read as 0.
    return number && value > 0 && value <= Highest ? value : 0;
}

std::optional<Held> Read(int64_t connection, const StandingLook& look)
{
    Held held;
    {
        DBLib::Query numbers(connection, QStringLiteral("select InvoiceNumber from "
                                                        "InvoiceHeaders order by InvoiceNumber"));
        while (numbers.Next())
            held.stored.push_back(numbers.Integer(0));
        if (!numbers.IsValid() || numbers.Failed())
            return std::nullopt;
    }
    // A number stored as text sorts after every whole one.
    std::sort(held.stored.begin(), held.stored.end());
    const std::optional<int64_t> recorded = Recorded(connection);
    if (!recorded)
        return std::nullopt;
    held.recorded = *recorded;
    // The look gets the larger of the stored and recorded numbers: with stored up to 120 and the
    // row at 150, only PDFs above 150 can raise Largest.
    if (look)
        held.standing = look(std::max(held.LargestStored(), held.recorded));
    return held;
}

std::vector<int64_t> Lacking(const Held& from, const Held& in)
{
    std::vector<int64_t> lacking;
    // set_difference needs both lists sorted, as Read leaves them.
    std::set_difference(from.stored.begin(), from.stored.end(), in.stored.begin(), in.stored.end(),
                        std::back_inserter(lacking));
    return lacking;
}

DBLib::Statement Record(int64_t number)
{
    return {QStringLiteral("insert into Settings (KeyStr, ValueStr) values (?, ?) on conflict "
                           "(KeyStr) do update set ValueStr = excluded.ValueStr"),
            {KeyValue(), Value::Text(QString::number(number))}};
}

} // namespace IssuedNumbers
