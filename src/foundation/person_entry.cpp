/*
 * Builds the select list for clients or therapists and reads its rows into PersonEntry values.
 * StoredAs combines both to check that an ID still names the person a form shows. PersonSelectList
 * and ReadPersons work as a pair: the reader expects the ID and name columns, and treats FeeCents
 * as present only when the select list added it.
 */
#include "foundation/person_entry.h"

#include "foundation/client_record.h"
#include "foundation/therapist_record.h"

namespace {

const QStringList Names = {QStringLiteral("FirstName"), QStringLiteral("LastName")};

const QString FeeName = QStringLiteral("FeeCents");

template <class R> std::vector<PersonEntry> Read(const Columns::Map<R>& map, DBLib::Query& query)
{
    const auto row = map.Reader(query, Names);
    // The fee column is optional and is looked for case-insensitively among the result's columns.
    // A therapist query, or a client query without a fee, leaves FeeCents at 0.
    const bool fee = query.ColumnNames().contains(FeeName, Qt::CaseInsensitive);
    const DBLib::Query::Found feeColumn = fee ? query.Find(FeeName) : DBLib::Query::Found{};
    std::vector<PersonEntry> persons;
    while (query.Next()) {
        const R record = row.Record();
        // Names are trimmed here, so StoredAs compares the trimmed forms with the shown name.
        PersonEntry person{record.ID, record.FirstName.trimmed(), record.LastName.trimmed(), {}};
        if (fee)
            person.FeeCents = query.Integer(feeColumn);
        persons.push_back(std::move(person));
    }
    return persons;
}

} // namespace

QString PersonSelectList(PersonKind kind, const QString& alias, const QString& fee)
{
    if (kind == PersonKind::Therapist)
        return Therapists::TherapistColumns().SelectList(alias, Names);
    // Only clients get the fee expression; for therapists the fee argument is ignored.
    QString list = Clients::ClientColumns().SelectList(alias, Names);
    if (!fee.isEmpty())
        list += QStringLiteral(", ") + fee + QStringLiteral(" as ") + FeeName;
    return list;
}

std::vector<PersonEntry> ReadPersons(PersonKind kind, DBLib::Query& query)
{
    return kind == PersonKind::Client ? Read(Clients::ClientColumns(), query)
                                      : Read(Therapists::TherapistColumns(), query);
}

bool StoredAs(int64_t connection, PersonKind kind, int64_t id, const QString& shownName)
{
    DBLib::Query query(connection,
                       QStringLiteral("select %1 from %2 p where p.ID = ?")
                           .arg(PersonSelectList(kind, QStringLiteral("p")),
                                kind == PersonKind::Client ? QStringLiteral("Clients")
                                                           : QStringLiteral("Therapists")),
                       {DBLib::Value::Integer(id)});
    const std::vector<PersonEntry> found = ReadPersons(kind, query);
    // True only when the query succeeded and exactly one row came back whose "First Last" matches.
    // For example, a row (Ana, Ruiz) matches "Ana Ruiz" but not "Ana  Ruiz".
    return !query.Failed() && found.size() == 1 &&
           found.front().FirstName + QLatin1Char(' ') + found.front().LastName == shownName;
}
