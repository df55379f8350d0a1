#include "foundation/provider_record.h"

namespace Providers {

int64_t LoadProviders(int64_t connection, ProviderOrder order, std::vector<ProviderRecord>& list,
                      QString* error)
{
    const QString sql =
        QStringLiteral("select P.ID, P.Name1, P.Name2, P.CareOf, P.Address1, P.Address2, P.City, "
                       "P.Province, P.PostalCode, P.CountryID, L.Description as Country, P.Phone1, "
                       "P.Phone2, P.Fax, P.Email, P.Website, P.UserName, P.Notes, P.Is_Active "
                       "from Providers P left join Lookups L on (P.CountryID = L.ID) ") +
        (order == ProviderOrder::Name1 ? QStringLiteral("order by P.Name1")
                                       : QStringLiteral("order by Country, P.Province, P.City"));
    DBLib::Query q(connection, sql);
    int64_t count = 0;
    while (q.Next()) {
        ProviderRecord r;
        int c = 0;
        r.ID = q.Integer(c++);
        r.Name1 = q.Text(c++);
        r.Name2 = q.Text(c++);
        r.CareOf = q.Text(c++);
        r.Address1 = q.Text(c++);
        r.Address2 = q.Text(c++);
        r.City = q.Text(c++);
        r.Province = q.Text(c++);
        r.PostalCode = q.Text(c++);
        r.CountryID = q.Integer(c++);
        r.Country = q.Text(c++);
        r.Phone1 = q.Text(c++);
        r.Phone2 = q.Text(c++);
        r.Fax = q.Text(c++);
        r.Email = q.Text(c++);
        r.Website = q.Text(c++);
        r.UserName = q.Text(c++);
        r.Notes = q.Text(c++);
        r.Is_Active = q.Integer(c++);
        list.push_back(std::move(r));
        ++count;
    }
    if (q.Failed() || !q.IsValid()) {
        if (error)
            *error = q.Error();
        return -1;
    }
    return count;
}

} // namespace Providers
