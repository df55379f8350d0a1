/*
 * Builds one query per window that reads a record's shown columns by ID, and compares the digest
 * of that row as read now with the digest kept when it was shown. Describe must run before Stored
 * or Compare, since both run the query text it builds.
 */
#include "forms/shown_rows.h"

namespace RecordForm {

void ShownRows::Describe(const QString& table, const QStringList& columns)
{
    columns_ = columns;
    sql_ = QStringLiteral("select %1 from %2 where ID = ?")
               .arg(columns.join(QStringLiteral(", ")), table);
}

std::vector<DBLib::Query::Found> ShownRows::Columns(const DBLib::Query& query) const
{
    std::vector<DBLib::Query::Found> found;
    for (const QString& column : columns_)
        found.push_back(query.Find(column));
    return found;
}

std::optional<QByteArray> ShownRows::Stored(int64_t connection, int64_t id, QString* error) const
{
    DBLib::Query query(connection, sql_, {DBLib::Value::Integer(id)});
    // Next runs before the failure check so that a failed step is caught too; its result is only
    // used once the query has proved valid.
    const bool found = query.Next();
    if (!query.IsValid() || query.Failed()) {
        if (error)
            *error = query.Error();
        return std::nullopt;
    }
    // A missing row gives an empty digest, which Compare never treats as AsShown, so a deleted
    // record reads as Changed.
    return found ? query.Digest() : QByteArray();
}

ShownRows::Check ShownRows::Compare(int64_t connection, int64_t id, QString* error) const
{
    const std::optional<QByteArray> stored = Stored(connection, id, error);
    if (!stored)
        return Check::Unread;
    const auto shown = shown_.find(id);
    // A record with no kept digest also counts as Changed; only an equal, non-empty digest passes.
    return shown != shown_.end() && !stored->isEmpty() && *stored == shown->second ? Check::AsShown
                                                                                   : Check::Changed;
}

} // namespace RecordForm
