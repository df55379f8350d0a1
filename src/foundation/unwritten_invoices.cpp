#include "foundation/unwritten_invoices.h"

#include <algorithm>
#include <iterator>

namespace UnwrittenInvoices {

namespace {

using DBLib::Value;

QString KeyText()
{
    return QString::fromLatin1(Key);
}

void Sort(std::vector<int64_t>& numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

// The numbers of the row; nothing when it cannot be read.
std::optional<std::vector<int64_t>> InRow(int64_t connection)
{
    DBLib::Query row(connection, QStringLiteral("select ValueStr from Settings where KeyStr = ?"),
                     {Value::Text(KeyText())});
    const QString stored = row.Next() ? row.Text("ValueStr") : QString();
    if (!row.IsValid() || row.Failed())
        return std::nullopt;
    return Split(stored);
}

// Whether the file still has the old table; nothing when it cannot be asked.
std::optional<bool> HasOldTable(int64_t connection)
{
    return DBLib::HasTable(connection, QString::fromLatin1(OldTable));
}

// The numbers of the old table, none without it; nothing when they cannot be read.
std::optional<std::vector<int64_t>> InOldTable(int64_t connection)
{
    const std::optional<bool> has = HasOldTable(connection);
    if (!has)
        return std::nullopt;
    std::vector<int64_t> numbers;
    if (!*has)
        return numbers;
    DBLib::Query query(
        connection,
        QStringLiteral("select InvoiceNumber from %1").arg(QString::fromLatin1(OldTable)));
    while (query.Next())
        numbers.push_back(query.Integer("InvoiceNumber"));
    if (!query.IsValid() || query.Failed())
        return std::nullopt;
    return numbers;
}

bool Exec(int64_t connection, const QString& sql, const DBLib::Params& params = {})
{
    return DBLib::ExecSilently(connection, sql, params);
}

} // namespace

QString Joined(const std::vector<int64_t>& numbers)
{
    std::vector<int64_t> sorted = numbers;
    Sort(sorted);
    QStringList texts;
    for (const int64_t number : sorted)
        texts << QString::number(number);
    return texts.join(QLatin1Char(','));
}

std::vector<int64_t> Split(const QString& stored)
{
    std::vector<int64_t> numbers;
    for (const QString& text : stored.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool number = false;
        const int64_t value = text.trimmed().toLongLong(&number);
        if (number)
            numbers.push_back(value);
    }
    Sort(numbers);
    return numbers;
}

DBLib::Statement AddStatement(const std::vector<int64_t>& numbers)
{
    return {QStringLiteral("insert into Settings (KeyStr, ValueStr) values (?, ?) on conflict "
                           "(KeyStr) do update set ValueStr = case when trim(ifnull(ValueStr, "
                           "'')) = '' then excluded.ValueStr else ValueStr || ',' || "
                           "excluded.ValueStr end"),
            {Value::Text(KeyText()), Value::Text(Joined(numbers))}};
}

std::optional<std::vector<int64_t>> Recorded(int64_t connection)
{
    std::optional<std::vector<int64_t>> numbers = InRow(connection);
    const std::optional<std::vector<int64_t>> old = InOldTable(connection);
    if (!numbers || !old)
        return std::nullopt;
    numbers->insert(numbers->end(), old->begin(), old->end());
    Sort(*numbers);
    return numbers;
}

bool Remove(int64_t connection, const std::vector<int64_t>& numbers)
{
    if (numbers.empty())
        return true;
    // Immediate: the row is read and written back with no other writer in between.
    if (!Exec(connection, QStringLiteral("begin immediate transaction")))
        return false;
    const std::optional<std::vector<int64_t>> inRow = InRow(connection);
    const std::optional<bool> hasOldTable = HasOldTable(connection);
    bool done = inRow && hasOldTable;
    if (done) {
        // A run's whole list at once: looked up in order, not searched for each number.
        std::vector<int64_t> gone = numbers;
        Sort(gone);
        std::vector<int64_t> left;
        std::set_difference(inRow->begin(), inRow->end(), gone.begin(), gone.end(),
                            std::back_inserter(left));
        // A row without numbers goes: a print that wrote every PDF leaves nothing behind.
        done = left.empty() ? Exec(connection,
                                   QStringLiteral("delete from Settings where "
                                                  "KeyStr = ?"),
                                   {Value::Text(KeyText())})
                            : Exec(connection,
                                   QStringLiteral("update Settings set ValueStr = ? where "
                                                  "KeyStr = ?"),
                                   {Value::Text(Joined(left)), Value::Text(KeyText())});
    }
    for (size_t i = 0; done && *hasOldTable && i < numbers.size(); ++i)
        done = Exec(connection,
                    QStringLiteral("delete from %1 where InvoiceNumber = ?")
                        .arg(QString::fromLatin1(OldTable)),
                    {Value::Integer(numbers[i])});
    if (done && Exec(connection, QStringLiteral("commit transaction")))
        return true;
    Exec(connection, QStringLiteral("rollback transaction"));
    return false;
}

std::optional<QStringList> CarryOverOldTable(int64_t connection)
{
    const std::optional<std::vector<int64_t>> numbers = Recorded(connection);
    if (!numbers)
        return std::nullopt;
    using DBLib::SQLQuote;
    QStringList statements = {
        QStringLiteral("DELETE FROM Settings WHERE KeyStr = %1").arg(SQLQuote(KeyText()))};
    if (!numbers->empty())
        statements << QStringLiteral("INSERT INTO Settings (KeyStr, ValueStr) VALUES (%1, %2)")
                          .arg(SQLQuote(KeyText()), SQLQuote(Joined(*numbers)));
    return statements;
}

} // namespace UnwrittenInvoices
