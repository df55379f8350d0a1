#include "foundation/client_record.h"

#include "foundation/crypto.h"

#include <algorithm>

namespace Clients {

namespace {

// The columns in the order ReadRow takes them.
const char* const Select =
    "select C.ID, C.SalutationID, L1.Description, C.FirstName, C.LastName, C.Address1, "
    "C.Address2, C.City, C.Province, C.PostalCode, C.CountryID, L2.Description, C.HomePhone, "
    "C.HomePhoneSafe, C.WorkPhone, C.WorkPhoneSafe, C.OtherPhone, C.OtherPhoneSafe, C.Email, "
    "C.EmailOptedIn, C.Birthdate, C.Intakedate, C.ReferredBy, C.Physician, C.Custom1, "
    "C.Custom2, C.Custom3, C.Custom4, C.GenderID, L3.Description, C.Family, C.Contacts, "
    "C.Concerns, C.Medical, C.Issues, C.Notes1, C.Notes2, C.Notes3, C.Notes4, C.Notes5, "
    "C.BillToID, P.Name1, C.BillToRef, C.Fee1Cents, C.Fee2Cents, C.Fee3Cents, C.Is_Active "
    "from Clients C %1 join Lookups L1 on (C.SalutationID = L1.ID) "
    "%1 join Lookups L2 on (C.CountryID = L2.ID) %1 join Lookups L3 on (C.GenderID = L3.ID) "
    "left outer join Providers P on (C.BillToID = P.ID) ";

// What the clients window's list shows and sorts by; no join, so every client is read.
const char* const ListSelect = "select C.ID, C.FirstName, C.LastName, C.Address1, C.City, "
                               "C.Province, C.PostalCode, C.Email from Clients C";

ClientRecord ReadRow(const DBLib::Query& q)
{
    int c = 0;
    auto integer = [&] { return q.Integer(c++); };
    auto text = [&] { return q.Text(c++); };
    auto decoded = [&] { return Crypto::DecodeUtf8(q.Utf8(c++)); };
    ClientRecord r;
    r.ID = integer();
    r.SalutationID = integer();
    r.Salutation = text();
    r.FirstName = decoded();
    r.LastName = decoded();
    r.Address1 = decoded();
    r.Address2 = decoded();
    r.City = text();
    r.Province = text();
    r.PostalCode = decoded();
    r.CountryID = integer();
    r.Country = text();
    r.HomePhone = decoded();
    r.HomePhoneSafe = integer();
    r.WorkPhone = decoded();
    r.WorkPhoneSafe = integer();
    r.OtherPhone = decoded();
    r.OtherPhoneSafe = integer();
    r.Email = decoded();
    r.EmailOptedIn = integer();
    r.BirthDate = decoded();
    r.IntakeDate = text();
    r.ReferredBy = decoded();
    r.Physician = decoded();
    r.Custom1 = decoded();
    r.Custom2 = decoded();
    r.Custom3 = decoded();
    r.Custom4 = decoded();
    r.GenderID = integer();
    r.Gender = text();
    r.Family = decoded();
    r.Contacts = decoded();
    r.Concerns = decoded();
    r.Medical = decoded();
    r.Issues = decoded();
    r.Notes1 = decoded();
    r.Notes2 = decoded();
    r.Notes3 = decoded();
    r.Notes4 = decoded();
    r.Notes5 = decoded();
    r.BillToID = integer();
    r.Provider = text();
    r.BillToRef = text();
    r.Fee1Cents = integer();
    r.Fee2Cents = integer();
    r.Fee3Cents = integer();
    r.Is_Active = integer();
    return r;
}

} // namespace

QString ClientsSelect(LookupJoin lookups)
{
    return QLatin1String(Select).arg(lookups == LookupJoin::Optional ? QStringLiteral("left outer")
                                                                     : QString());
}

int64_t LoadClients(int64_t connection, const QString& where, const DBLib::Params& params,
                    std::vector<ClientRecord>& list, QString* error, LookupJoin lookups)
{
    DBLib::Query query(connection, ClientsSelect(lookups) + where, params);
    int64_t count = 0;
    while (query.Next()) {
        list.push_back(ReadRow(query));
        ++count;
    }
    if (query.Failed() || !query.IsValid()) {
        if (error)
            *error = query.Error();
        return -1;
    }
    return count;
}

int64_t LoadClient(int64_t connection, int64_t id, ClientRecord& client, QString* error)
{
    std::vector<ClientRecord> found;
    const int64_t count =
        LoadClients(connection, QStringLiteral("where C.ID = ?"), {DBLib::Value::Integer(id)},
                    found, error, LookupJoin::Optional);
    if (count <= 0)
        return count;
    client = std::move(found.front());
    return 1;
}

QString ClientListSelect()
{
    return QLatin1String(ListSelect);
}

int64_t LoadClientList(int64_t connection, std::vector<ClientRecord>& list, QString* error)
{
    DBLib::Query query(connection, ClientListSelect());
    if (!query.IsValid()) {
        if (error)
            *error = query.Error();
        return -1;
    }
    const auto id = query.Find(QStringLiteral("ID"));
    const auto firstName = query.Find(QStringLiteral("FirstName"));
    const auto lastName = query.Find(QStringLiteral("LastName"));
    const auto address1 = query.Find(QStringLiteral("Address1"));
    const auto city = query.Find(QStringLiteral("City"));
    const auto province = query.Find(QStringLiteral("Province"));
    const auto postalCode = query.Find(QStringLiteral("PostalCode"));
    const auto email = query.Find(QStringLiteral("Email"));
    // Room for them all at once: a list that grows moves its large records again and again.
    const int64_t expected =
        DBLib::RecordCount(connection, QStringLiteral("select count(*) from Clients"));
    if (expected > 0)
        list.reserve(list.size() + static_cast<size_t>(expected));
    int64_t count = 0;
    while (query.Next()) {
        ClientRecord& r = list.emplace_back();
        r.ID = query.Integer(id);
        r.FirstName = Crypto::DecodeUtf8(query.Utf8(firstName));
        r.LastName = Crypto::DecodeUtf8(query.Utf8(lastName));
        r.Address1 = Crypto::DecodeUtf8(query.Utf8(address1));
        r.City = query.Text(city);
        r.Province = query.Text(province);
        r.PostalCode = Crypto::DecodeUtf8(query.Utf8(postalCode));
        r.Email = Crypto::DecodeUtf8(query.Utf8(email));
        ++count;
    }
    if (query.Failed()) {
        if (error)
            *error = query.Error();
        return -1;
    }
    return count;
}

void SortClients(std::vector<ClientRecord>& list, bool lastNameFirst)
{
    auto by = [&list](QString ClientRecord::*field) {
        std::stable_sort(list.begin(), list.end(),
                         [field](const ClientRecord& a, const ClientRecord& b) {
                             return QString::compare(a.*field, b.*field, Qt::CaseInsensitive) < 0;
                         });
    };
    // The second sort gives the main key; the first orders within it.
    by(lastNameFirst ? &ClientRecord::FirstName : &ClientRecord::LastName);
    by(lastNameFirst ? &ClientRecord::LastName : &ClientRecord::FirstName);
}

} // namespace Clients
