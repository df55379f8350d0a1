#include "foundation/unwritten_invoices.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace UnwrittenInvoices {

namespace {

using DBLib::Value;

constexpr QChar RunMark = QLatin1Char('@');
// With a number, after a run's numbers: what stood under their names is noted up to it; with a
// number and a file, a file that stood.
constexpr QChar StoodMark = QLatin1Char('~');
constexpr QChar StoodSeparator = QLatin1Char(':');

QString KeyText()
{
    return QString::fromLatin1(Key);
}

void Sort(std::vector<int64_t>& numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
}

// Leaves out of the numbers those of the set; true when one went.
bool LeaveOut(std::vector<int64_t>& numbers, const std::unordered_set<int64_t>& gone)
{
    const auto end = std::remove_if(numbers.begin(), numbers.end(),
                                    [&gone](int64_t number) { return gone.contains(number); });
    const bool changed = end != numbers.end();
    numbers.erase(end, numbers.end());
    return changed;
}

bool ByNumber(const Stood& a, const Stood& b)
{
    return a.number < b.number;
}

// Keeps what stood under the names of the run's own numbers (sorted), in their order.
void KeepStoodOfItsNumbers(Run& run)
{
    std::erase_if(run.stood, [&run](const Stood& stood) {
        return !std::binary_search(run.numbers.begin(), run.numbers.end(), stood.number);
    });
    std::stable_sort(run.stood.begin(), run.stood.end(), ByNumber);
}

// The numbers the run may write before it next changes the record: its first few.
size_t Reach(const Run& run)
{
    return std::min(run.numbers.size(), WrittenPerRecordChange);
}

// Looks at the names of those of the run's next few numbers it has not looked at yet: before it
// writes them, in the change of the record that makes them its next.
void LookAhead(Run& run, const Look& look)
{
    const size_t reach = Reach(run);
    if (!run.noted || reach == 0 || run.numbers[reach - 1] <= run.lookedTo)
        return;
    std::vector<int64_t> ahead;
    for (size_t i = 0; i < reach; ++i)
        if (run.numbers[i] > run.lookedTo)
            ahead.push_back(run.numbers[i]);
    for (const Stood& stood : look(ahead))
        run.stood.push_back(stood);
    run.lookedTo = run.numbers[reach - 1];
    KeepStoodOfItsNumbers(run);
}

// A new run that notes what stands under the names of its first few numbers.
Run NewRun(std::vector<int64_t> numbers, int64_t storedAtMs, const Look& look)
{
    Run run{storedAtMs, std::move(numbers), true, 0, {}};
    Sort(run.numbers);
    if (!run.numbers.empty())
        run.lookedTo = run.numbers.front() - 1;
    LookAhead(run, look);
    return run;
}

QString StoodText(const Stood& stood)
{
    return StoodMark + QString::number(stood.number) + StoodSeparator +
           QString::number(stood.file.device) + StoodSeparator + QString::number(stood.file.inode) +
           StoodSeparator + QString::number(stood.file.modifiedNs);
}

// "~300:2049:1311:1718000000123456789"; nothing for any other text.
std::optional<Stood> ParsedStood(QStringView text)
{
    if (!text.startsWith(StoodMark))
        return std::nullopt;
    const QList<QStringView> parts = text.mid(1).split(StoodSeparator);
    if (parts.size() != 4)
        return std::nullopt;
    bool read[4] = {};
    Stood stood;
    stood.number = parts[0].toLongLong(&read[0]);
    stood.file.device = parts[1].toULongLong(&read[1]);
    stood.file.inode = parts[2].toULongLong(&read[2]);
    stood.file.modifiedNs = parts[3].toLongLong(&read[3]);
    stood.file.regular = true;
    if (!std::all_of(std::begin(read), std::end(read), [](bool ok) { return ok; }))
        return std::nullopt;
    return stood;
}

// The record of the row; nothing when it cannot be read.
std::optional<Record> InRow(int64_t connection)
{
    DBLib::Query row(connection, QStringLiteral("select ValueStr from Settings where KeyStr = ?"),
                     {Value::Text(KeyText())});
    const QString stored = row.Next() ? row.Text("ValueStr") : QString();
    if (!row.IsValid() || row.Failed())
        return std::nullopt;
    return Parsed(stored);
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

// Changes the row's record in a transaction of its own, the written numbers leaving the old
// table too; false, with nothing changed, when it could not be written.
bool Change(int64_t connection, const std::vector<int64_t>& written,
            const std::function<void(Record&)>& change)
{
    // Immediate: the row is read and written back with no other writer in between.
    if (!Exec(connection, QStringLiteral("begin immediate transaction")))
        return false;
    std::optional<Record> record = InRow(connection);
    const std::optional<bool> hasOldTable = HasOldTable(connection);
    bool done = record && hasOldTable;
    if (done) {
        change(*record);
        // A row without numbers goes: a print that wrote every PDF leaves nothing behind.
        done = record->Empty()
                   ? Exec(connection, QStringLiteral("delete from Settings where KeyStr = ?"),
                          {Value::Text(KeyText())})
                   : Exec(connection,
                          QStringLiteral("insert into Settings (KeyStr, ValueStr) "
                                         "values (?, ?) on conflict (KeyStr) do "
                                         "update set ValueStr = excluded.ValueStr"),
                          {Value::Text(KeyText()), Value::Text(Joined(*record))});
    }
    for (size_t i = 0; done && *hasOldTable && i < written.size(); ++i)
        done = Exec(connection,
                    QStringLiteral("delete from %1 where InvoiceNumber = ?")
                        .arg(QString::fromLatin1(OldTable)),
                    {Value::Integer(written[i])});
    if (done && Exec(connection, QStringLiteral("commit transaction")))
        return true;
    Exec(connection, QStringLiteral("rollback transaction"));
    return false;
}

} // namespace

bool Record::Empty() const
{
    return untimed.empty() && std::all_of(runs.begin(), runs.end(),
                                          [](const Run& run) { return run.numbers.empty(); });
}

std::vector<int64_t> Record::Numbers() const
{
    std::vector<int64_t> numbers = untimed;
    for (const Run& run : runs)
        numbers.insert(numbers.end(), run.numbers.begin(), run.numbers.end());
    Sort(numbers);
    return numbers;
}

std::vector<Record::Candidate> Record::MayHaveAPdf() const
{
    std::vector<Candidate> candidates;
    for (const Run& run : runs) {
        const size_t count = std::min(run.numbers.size(), WrittenPerRecordChange);
        for (size_t i = 0; i < count; ++i) {
            Candidate candidate{
                run.numbers[i], run.storedAtMs, run.noted, run.numbers[i] <= run.lookedTo, {}};
            const auto [from, to] = std::equal_range(run.stood.begin(), run.stood.end(),
                                                     Stood{run.numbers[i], {}}, ByNumber);
            for (auto stood = from; stood != to; ++stood)
                candidate.stood.push_back(stood->file);
            candidates.push_back(std::move(candidate));
        }
    }
    return candidates;
}

QString Joined(const Record& record)
{
    QStringList items;
    for (const int64_t number : record.untimed)
        items << QString::number(number);
    for (const Run& run : record.runs) {
        if (run.numbers.empty())
            continue;
        items << RunMark + QString::number(run.storedAtMs);
        for (const int64_t number : run.numbers)
            items << QString::number(number);
        if (!run.noted)
            continue;
        items << StoodMark + QString::number(run.lookedTo);
        for (const Stood& stood : run.stood)
            if (std::binary_search(run.numbers.begin(), run.numbers.end(), stood.number))
                items << StoodText(stood);
    }
    return items.join(QLatin1Char(','));
}

Record Parsed(const QString& stored)
{
    Record record;
    std::unordered_set<int64_t> seen;
    std::vector<int64_t>* into = &record.untimed;
    Run* run = nullptr;
    for (const QStringView item : QStringView(stored).split(QLatin1Char(','))) {
        const QStringView text = item.trimmed();
        bool number = false;
        if (text.startsWith(RunMark)) {
            const int64_t time = text.mid(1).toLongLong(&number);
            if (number) {
                record.runs.push_back({time, {}, false, 0, {}});
                run = &record.runs.back();
                into = &run->numbers;
            }
            continue;
        }
        if (text.startsWith(StoodMark)) {
            if (!run)
                continue;
            const int64_t lookedTo = text.mid(1).toLongLong(&number);
            if (number) {
                run->noted = true;
                run->lookedTo = lookedTo;
            } else if (const std::optional<Stood> stood = ParsedStood(text)) {
                run->stood.push_back(*stood);
            }
            continue;
        }
        const int64_t value = text.toLongLong(&number);
        if (number && seen.insert(value).second)
            into->push_back(value);
    }
    Sort(record.untimed);
    for (Run& each : record.runs) {
        Sort(each.numbers);
        if (!each.noted)
            each.stood.clear();
        KeepStoodOfItsNumbers(each);
    }
    std::erase_if(record.runs, [](const Run& run) { return run.numbers.empty(); });
    return record;
}

DBLib::Statement AddStatement(const std::vector<int64_t>& numbers, int64_t storedAtMs,
                              const Look& look)
{
    Run run = NewRun(numbers, storedAtMs, look);
    return {QStringLiteral("insert into Settings (KeyStr, ValueStr) values (?, ?) on conflict "
                           "(KeyStr) do update set ValueStr = case when trim(ifnull(ValueStr, "
                           "'')) = '' then excluded.ValueStr else ValueStr || ',' || "
                           "excluded.ValueStr end"),
            {Value::Text(KeyText()), Value::Text(Joined({{}, {std::move(run)}}))}};
}

std::optional<Record> Read(int64_t connection)
{
    std::optional<Record> record = InRow(connection);
    const std::optional<std::vector<int64_t>> old = InOldTable(connection);
    if (!record || !old)
        return std::nullopt;
    const std::vector<int64_t> numbers = record->Numbers();
    for (const int64_t number : *old)
        if (!std::binary_search(numbers.begin(), numbers.end(), number))
            record->untimed.push_back(number);
    Sort(record->untimed);
    return record;
}

std::optional<std::vector<int64_t>> Recorded(int64_t connection)
{
    const std::optional<Record> record = Read(connection);
    if (!record)
        return std::nullopt;
    return record->Numbers();
}

bool Settle(int64_t connection, const std::vector<int64_t>& written,
            const std::vector<int64_t>& notWritten, const Look& look)
{
    if (written.empty() && notWritten.empty())
        return true;
    // A run's whole list at once: looked up in a set, not searched for each number.
    const std::unordered_set<int64_t> gone(written.begin(), written.end());
    const std::unordered_set<int64_t> failed(notWritten.begin(), notWritten.end());
    return Change(connection, written, [&](Record& record) {
        LeaveOut(record.untimed, gone);
        for (Run& run : record.runs) {
            bool changed = LeaveOut(run.numbers, gone);
            // Only what was recorded goes in front.
            for (const int64_t number : run.numbers)
                if (failed.contains(number))
                    record.untimed.push_back(number);
            changed = LeaveOut(run.numbers, failed) || changed;
            KeepStoodOfItsNumbers(run);
            // The run that wrote them goes on with its next few; a run killed before them
            // never reached them.
            if (changed && look)
                LookAhead(run, look);
        }
        Sort(record.untimed);
    });
}

bool Remove(int64_t connection, const std::vector<int64_t>& numbers)
{
    return Settle(connection, numbers);
}

bool Restamp(int64_t connection, const std::vector<int64_t>& numbers, int64_t storedAtMs,
             const Look& look)
{
    if (numbers.empty())
        return true;
    const std::unordered_set<int64_t> moved(numbers.begin(), numbers.end());
    return Change(connection, {}, [&](Record& record) {
        std::vector<int64_t> recorded;
        for (const int64_t number : record.Numbers())
            if (moved.contains(number))
                recorded.push_back(number);
        Run run = NewRun(std::move(recorded), storedAtMs, look);
        LeaveOut(record.untimed, moved);
        for (Run& earlier : record.runs) {
            LeaveOut(earlier.numbers, moved);
            KeepStoodOfItsNumbers(earlier);
        }
        std::erase_if(record.runs, [](const Run& r) { return r.numbers.empty(); });
        record.runs.push_back(std::move(run));
    });
}

std::optional<QStringList> CarryOverOldTable(int64_t connection)
{
    const std::optional<Record> record = Read(connection);
    if (!record)
        return std::nullopt;
    using DBLib::SQLQuote;
    QStringList statements = {
        QStringLiteral("DELETE FROM Settings WHERE KeyStr = %1").arg(SQLQuote(KeyText()))};
    if (!record->Empty())
        statements << QStringLiteral("INSERT INTO Settings (KeyStr, ValueStr) VALUES (%1, %2)")
                          .arg(SQLQuote(KeyText()), SQLQuote(Joined(*record)));
    return statements;
}

} // namespace UnwrittenInvoices
