/*
 * Holds the session-template logic that needs no window: the dash-joined ID text of the client and
 * therapist grids, start times kept in minutes and shown as h:mm, and the TemplateClients and
 * TemplateTherapists link rows. WriteLinks and DeleteLinks write through the caller's UnitOfWork
 * and so join its transaction. StoredPersonIDs reads on a connection it is given, while
 * LoadPersons opens its own unit of work. StoredPersonIDs and SortedIDs both sort their result, so
 * the stored links and a grid's ID text can be compared as equal vectors.
 */
#include "forms/template_records.h"

#include "foundation/languages.h"

#include <algorithm>

namespace Templates {

QString GridIDList(const QStringList& ids)
{
    QStringList trimmed;
    for (const QString& id : ids)
        trimmed << id.trimmed();
    return trimmed.join(QLatin1Char('-'));
}

QString PersonIDList(const std::vector<PersonEntry>& people)
{
    QStringList ids;
    for (const PersonEntry& person : people)
        ids << QString::number(person.ID);
    return GridIDList(ids);
}

QString StartText(int64_t minutes)
{
    // Example: 425 minutes gives 425/60 = 7 and 425%60 = 5, padded to two digits, so "7:05".
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

bool IsUnusualStart(int64_t hour, int64_t minute, int64_t usualFrom, int64_t usualTo)
{
    // 0:00 is never unusual. Only the hour is compared with the bounds: with usualFrom 7, 6:30 is
    // unusual; with usualTo 7, 7:59 is not.
    return hour * 60 + minute > 0 && (hour < usualFrom || hour > usualTo);
}

namespace {

struct LinkTable {
    const char* table;
    const char* column;
};

constexpr LinkTable ClientLinks{"TemplateClients", "ClientID"};
constexpr LinkTable TherapistLinks{"TemplateTherapists", "TherapistID"};

bool Insert(DBLib::UnitOfWork& work, const LinkTable& links, int64_t templateId,
            const std::vector<int64_t>& ids)
{
    const QString sql = QStringLiteral("insert into %1 (TemplateID, %2) values (?, ?)")
                            .arg(QLatin1String(links.table), QLatin1String(links.column));
    for (const int64_t id : ids)
        if (work.Exec(sql, {DBLib::Value::Integer(templateId), DBLib::Value::Integer(id)}) != 1)
            return false;
    return true;
}

bool Delete(DBLib::UnitOfWork& work, const LinkTable& links, int64_t templateId)
{
    return work.Exec(QStringLiteral("delete from %1 where TemplateID = ?")
                         .arg(QLatin1String(links.table)),
                     {DBLib::Value::Integer(templateId)}) >= 0;
}

// The linked persons that exist: "from ... where" with the template's ID as the parameter, the
// person's table as c.
QString LinkedPersons(Persons persons)
{
    return persons == Persons::Clients
               ? QStringLiteral("from TemplateClients tc join Clients c on (tc.ClientID = c.ID) "
                                "where tc.TemplateID = ?")
               : QStringLiteral("from TemplateTherapists tt join Therapists c on "
                                "(tt.TherapistID = c.ID) where tt.TemplateID = ?");
}

} // namespace

bool WriteLinks(DBLib::UnitOfWork& work, int64_t templateId, const std::vector<int64_t>& clients,
                const std::vector<int64_t>& therapists, bool replace)
{
    // The steps short-circuit in order: client links are cleared and rewritten before therapist
    // links are touched, and the first failing step skips the rest. Without replace, the stored
    // links stay and the new rows are added to them.
    return (!replace || Delete(work, ClientLinks, templateId)) &&
           Insert(work, ClientLinks, templateId, clients) &&
           (!replace || Delete(work, TherapistLinks, templateId)) &&
           Insert(work, TherapistLinks, templateId, therapists);
}

bool DeleteLinks(DBLib::UnitOfWork& work, int64_t templateId)
{
    return Delete(work, ClientLinks, templateId) && Delete(work, TherapistLinks, templateId);
}

std::optional<std::vector<int64_t>> StoredPersonIDs(int64_t connection, Persons persons,
                                                    int64_t templateId, QString* error)
{
    DBLib::Query query(connection, QStringLiteral("select c.ID ") + LinkedPersons(persons),
                       {DBLib::Value::Integer(templateId)});
    std::vector<int64_t> ids;
    while (query.Next())
        ids.push_back(query.Integer(0));
    if (!query.IsValid() || query.Failed()) {
        if (error)
            *error = query.Error();
        return std::nullopt;
    }
    // Sorted so the result can be compared with SortedIDs of a grid's ID text whatever order the
    // database returns.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<int64_t> SortedIDs(const QString& idList)
{
    std::vector<int64_t> ids;
    // Empty pieces are skipped, so "" gives no IDs; a piece that is not a number becomes 0 through
    // toLongLong.
    for (const QString& id : idList.split(QLatin1Char('-'), Qt::SkipEmptyParts))
        ids.push_back(id.toLongLong());
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::optional<std::vector<PersonEntry>> LoadPersons(Persons persons, int64_t templateId)
{
    const bool clients = persons == Persons::Clients;
    DBLib::UnitOfWork work(
        {QStringLiteral("Templates"), QStringLiteral("LoadListIconFromExpression")});
    if (!work.Open())
        return std::nullopt;
    const PersonKind kind = clients ? PersonKind::Client : PersonKind::Therapist;
    DBLib::Query query(
        work.Connection(),
        QStringLiteral("select %1 ").arg(PersonSelectList(kind, QStringLiteral("c"))) +
            LinkedPersons(persons) +
            (clients ? QString() : QStringLiteral(" order by c.LastName, c.FirstName")),
        {DBLib::Value::Integer(templateId)});
    std::vector<PersonEntry> rows = ReadPersons(kind, query);
    // ReadPersons consumes the rows first, so this check also sees a query that failed partway
    // through reading.
    if (!query.IsValid() || query.Failed()) {
        work.Report(Languages::Language("Shared", "QueryError"), query.Error());
        return std::nullopt;
    }
    return rows;
}

} // namespace Templates
