#include "forms/referrers.h"

#include "foundation/crypto.h"
#include "foundation/languages.h"
#include "foundation/lib_db.h"
#include "foundation/settings.h"

namespace Referrers {

namespace {

using Languages::Shared;

// The record a row of the kind is named by: its table, how a link row finds it, and the
// columns that name it (a person's first and last name).
struct Owner {
    const char* table;
    const char* joinedBy; // a link row's condition on "o" (the owner) and "r" (the row)
    const char* name;
    const char* lastName = nullptr;
};

Owner OwnerOf(Kind kind)
{
    switch (kind) {
    case Kind::Session:
        return {"Sessions", "o.ID = r.SessionID", "o.Date"};
    case Kind::Template:
        return {"Templates", "o.ID = r.TemplateID", "o.Name"};
    case Kind::Client:
        return {"Clients", nullptr, "o.FirstName", "o.LastName"};
    case Kind::Provider:
        return {"Providers", nullptr, "o.Name1"};
    case Kind::Therapist:
        return {"Therapists", nullptr, "o.FirstName", "o.LastName"};
    case Kind::Phrase:
        return {"Phrases", nullptr, "o.Name"};
    case Kind::Invoice:
        return {"InvoiceHeaders", "o.InvoiceNumber = r.InvoiceNumber", "o.InvoiceNumber"};
    case Kind::PreparedInvoice:
        return {"TempInvoiceHeaders", "o.ID = r.InvoiceID", "o.ID"};
    }
    return {"", nullptr, "''"};
}

// The first referring row with what names it; a link row whose owner is stored comes before
// one whose owner is gone (Owned 0), which names nothing.
QString NamingSql(const Reference& reference)
{
    const Owner owner = OwnerOf(reference.kind);
    const QString names =
        QStringLiteral("%1 as Name, %2 as LastName")
            .arg(QLatin1String(owner.name), QLatin1String(owner.lastName ? owner.lastName : "''"));
    if (QLatin1String(reference.table) == QLatin1String(owner.table))
        return QStringLiteral("select %1, 1 as Owned from %2 o where o.%3 = ? limit 1")
            .arg(names, QLatin1String(reference.table), QLatin1String(reference.column));
    return QStringLiteral("select %1, o.rowid is not null as Owned from %2 r left join %3 o on "
                          "(%4) where r.%5 = ? order by Owned desc limit 1")
        .arg(names, QLatin1String(reference.table), QLatin1String(owner.table),
             QLatin1String(owner.joinedBy), QLatin1String(reference.column));
}

QString Quoted(const char* key, const QString& name)
{
    return Shared(key).arg(name);
}

// The row as a box names it.
QString Named(Kind kind, const DBLib::Query& row)
{
    if (row.Integer("Owned") == 0)
        return Shared("UsedByAnotherRecord");
    const QString name = row.Text("Name");
    switch (kind) {
    case Kind::Session:
        return Quoted("UsedBySession", name);
    case Kind::Template:
        return Quoted("UsedByTemplate", name);
    case Kind::Client:
        return Quoted(Settings::Current().UseClientNaming != 0 ? "UsedByClient" : "UsedByPatient",
                      Crypto::Decode(name) + QLatin1Char(' ') +
                          Crypto::Decode(row.Text("LastName")));
    case Kind::Provider:
        return Quoted("UsedByProvider", name);
    case Kind::Therapist:
        return Quoted("UsedByTherapist", name + QLatin1Char(' ') + row.Text("LastName"));
    case Kind::Phrase:
        return Quoted("UsedByPhrase", name);
    case Kind::Invoice:
        return Quoted("UsedByInvoice", name);
    case Kind::PreparedInvoice:
        return Quoted("UsedByPreparedInvoice", name);
    }
    return Shared("UsedByAnotherRecord");
}

} // namespace

std::optional<Referral> FirstOf(int64_t connection, const std::vector<Reference>& references,
                                int64_t id)
{
    for (const Reference& reference : references) {
        DBLib::Query query(connection, NamingSql(reference), {DBLib::Value::Integer(id)});
        if (query.Next())
            return Referral{true, Named(reference.kind, query)};
        if (!query.IsValid() || query.Failed()) {
            // A file another program keeps busy is no fault of it: the caller tells it plainly.
            if (!DBLib::IsBusy(connection))
                query.ShowFailure(Languages::Language("DBLib", "QueryFailRecsFor"));
            return std::nullopt;
        }
    }
    return Referral{};
}

std::optional<bool> AnyOf(int64_t connection, const std::vector<Reference>& references, int64_t id)
{
    const std::optional<Referral> first = FirstOf(connection, references, id);
    if (!first)
        return std::nullopt;
    return first->referred;
}

} // namespace Referrers
