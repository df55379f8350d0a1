/*
 * Maps ProviderRecord to the Providers table and loads providers joined to their country lookup.
 * LoadProviders reads every written column except Password through the column map. It adds the
 * joined Country text for each row and appends the records to the caller's list, returning their
 * count or -1.
 */
#include "foundation/provider_record.h"

namespace Providers {

const Columns::Map<ProviderRecord>& ProviderColumns()
{
    using R = ProviderRecord;
    // A CountryID of 0 matches no lookup row, so the left join in LoadProviders leaves such a
    // provider's Country empty.
    static const Columns::Map<R> map(
        "Providers",
        {{"Name1", &R::Name1},
         {"Name2", &R::Name2},
         {"Address1", &R::Address1},
         {"Address2", &R::Address2},
         {"CareOf", &R::CareOf},
         {"City", &R::City},
         {"Province", &R::Province},
         {"PostalCode", &R::PostalCode},
         {"CountryID", &R::CountryID}, // 0 for none, as the window writes it
         {"Phone1", &R::Phone1},
         {"Phone2", &R::Phone2},
         {"Fax", &R::Fax},
         {"Email", &R::Email},
         {"Website", &R::Website},
         {"UserName", &R::UserName},
         {"Password", &R::Password},
         {"Notes", &R::Notes},
         {"Is_Active", &R::Is_Active}},
        {"Name1", "Name2", "Address1", "Address2", "CareOf", "City", "Province", "PostalCode",
         "CountryID", "Phone1", "Phone2", "Fax", "Email", "Website", "Username", "Password",
         "Notes", "Is_Active"});
    return map;
}

int64_t LoadProviders(int64_t connection, ProviderOrder order, std::vector<ProviderRecord>& list,
                      QString* error)
{
    // Every column but the portal password.
    QStringList read = ProviderColumns().WrittenNames();
    read.removeAll(QStringLiteral("Password"));
    // Location order sorts by the joined country description, then province and city. Providers
    // without a country sort wherever the database places NULL values.
    const QString sql =
        QStringLiteral("select ") + ProviderColumns().SelectList(QStringLiteral("P"), read) +
        QStringLiteral(", L.Description as Country from Providers P left join Lookups L on "
                       "(P.CountryID = L.ID) ") +
        (order == ProviderOrder::Name1 ? QStringLiteral("order by P.Name1")
                                       : QStringLiteral("order by Country, P.Province, P.City"));
    DBLib::Query q(connection, sql);
    const auto row = ProviderColumns().Reader(q, read);
    // Country is found once before the loop, so each row reads it by the found column instead of
    // searching by name.
    const DBLib::Query::Found country = q.Find(QStringLiteral("Country"));
    // count is the number appended by this call, not the list's size, since the list may already
    // hold entries.
    int64_t count = 0;
    while (q.Next()) {
        ProviderRecord r = row.Record();
        r.Country = q.Text(country);
        list.push_back(std::move(r));
        ++count;
    }
    // This is checked only after the loop, so rows already appended stay in the list even when -1
    // is returned.
    if (q.Failed() || !q.IsValid()) {
        if (error)
            *error = q.Error();
        return -1;
    }
    return count;
}

} // namespace Providers
